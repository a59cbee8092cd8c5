// Reading the terminal: poll(), read(), the decoder's timeouts, and the
// keyboard buffer filled while the program sleeps.
#include "platform/terminal/private/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>

namespace kadrix::platform {

namespace {

// Bytes taken in one wake-up of a sleep, so that a flood cannot hold a sleep
// past its end.
constexpr std::size_t most_bytes_per_take = 4096;

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(Terminal::Clock::now().time_since_epoch()).count();
}

// One read() of the terminal: the count of bytes read, 0 when nothing is
// there now, nothing when no byte will ever come (end of file, or EIO once
// the terminal has hung up).
std::optional<std::size_t> read_some(int fd, std::uint8_t* bytes, std::size_t size) {
    const ssize_t n = ::read(fd, bytes, size);
    if (n > 0) {
        return static_cast<std::size_t>(n);
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return 0;
    }
    return std::nullopt;
}

// The buffer over a decoder of the terminal's character set.
KeyboardBuffer buffer_for(const TerminalCharset& charset) {
    return charset.utf8 ? KeyboardBuffer() : KeyboardBuffer(charset.high_bytes);
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(Terminal& terminal, Console& console, SoundMode sound)
    : m_terminal(terminal),
      m_console(console),
      m_sound(sound),
      m_buffer(buffer_for(terminal.charset())) {
    m_terminal.attach_input(this);
}

TerminalKeyboard::~TerminalKeyboard() {
    if (m_terminal.attached_input() == this) {
        m_terminal.attach_input(nullptr);
    }
}

void TerminalKeyboard::restore(const TypedAhead& typed) {
    m_buffer.restore(typed, now_ms());
}

Key TerminalKeyboard::read_key() {
    for (;;) {
        m_console.present();
        m_buffer.tick(now_ms());
        ring_if_dropped();
        while (m_buffer.has_key()) {
            const Key key = m_buffer.pop_key();
            if (m_terminal.fits()) {
                return key;
            }
        }
        if (m_ended) {
            throw InputEnded();
        }
        wait_for_bytes();
    }
}

void TerminalKeyboard::wait_for_bytes() {
    int timeout_ms = -1;
    if (const auto deadline = m_buffer.deadline_ms()) {
        timeout_ms = static_cast<int>(std::clamp<std::int64_t>(*deadline - now_ms(), 0, 60'000));
    }
    pollfd fds[2] = {{m_terminal.tty_fd(), POLLIN, 0}, {m_terminal.event_fd(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeout_ms);
    if (ready < 0) {
        m_ended = errno != EINTR;
        return;
    }
    if ((fds[1].revents & POLLIN) != 0) {
        m_terminal.handle_events();
    }
    if ((fds[0].revents & POLLNVAL) != 0) {
        m_ended = true;
        return;
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        read_one_key();
    }
    m_buffer.tick(now_ms());
}

// The program waits for a key: the terminal is read one byte at a time, and
// only until a key is complete, so the bytes of later keys stay in the
// terminal (where the next program finds them after a switch) until the
// program waits again.
void TerminalKeyboard::read_one_key() {
    while (!m_buffer.has_key()) {
        std::uint8_t byte = 0;
        const auto n = read_some(m_terminal.tty_fd(), &byte, 1);
        if (!n) {
            m_ended = true;
            return;
        }
        if (*n == 0) {
            return;
        }
        m_buffer.feed(byte, now_ms());
    }
}

// The program sleeps (a tone, a pause) and the terminal has input: all of it
// goes into the buffer, as the PC's keyboard took keys while a program was busy.
void TerminalKeyboard::take_input() {
    std::uint8_t bytes[256];
    std::size_t taken = 0;
    while (taken < most_bytes_per_take) {
        const auto n = read_some(m_terminal.tty_fd(), bytes, sizeof bytes);
        if (!n) {
            m_ended = true;
            break;
        }
        if (*n == 0) {
            break;
        }
        const std::int64_t now = now_ms();
        for (std::size_t i = 0; i < *n; ++i) {
            m_buffer.feed(bytes[i], now);
        }
        taken += *n;
    }
    ring_if_dropped();
}

// One bell for the keys a full buffer dropped since the last time; it is
// only written, so the program does not wait for it.
void TerminalKeyboard::ring_if_dropped() {
    if (m_buffer.take_bell_request() && m_sound != SoundMode::off) {
        m_terminal.ring_bell();
    }
}

}  // namespace kadrix::platform
