// Tones on the terminal, timed on the monotonic clock.
#include "platform/terminal/private/terminal_speaker.h"

#include "platform/terminal/private/terminal.h"

namespace kadrix::platform {

void TerminalSpeaker::tone(int hz, int ticks) {
    const std::chrono::duration<double> length(ticks / ticks_per_second);
    sound(hz, std::chrono::duration_cast<std::chrono::nanoseconds>(length));
}

void TerminalSpeaker::beep() {
    sound(beep_hz, std::chrono::milliseconds(beep_ms));
}

void TerminalSpeaker::sound(int hz, std::chrono::nanoseconds length) {
    // Comes before the length check, so even a tone of no length brings the screen up to date.
    m_console.present();
    if (length <= std::chrono::nanoseconds::zero()) {
        return;
    }
    // Taken before the tone starts, so the time spent starting it counts towards the length.
    const auto deadline = Terminal::Clock::now() + length;
    // When the console tone cannot start, the bell rings instead. With sound off nothing is heard,
    // but the full length still passes.
    const bool on_console = m_mode == SoundMode::console && m_terminal.start_console_tone(hz);
    if (!on_console && m_mode != SoundMode::off) {
        m_terminal.ring_bell();
    }
    m_terminal.sleep_until(deadline);
    if (on_console) {
        m_terminal.stop_console_tone();
    }
}

}  // namespace kadrix::platform
