// Terminfo texts as written to the terminal, and raw mode.
#include <gtest/gtest.h>

#include "platform/terminal/private/terminal_sequences.h"
#include "platform/terminal/private/tty_modes.h"

namespace kadrix::platform {
namespace {

// A terminfo delay is written as $<...> inside a capability; it has to vanish wherever it stands.
// The "$<100/>" between two sequences goes and leaves them joined, while a dollar that opens no
// complete delay stays as it is.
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

TEST(TtyModes, RawModeReadsEveryByteAndKeepsTheRest) {
    termios found{};
    found.c_iflag = ICRNL | IXON | IUTF8 | BRKINT;
    found.c_oflag = OPOST | ONLCR;
    found.c_lflag = ICANON | ECHO | ISIG | IEXTEN | ECHOE;
    found.c_cflag = CS7 | PARENB | CREAD;
    // Starts at 0 so that the 1 expected below must have been set, not carried over.
    found.c_cc[VMIN] = 0;
    found.c_cc[VINTR] = 3;
    const termios raw = raw_modes(found);
    EXPECT_EQ(raw.c_iflag, static_cast<tcflag_t>(IUTF8));
    // Only OPOST is checked: with it off, ONLCR has no effect even if its bit survives.
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_cflag, static_cast<tcflag_t>(CS8 | CREAD));
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    // With VMIN at 1 and no timer, a read waits until at least one byte has come.
    EXPECT_EQ(raw.c_cc[VTIME], 0);
    EXPECT_EQ(raw.c_cc[VINTR], 3);
}

}  // namespace
}  // namespace kadrix::platform
