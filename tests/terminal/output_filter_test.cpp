// OutputFilter: which attribute changes reach the terminal, fed ncurses-like
// output in chunks as the Terminal forwards it (one chunk per update).
#include "platform/terminal/private/output_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kadrix::platform {
namespace {

// ncurses' reset at the end of every update, with pair 0 black on black.
const std::string reset = "\x1b(B\x1b[m\x1b[39;49m\x1b[30m\x1b[40m";
// Two separate SGRs, while the cases expect the filter to send them joined, as \x1b[34;47m, just
// before the first character that needs them.
const std::string blue_on_white = "\x1b[34m\x1b[47m";

struct FilterCase {
    const char* name;
    std::vector<std::string> chunks;  // one per update
    std::string expected;             // everything sent, finish() included
};

// Starts as ncurses does (attributes reset, screen cleared), then filters
// `chunks`.
std::string run(const std::vector<std::string>& chunks) {
    // A fresh filter for each case, so that no state carries over from one case to the next.
    OutputFilter f;
    // What this pass returns is dropped: `expected` begins with the first chunk. The filter is
    // left knowing the terminal's state, black on black with G0 set to B, and can hold back
    // changes from then on.
    f.pass(reset + "\x1b[H\x1b[2J");
    std::string out;
    for (const auto& c : chunks) {
        // One pass() per chunk keeps the update boundaries, which matter where a sequence is split
        // between two chunks.
        out += f.pass(c);
    }
    // finish() sends the changes still held. In the first case the last reset is followed by no
    // character, so its \x1b[30;40m comes out only here.
    return out + f.finish();
}

// Compares exact bytes, so both a needless sequence and a missing one fail. Changes are held until
// a character or an erase needs them, and then only the difference from the terminal's state is
// sent.
TEST(OutputFilter, SendsOnlyAttributeChangesThatChangeTheTerminal) {
    // In the second case x leaves 34;47 on the terminal and y wants 31;40, so both colours are
    // sent; the closing reset then differs only in the foreground, hence the lone \x1b[30m. In the
    // third, bold can go off only through 0, which clears the colours too, so 34;47 is repeated.
    const std::vector<FilterCase> cases = {
        {"a character typed in the colours of the last one costs one byte",
         {blue_on_white + "x" + reset, blue_on_white + "y" + reset},
         "\x1b[34;47mxy\x1b[30;40m"},
        {"other colours cost one SGR from the terminal's state",
         {blue_on_white + "x" + reset, "\x1b[31m\x1b[40my" + reset},
         "\x1b[34;47mx\x1b[31;40my\x1b[30m"},
        {"an attribute going off is a reset and what stays",
         {"\x1b[1m" + blue_on_white + "x", reset + blue_on_white + "y"},
         "\x1b[1;34;47mx\x1b[0;34;47my"},
        {"cursor motions pass while changes are held",
         {blue_on_white + "x" + reset, "\x1b[6;12H\r\b\t" + blue_on_white + "y" + reset},
         "\x1b[34;47mx\x1b[6;12H\r\b\ty\x1b[30;40m"},
        {"an erase needs the colours first",
         {blue_on_white + "x" + reset, "\x1b[K"},
         "\x1b[34;47mx\x1b[30;40m\x1b[K"},
        {"a UTF-8 character is a character",
         {blue_on_white + "\xe2\x95\x90" + reset, blue_on_white + "\xe2\x95\x91"},
         "\x1b[34;47m\xe2\x95\x90\xe2\x95\x91"},
        {"one SGR with several parameters equals several SGRs",
         {"\x1b[0;1;94;41mx" + reset, "\x1b[1m\x1b[94m\x1b[41my"},
         "\x1b[1;94;41mxy"},
        {"256-colour and RGB forms are understood",
         {"\x1b[38;5;200;48;2;1;2;3mx" + reset, "\x1b[38;5;200m\x1b[48;2;1;2;3my"},
         "\x1b[38;5;200;48;2;1;2;3mxy"},
        {"default colours are 39 and 49", {"\x1b[39;49mx"}, "\x1b[39;49mx"},
        {"the G0 character set is tracked with the attributes",
         {"\x1b(0qx" + reset, "\x1b(0qy" + reset + "z"},
         "\x1b(0qxqy\x1b(Bz"},
        {"the Linux console's font and shift-in are understood",
         {"\x1b[0;10;1m\x0f\x1b[37m\x1b[44mx\x1b[m\x0f", "\x1b[0;10;1m\x0f\x1b[37m\x1b[44my"},
         "\x1b[1;37;44mxy"},
        {"a shift in and out again cancel",
         {"\x1b)0\x0eqx\x0f", "\x0eq\x0fz"},
         "\x1b)0\x0eqxq\x0fz"},
        {"an unknown parameter sends ncurses' bytes unchanged",
         {"\x1b[21mx" + reset, "\x1b[21my"},
         "\x1b[21mx" + reset + "\x1b[21my"},
        {"a sequence split across updates is completed",
         {blue_on_white + "x\x1b[3", "4m\x1b[47my"},
         "\x1b[34;47mxy"},
        {"leaving the alternate screen restores attributes: sent again after it",
         {blue_on_white + "x" + reset + "\x1b[?1049l", "\x1b[30m\x1b[40my"},
         "\x1b[34;47mx\x1b[30;40m\x1b[?1049l\x1b[30m\x1b[40my"},
        {"other private modes keep what is known",
         {blue_on_white + "x" + reset + "\x1b[?25h", "\x1b[30m\x1b[40my"},
         "\x1b[34;47mx\x1b[30;40m\x1b[?25hy"},
        {"strings pass whole",
         {"\x1b]0;title\x07"
          "a",
          "\x1b]0;t\x1b\\b"},
         "\x1b]0;title\x07"
         "a\x1b]0;t\x1b\\b"},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.chunks), c.expected);
    }
}

TEST(OutputFilter, StartsFromTheResetStateAfterSomeoneElseResetTheTerminal) {
    OutputFilter f;
    std::string out = f.pass(blue_on_white + "x" + reset);  // unknown start: sent as is
    f.terminal_reset();  // a stop wrote sgr0 behind ncurses' back
    out += f.pass(blue_on_white + "y");
    // colours from the reset state; G0, which sgr0 may not designate, again
    EXPECT_EQ(out, blue_on_white + "x" + "\x1b(B\x1b[34;47my");
    // Here the program itself asks for a reset after the terminal was reset. The attributes
    // already match, so \x1b[m is swallowed and only the G0 designation goes out before z.
    OutputFilter g;
    g.pass(blue_on_white + "x" + reset);
    g.terminal_reset();
    EXPECT_EQ(g.pass("\x1b[mz"), "\x1b(Bz");
}

}  // namespace
}  // namespace kadrix::platform
