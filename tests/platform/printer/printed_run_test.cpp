// The character printer's reading of a byte stream: where each character
// lands, the condensed-print bytes, line ends, and what prints nothing.
#include <gtest/gtest.h>

#include "platform/printer/printed_run.h"

namespace kadrix::platform {
namespace {

// Each test walks a table: it hands literal bytes to interpret_run and compares parts of the
// returned run with values written out by hand. The first table checks where each character lands
// and in which width, the second the text of each line and the widest extent, and the third passes
// the run on to is_alignment_pattern.
constexpr double pica = pica_pitch_in;
constexpr double cond = condensed_pitch_in;

TEST(PrintedRun, EachCharacterLandsInItsCell) {
    const struct {
        const char* what;
        // A hex escape takes in all the hex digits that follow it, so the literals break off
        // before A, B or C. The row with a zero byte gives its length, 7, because the string would
        // otherwise end after A.
        std::string bytes;
        // Line, distance from the start of the line, code, condensed or not. A cell is as wide as
        // the mode its character is printed in: with A condensed and B not, B starts at cond and C
        // at cond + pica.
        std::vector<PrintedChar> chars;
        int lines;
    } cases[] = {
        // line ends
        {"CR LF starts the next line",
         "AB\r\nC",
         {{0, 0, 'A', false}, {0, pica, 'B', false}, {1, 0, 'C', false}},
         2},
        {"LF alone keeps the column",
         "AB\nC",
         {{0, 0, 'A', false}, {0, pica, 'B', false}, {1, 2 * pica, 'C', false}},
         2},
        {"CR alone prints over the line",
         "AB\rC",
         {{0, 0, 'A', false}, {0, pica, 'B', false}, {0, 0, 'C', false}},
         1},
        {"a blank takes its cell",
         "A B",
         {{0, 0, 'A', false}, {0, pica, ' ', false}, {0, 2 * pica, 'B', false}},
         1},
        // condensed print, also within a line
        {"15 and 18 around a line",
         "\x0f"
         "AB\r\n\x12",
         {{0, 0, 'A', true}, {0, cond, 'B', true}},
         1},
        {"18 in the middle of a line",
         "\x0f"
         "A\x12"
         "B\x0f"
         "C",
         {{0, 0, 'A', true}, {0, cond, 'B', false}, {0, cond + pica, 'C', true}},
         1},
        // bytes that print nothing and take no room
        {"control bytes and DEL",
         std::string("A\x00\x07\x0c\x1b\x7f"
                     "B",
                     7),
         {{0, 0, 'A', false}, {0, pica, 'B', false}},
         1},
        {"code page 437 above 127 prints",
         "\xC9\xFF",
         {{0, 0, 0xC9, false}, {0, pica, 0xFF, false}},
         1},
    };
    for (const auto& c : cases) {
        const PrintedRun run = interpret_run(c.bytes);
        EXPECT_EQ(run.chars, c.chars) << c.what;
        EXPECT_EQ(run.lines, c.lines) << c.what;
    }
}

TEST(PrintedRun, LinesCountEveryFeedAndALastLineNotEnded) {
    const struct {
        std::string bytes;
        int lines;
        std::vector<std::string> texts;
        // The widest line decides, not the last: "00000017 - " has 11 characters, hence 11 * cond.
        // Printing over a line joins the texts but not the widths: AB, CR, X reads ABX and is
        // still 2 * pica wide.
        double widest_in;
    } cases[] = {
        {"", 0, {}, 0},
        {"\x0f\x12", 0, {}, 0},
        {"A", 1, {"A"}, pica},
        {"A\r\n", 1, {"A"}, pica},
        {"\r\n\r\n", 2, {"", ""}, 0},
        {"\x0f"
         "00000017 - \r\nF2\r\n\r\n\x12",
         3,
         {"00000017 - ", "F2", ""},
         11 * cond},
        {"AB\rX\r\n", 1, {"ABX"}, 2 * pica},
    };
    for (const auto& c : cases) {
        const PrintedRun run = interpret_run(c.bytes);
        EXPECT_EQ(run.lines, c.lines) << c.bytes;
        EXPECT_EQ(run.texts, c.texts) << c.bytes;
        EXPECT_DOUBLE_EQ(run.widest_in, c.widest_in) << c.bytes;
    }
}

TEST(PrintedRun, AnAlignmentPatternIsRowsOfXAlone) {
    const struct {
        std::string bytes;
        // Empty lines and mode bytes around the rows of X do not spoil a pattern, but some X must
        // be printed.
        bool pattern;
    } cases[] = {
        {"\x0f" + std::string(30, 'X') + "\r\n" + std::string(30, 'X') + "\r\n\r\n\x12", true},
        {"\x0f" + std::string(40, 'X') + "\r\n" + std::string(40, 'X') + "\r\n\x12\r\n", true},
        {"XXXXXXXX - \r\nXXXX\r\n", false},  // a record of X: its accession line has " - "
        {"\x0f\r\n\r\n\x12", false},         // nothing printed
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_alignment_pattern(interpret_run(c.bytes)), c.pattern) << c.bytes;
    }
}

}  // namespace
}  // namespace kadrix::platform
