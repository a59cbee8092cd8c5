// The real keyboard: the bytes the terminal sends, decoded into PC keys.
#pragma once

#include <cstdint>

#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/keyboard.h"

namespace kadrix::platform {

class Terminal;

class TerminalKeyboard : public Keyboard {
public:
    TerminalKeyboard(Terminal& terminal, Console& console)
        : m_terminal(terminal), m_console(console) {}

    // Shows the console, then sleeps in poll() on the terminal (and its
    // resize events) until a key is complete; a pending Esc is settled at the
    // decoder's deadline, so nothing ever busy-waits. Bytes typed earlier wait
    // in the terminal and come first; nothing after the key returned is read,
    // so keys typed ahead survive a program switch. While the terminal is
    // smaller than 80 x 25 keys are read and dropped: the program cannot be
    // seen. Throws InputEnded when the terminal hangs up or reaches end of
    // file.
    Key read_key() override;

private:
    void wait_for_bytes();
    void read_bytes();

    Terminal& m_terminal;
    Console& m_console;
    KeyDecoder m_decoder;
};

}  // namespace kadrix::platform
