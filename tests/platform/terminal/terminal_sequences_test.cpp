// Terminfo texts as written to the terminal, the sequences that take it and
// give it back, and raw mode.
#include <gtest/gtest.h>

#include "platform/terminal/private/terminal_sequences.h"
#include "platform/terminal/private/terminfo_entry.h"
#include "platform/terminal/private/tty_modes.h"

namespace kadrix::platform {
namespace {

TEST(TerminalSequences, StripsPaddingFromCapabilities) {
    const struct {
        const char* capability;
        const char* bytes;
    } cases[] = {
        {"\x1b[?1049h", "\x1b[?1049h"},
        {"\x1b[H\x1b[2J$<50>", "\x1b[H\x1b[2J"},
        {"\x1b[?5h$<100/>\x1b[?5l", "\x1b[?5h\x1b[?5l"},
        {"$<2*>\x1b[m", "\x1b[m"},
        {"cost $5", "cost $5"},    // a dollar without '<' is text
        {"\x1b[m$<", "\x1b[m$<"},  // unclosed padding is text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strip_padding(c.capability), c.bytes);
    }
}

// What the end of a program and the restore handlers write, and what the
// first drawing and a continue after a stop begin with: from the real
// entries, line drawing ended by its own sequence where sgr0 may not end it.
TEST(TerminalSequences, LeaveAndEnterFromTheTerminalsEntry) {
    const struct {
        const char* term;
        const char* leave;
        const char* enter;
    } cases[] = {
        {"xterm-256color",
         "\x18\x1b(B\x1b(B\x1b[m\x1b[39;49m\x1b[?12l\x1b[?25h\x1b[?1l\x1b>"
         "\x1b[?1049l\x1b[23;0;0t",
         "\x1b[?1049h\x1b[22;0;0t"},
        // no alternate screen: the cursor to the bottom row, cleared
        {"linux", "\x18\x0f\x1b[m\x0f\x1b[39;49m\x1b[?25h\x1b[?0c\x1b[25;1H\x1b[K", "\x1b)0"},
        {"vt100", "\x18\x0f\x1b[m\x0f\x1b[?1l\x1b>\x1b[25;1H\x1b[K", "\x1b(B\x1b)0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        const TerminalSequences s =
            terminal_sequences(load_terminfo_entry(c.term, -1, TerminalCharset{}), 25);
        EXPECT_EQ(s.leave, c.leave);
        EXPECT_EQ(s.enter, c.enter);
    }
}

TEST(TtyModes, RawModeReadsEveryByteAndKeepsTheRest) {
    termios found{};
    found.c_iflag = ICRNL | IXON | IUTF8 | BRKINT;
    found.c_oflag = OPOST | ONLCR;
    found.c_lflag = ICANON | ECHO | ISIG | IEXTEN | ECHOE;
    found.c_cflag = CS7 | PARENB | CREAD;
    found.c_cc[VMIN] = 0;
    found.c_cc[VINTR] = 3;
    const termios raw = raw_modes(found);
    EXPECT_EQ(raw.c_iflag, static_cast<tcflag_t>(IUTF8));
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_cflag, static_cast<tcflag_t>(CS8 | CREAD));
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
    EXPECT_EQ(raw.c_cc[VINTR], 3);
}

}  // namespace
}  // namespace kadrix::platform
