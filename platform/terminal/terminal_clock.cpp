// Pauses of whole seconds.
#include "platform/terminal/private/terminal_clock.h"

#include "platform/terminal/private/terminal.h"

namespace kadrix::platform {

void TerminalClock::pause_s(int seconds) {
    m_console.present();
    // Zero or negative seconds only present; the deadline is taken after presenting, so drawing
    // never shortens the pause.
    if (seconds > 0) {
        m_terminal.sleep_until(Terminal::Clock::now() + std::chrono::seconds(seconds));
    }
}

}  // namespace kadrix::platform
