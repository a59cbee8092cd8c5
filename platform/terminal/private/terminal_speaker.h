// The real speaker: the terminal bell, the Linux console's tone, or silence.
#pragma once

#include "platform/private/host_side.h"

#include <chrono>

#include "platform/console.h"
#include "platform/speaker.h"

namespace kadrix::platform {

class Terminal;

class TerminalSpeaker : public Speaker {
public:
    TerminalSpeaker(Terminal& terminal, Console& console, SoundMode mode)
        : m_terminal(terminal), m_console(console), m_mode(mode) {}

    // Both show the console first and take their full time; keys typed
    // meanwhile go into the keyboard's buffer (see TerminalKeyboard).
    void tone(int hz, int ticks) override;
    void beep() override;

private:
    void sound(int hz, std::chrono::nanoseconds length);

    Terminal& m_terminal;
    Console& m_console;
    SoundMode m_mode;
};

}  // namespace kadrix::platform
