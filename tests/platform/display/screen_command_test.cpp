/*
 * Feeds complete command strings to parse_screen_command and checks the outcome: an accepted text
 * must yield the exact command value, a refused one no value. One table holds the accepted texts
 * with their values, the other the refused ones. A refusal carries no reason, so a failing row is
 * identified by printing its text.
 */
#include "platform/display/screen_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kadrix::platform {
namespace {

struct ValidCase {
    std::string text;
    ScreenCommand expected;
};

// The letter and the operand choose the command together: S=#1 restores the buffer, S with a name
// shows a screen, and S with a name and three pairs copies a rectangle. The pairs are top left,
// bottom right and destination. A copy keeps its size, so (1,1),(10,10) to (15,71) covers rows 15
// to 24 and columns 71 to 80, the last place it fits.
TEST(ScreenCommand, ParsesEveryForm) {
    const std::vector<ValidCase> cases = {
        {"~X:L=KADRIX/", LoadLibrary{"KADRIX"}},
        {"~X:S=KADRIX/", ShowScreen{"KADRIX"}},
        {"~X:S=003/", ShowScreen{"003"}},  // digits alone are a name, not a number
        {"~X:S=10FORMAT/", ShowScreen{"10FORMAT"}},
        {"~X:S=003,(2,5),(9,40),(15,25)/", CopyRectangle{"003", {2, 5}, {9, 40}, {15, 25}}},
        {"~X:B=#1/", SaveBuffer{}},
        {"~X:S=#1/", RestoreBuffer{}},
        // A line end after the slash is swallowed.
        {"~X:L=DRIX/\r\n", LoadLibrary{"DRIX"}},
        {"~X:S=SHARE/\n", ShowScreen{"SHARE"}},
        {"~X:B=#1/\r\n", SaveBuffer{}},
        {"~X:S=#1/\n", RestoreBuffer{}},
        {"~X:S=005,(1,1),(1,1),(1,1)/\r\n", CopyRectangle{"005", {1, 1}, {1, 1}, {1, 1}}},
        // Leading zeros are plain decimal.
        {"~X:S=350A,(007,09),(7,0009),(024,080)/", CopyRectangle{"350A", {7, 9}, {7, 9}, {24, 80}}},
        // The whole rectangle area, and a destination ending exactly at (24,80).
        {"~X:S=MISC,(1,1),(24,80),(1,1)/", CopyRectangle{"MISC", {1, 1}, {24, 80}, {1, 1}}},
        {"~X:S=MISC,(1,1),(10,10),(15,71)/", CopyRectangle{"MISC", {1, 1}, {10, 10}, {15, 71}}},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_screen_command(c.text);
        // Stops at a refused text, because the next line reads the value and an empty result has
        // none.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

// Several rectangles sit one step past a limit: ten rows from row 16 would end at row 25, and ten
// columns from column 72 at column 81. The twenty-digit numbers exceed 64 bits and must be
// refused, not wrapped round into range. The text with a NUL gives its length, 8, because without
// it the string would stop at the NUL and be a valid command.
TEST(ScreenCommand, RefusesEverythingElse) {
    const std::vector<std::string> cases = {
        // Not a command at all.
        "",
        "~",
        "~X:",
        "X:S=KADRIX/",
        "~Y:S=KADRIX/",
        "~~X:S=KADRIX/",
        "~X:Q=KADRIX/",
        "~X:SKADRIX/",
        "~X=S:KADRIX/",
        // Lower case anywhere.
        "~x:S=KADRIX/",
        "~X:s=KADRIX/",
        "~X:S=kadrix/",
        "~X:L=Kadrix/",
        "~X:b=#1/",
        // Blanks anywhere.
        " ~X:S=KADRIX/",
        "~X: S=KADRIX/",
        "~X:S= KADRIX/",
        "~X:S=KADRIX /",
        "~X:S=KADRIX/ ",
        "~X:S=003,(2, 5),(9,40),(15,25)/",
        "~X:S=003, (2,5),(9,40),(15,25)/",
        // No closing slash, or another character in its place.
        "~X:S=KADRIX",
        "~X:L=KADRIX",
        "~X:B=#1",
        "~X:S=#1",
        "~X:S=KADRIX\\",
        "~X:S=KADRIX\r\n",
        "~X:S=003,(2,5),(9,40),(15,25)",
        // Anything after the slash but one line end.
        "~X:S=KADRIX/X",
        "~X:S=KADRIX//",
        "~X:S=KADRIX/\r",
        "~X:S=KADRIX/\n\n",
        "~X:S=KADRIX/\r\n\r\n",
        "~X:S=KADRIX/\n\r",
        "~X:S=A/~X:S=B/",
        std::string("~X:S=A/\0", 8),
        // Operands.
        "~X:S=/",
        "~X:L=/",
        "~X:L=#1/",
        "~X:B=#2/",
        "~X:B=KADRIX/",
        "~X:B=/",
        "~X:S=#2/",
        "~X:S=#1,(1,1),(1,1),(1,1)/",
        "~X:S=KAD-RIX/",
        "~X:S=KAD.RIX/",
        "~X:S=../KADRIX/",
        "~X:L=LIB/SUB/",
        "~X:S=\xC9/",
        // Rectangle syntax.
        "~X:S=M,(1,1),(2,2)/",
        "~X:S=M,(1,1),(2,2),(3,3),(4,4)/",
        "~X:S=M,(1,1),(2,2),(3,3),/",
        "~X:S=M(1,1),(2,2),(3,3)/",
        "~X:S=M,(1,1)(2,2),(3,3)/",
        "~X:S=M,(1,1),(2,2),(+3,3)/",
        "~X:S=M,(1,1),(2,2),(-3,3)/",
        "~X:S=M,(,1),(2,2),(3,3)/",
        "~X:S=M,(1,),(2,2),(3,3)/",
        "~X:S=M,(1;1),(2,2),(3,3)/",
        "~X:S=M,(0x1,1),(2,2),(3,3)/",
        "~X:S=M,(1.0,1),(2,2),(3,3)/",
        "~X:S=M,(1,1,(2,2),(3,3)/",
        "~X:S=M,1,1,2,2,3,3/",
        // Rectangles outside rows 1-24, columns 1-80, or with corners out of order.
        "~X:S=M,(1,1),(25,80),(1,1)/",
        "~X:S=M,(1,1),(24,81),(1,1)/",
        "~X:S=M,(0,1),(2,2),(3,3)/",
        "~X:S=M,(1,0),(2,2),(3,3)/",
        "~X:S=M,(5,1),(4,1),(1,1)/",
        "~X:S=M,(1,5),(1,4),(1,1)/",
        "~X:S=M,(1,1),(1,1),(25,1)/",
        "~X:S=M,(1,1),(1,1),(1,81)/",
        "~X:S=M,(1,1),(1,1),(0,1)/",
        "~X:S=M,(1,1),(10,10),(16,1)/",
        "~X:S=M,(1,1),(1,10),(1,72)/",
        "~X:S=M,(1,1),(2,2),(99999999999999999999,1)/",
        "~X:S=M,(1,1),(99999999999999999999,2),(1,1)/",
    };
    for (const auto& text : cases) {
        EXPECT_FALSE(parse_screen_command(text).has_value()) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace kadrix::platform
