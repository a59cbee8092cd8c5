// Reading the terminal: poll(), read(), and the decoder's timeouts.
#include "platform/terminal/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/terminal/terminal.h"

namespace kadrix::platform {

namespace {

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(Terminal::Clock::now().time_since_epoch()).count();
}

}  // namespace

Key TerminalKeyboard::read_key() {
    for (;;) {
        m_console.present();
        while (m_decoder.has_key()) {
            const Key key = m_decoder.pop_key();
            if (m_terminal.fits()) {
                return key;
            }
        }
        wait_for_bytes();
    }
}

void TerminalKeyboard::wait_for_bytes() {
    int timeout_ms = -1;
    if (const auto deadline = m_decoder.deadline_ms()) {
        timeout_ms = static_cast<int>(std::clamp<std::int64_t>(*deadline - now_ms(), 0, 60'000));
    }
    pollfd fds[2] = {{m_terminal.tty_fd(), POLLIN, 0}, {m_terminal.event_fd(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeout_ms);
    if (ready < 0) {
        if (errno == EINTR) {
            return;
        }
        throw InputEnded();
    }
    if ((fds[1].revents & POLLIN) != 0) {
        m_terminal.handle_events();
    }
    if ((fds[0].revents & POLLNVAL) != 0) {
        throw InputEnded();
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        read_bytes();
    }
    m_decoder.tick(now_ms());
}

// Reads the terminal one byte at a time, and only until a key is complete:
// the bytes of later keys stay in the terminal, where the next program finds
// them after a program switch. End of file or an error (EIO once the
// terminal has hung up) means no key will ever come.
void TerminalKeyboard::read_bytes() {
    while (!m_decoder.has_key()) {
        unsigned char byte = 0;
        const ssize_t n = ::read(m_terminal.tty_fd(), &byte, 1);
        if (n == 1) {
            m_decoder.feed(byte, now_ms());
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            return;
        } else {
            throw InputEnded();
        }
    }
}

}  // namespace kadrix::platform
