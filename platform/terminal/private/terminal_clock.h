// The real clock: pauses on the monotonic clock.
#pragma once

#include "platform/private/host_side.h"

#include "platform/clock.h"
#include "platform/console.h"

namespace kadrix::platform {

class Terminal;

class TerminalClock : public Clock {
public:
    TerminalClock(Terminal& terminal, Console& console)
        : m_terminal(terminal), m_console(console) {}

    // Shows the console, then sleeps until an absolute deadline on
    // CLOCK_MONOTONIC (signals and resizes do not shorten or lengthen it;
    // midnight means nothing to it). Keys typed meanwhile go into the
    // keyboard's buffer, for the program to read after the pause.
    void pause_s(int seconds) override;

private:
    Terminal& m_terminal;
    Console& m_console;
};

}  // namespace kadrix::platform
