// The real keyboard: the bytes the terminal sends, decoded into PC keys and
// kept in the PC's keyboard buffer.
#pragma once

#include "platform/private/host_side.h"

#include <cstdint>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/keyboard_buffer.h"
#include "platform/speaker.h"
#include "platform/terminal/private/terminal.h"

namespace kadrix::platform {

class TerminalKeyboard : public Keyboard, private TerminalInput {
public:
    // Takes what is typed while the program sleeps on `terminal` (a tone, a
    // pause). `sound` off keeps the bell of a full buffer silent too.
    TerminalKeyboard(Terminal& terminal, Console& console, SoundMode sound = SoundMode::bell);
    ~TerminalKeyboard() override;
    TerminalKeyboard(const TerminalKeyboard&) = delete;
    TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

    // Shows the console and returns the oldest key in the buffer. With none,
    // sleeps in poll() on the terminal (and its resize events) until a key is
    // complete; a pending Esc is settled at the decoder's deadline, so nothing
    // ever busy-waits. While it waits, the terminal is read one byte at a
    // time and only until a key is complete: later bytes stay in the terminal
    // until the program waits again, so a paste loses nothing a field takes.
    // While the program sleeps (a tone, a pause), everything the terminal
    // sends is decoded into the buffer, which holds KeyboardBuffer::capacity
    // keys; keys that find it full are dropped and the bell rings once for
    // each wake-up that dropped some, without the program waiting for it.
    // While the terminal is smaller than 80 x 25 keys are read and dropped:
    // the program cannot be seen. Throws InputEnded, once the buffer is
    // empty, when the terminal has hung up or reached end of file.
    Key read_key() override;

    // What a program switch carries: the keys waiting and the bytes of a key
    // in progress. The bytes still in the terminal stay there for the next
    // program, which restores these first.
    TypedAhead typed_ahead() const { return m_buffer.typed_ahead(); }
    void restore(const TypedAhead& typed);

private:
    bool input_open() const override { return !m_ended; }
    void take_input() override;
    void wait_for_bytes();
    void read_one_key();
    void ring_if_dropped();

    Terminal& m_terminal;
    Console& m_console;
    SoundMode m_sound;
    KeyboardBuffer m_buffer;
    bool m_ended = false;  // the terminal hung up or reached end of file
};

}  // namespace kadrix::platform
