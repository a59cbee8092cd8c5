// The printer's reason fitted to the bottom row: whole when it fits, else
// cut at a word with the cut mark, counted in code page 437 columns.
#include "labels/common/reason_on_row.h"

#include <gtest/gtest.h>

#include <string>

namespace kadrix::labels {
namespace {

constexpr std::size_t row = 79;  // the bottom row after its leading blank

std::string times(std::size_t n, char c) {
    return std::string(n, c);
}

TEST(ReasonOnRow, CutsAtAWordWithTheMark) {
    const std::string stopped =
        "kadrix-lp: the queue LABELS is stopped; cupsenable LABELS starts it. CUPS says: "
        "Printer not connected (paused)";
    const struct {
        const char* what;
        std::string reason;
        std::size_t cols;
        std::string shown;
    } cases[] = {
        // Reasons that fit stay whole, to the last column.
        {"empty", "", row, ""},
        {"short", "lp failed with status 1", row, "lp failed with status 1"},
        {"exact fit", times(row, 'x'), row, times(row, 'x')},
        {"exact fit of words", times(39, 'a') + " " + times(39, 'b'), row,
         times(39, 'a') + " " + times(39, 'b')},
        // One column too many: the last word goes.
        {"one over", times(39, 'a') + " " + times(40, 'b'), row, times(39, 'a') + "..."},
        {"a stopped queue", stopped, row,
         "kadrix-lp: the queue LABELS is stopped; cupsenable LABELS starts it. CUPS..."},
        // A word is kept when the mark fits after it.
        {"the last blank where the mark starts", times(76, 'a') + " bbb", row,
         times(76, 'a') + "..."},
        {"a word up to the mark", times(70, 'a') + " " + times(5, 'b') + " " + times(10, 'c'), row,
         times(70, 'a') + " " + times(5, 'b') + "..."},
        {"a word one into the mark", times(70, 'a') + " " + times(6, 'b') + " " + times(10, 'c'),
         row, times(70, 'a') + "..."},
        // Blanks and separators before the mark go with the cut.
        {"blanks", "first   " + times(80, 'x'), row, "first..."},
        {"a colon", "kadrix-lp: " + times(80, 'x'), row, "kadrix-lp..."},
        {"a comma and a semicolon", "one, two; " + times(80, 'x'), row, "one, two..."},
        // A word longer than the row is cut inside itself.
        {"one long word", times(100, 'x'), row, times(76, 'x') + "..."},
        {"a long first word", "/" + times(120, 'p') + " is missing", row,
         "/" + times(75, 'p') + "..."},
        {"a long word after blanks", "   " + times(100, 'x'), row, "   " + times(73, 'x') + "..."},
        // Code page 437 letters and box drawing take one column each; in
        // UTF-8 they would take two or three bytes.
        {"code page 437 fits", times(70, '\x82') + " \xCD\xCD\xCD \x9A\xE1\x94\x81", row,
         times(70, '\x82') + " \xCD\xCD\xCD \x9A\xE1\x94\x81"},
        {"code page 437 cut", "caf\x82 " + times(40, '\xB0') + " " + times(40, '\xDB'), row,
         "caf\x82 " + times(40, '\xB0') + "..."},
        // Rows too narrow for words.
        {"narrower than the mark", "abcdef", 2, "ab"},
        {"just the mark", "abcdef", 3, "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shown = reason_on_row(c.reason, c.cols);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(shown.size(), c.cols);
    }
}

}  // namespace
}  // namespace kadrix::labels
