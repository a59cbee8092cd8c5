// Terminal: taking the tty over, drawing the frames, resizes, and leaving the
// tty as it was found.
#include "platform/terminal/private/terminal.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/files/private/write_fully.h"
#include "platform/terminal/private/terminal_signals.h"
#include "platform/terminal/private/tty_modes.h"

namespace kadrix::platform {

namespace {

constexpr int pit_clock_hz = 1193180;  // the PC timer, which KIOCSOUND divides

[[noreturn]] void fail(const std::string& what) {
    throw TerminalError(what + ": " + std::strerror(errno));
}

UniqueFd open_terminal(const std::string& device, const TerminalCharset& charset) {
    UniqueFd fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) {
        fail("cannot open the terminal " + charset.visible(device));
    }
    return fd;
}

termios read_modes(int fd, const std::string& device, const TerminalCharset& charset) {
    termios modes{};
    if (::tcgetattr(fd, &modes) != 0) {
        fail(charset.visible(device) + " is not a terminal");
    }
    return modes;
}

void set_modes(int fd, const termios& modes) {
    while (::tcsetattr(fd, TCSANOW, &modes) != 0 && errno == EINTR) {
    }
}

struct Size {
    int rows = screen_rows;
    int cols = screen_cols;
};

// The window size; 80 x 25 where the terminal does not say.
Size window_size(int fd) {
    winsize ws{};
    if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        return Size{ws.ws_row, ws.ws_col};
    }
    return Size{};
}

bool is_linux_console(int fd) {
    char type = 0;
    return ::ioctl(fd, KDGKBTYPE, &type) == 0;
}

}  // namespace

Terminal::Terminal(const TerminalOptions& options) : m_charset(take_locale_charset()) {
    open_device(options);
    open_event_pipe();
    m_signals = std::make_unique<TerminalSignals>(m_events_write.get());
    read_description();
    arm_restore();
    set_modes(m_tty.get(), m_raw_modes);
}

// Opens the terminal and saves its modes, before anything changes them.
void Terminal::open_device(const TerminalOptions& options) {
    m_tty = open_terminal(options.device, m_charset);
    const termios found = read_modes(m_tty.get(), options.device, m_charset);
    m_shell_modes = options.shell_modes.value_or(found);
    m_raw_modes = raw_modes(found);
    // Handed over: the terminal is in the alternate screen already.
    m_drawn = options.shell_modes.has_value();
    m_virtual_console = is_linux_console(m_tty.get());
}

void Terminal::open_event_pipe() {
    int events[2] = {-1, -1};
    if (::pipe2(events, O_CLOEXEC | O_NONBLOCK) != 0) {
        fail("cannot create the terminal event pipe");
    }
    m_events_read.reset(events[0]);
    m_events_write.reset(events[1]);
}

// The terminal's entry, and from it how cells are drawn and what leaves it.
void Terminal::read_description() {
    m_entry = load_terminfo_entry(terminal_type(), m_tty.get(), m_charset);
    const bool can_set_colours =
        (!m_entry.foreground.empty() && !m_entry.background.empty()) ||
        (!m_entry.foreground_bgr.empty() && !m_entry.background_bgr.empty());
    const ColourDepth depth = colour_wanted(std::getenv("NO_COLOR"))
                                  ? colour_depth(m_entry.colours, can_set_colours)
                                  : ColourDepth::none;
    m_drawing = cell_drawing(terminal_glyphs(m_charset.utf8, line_drawing_set(m_entry)), depth,
                             m_entry.attributes_without_colour);
    m_painter = std::make_unique<TerminalPainter>(m_entry, m_charset.utf8);
    const Size size = window_size(m_tty.get());
    m_rows = size.rows;
    m_cols = size.cols;
    m_sequences = terminal_sequences(m_entry, m_rows);
}

Terminal::~Terminal() {
    if (m_handed_over) {
        m_signals->disarm();
        return;
    }
    if (m_drawn) {
        write_out(m_sequences.leave);
    }
    set_modes(m_tty.get(), m_shell_modes);
    ::tcflush(m_tty.get(), TCIFLUSH);  // unread keys must not reach the shell
    m_signals->disarm();
}

void Terminal::arm_restore() {
    RestoreData data;
    data.tty_fd = m_tty.get();
    data.shell_modes = m_shell_modes;
    data.raw_modes = m_raw_modes;
    // Until the first update the terminal shows the shell still: only its
    // modes need restoring.
    data.leave = m_drawn ? std::string_view(m_sequences.leave) : std::string_view();
    data.enter = m_sequences.enter;
    data.console_tone = m_virtual_console;
    m_signals->arm(data);
}

bool Terminal::fits() const {
    return m_rows >= screen_rows && m_cols >= screen_cols;
}

void Terminal::show(const CellGrid& grid, CursorState cursor) {
    m_wanted = grid;
    m_wanted_cursor = cursor;
    render();
}

// One update in one write; the first one takes the terminal (the alternate
// screen) unless the last program handed it over in it.
void Terminal::render() {
    m_out.clear();
    if (!m_drawn) {
        m_out += m_sequences.enter;
    }
    if (fits()) {
        compose_screen(m_wanted, m_wanted_cursor, m_drawing, m_rows, m_cols, m_frame);
    } else {
        compose_size_message(m_drawing, m_rows, m_cols, m_frame);
    }
    m_painter->paint(m_frame, m_out);
    if (!m_drawn) {
        m_drawn = true;
        m_signals->update_leave(m_sequences.leave);
    }
    write_out(m_out);
}

void Terminal::handle_events() {
    char events[64];
    bool continued = false;
    ssize_t n = 0;
    while ((n = ::read(m_events_read.get(), events, sizeof events)) > 0) {
        continued = continued ||
                    std::memchr(events, event_continued, static_cast<std::size_t>(n)) != nullptr;
    }
    if (continued) {
        m_painter->forget_after_stop();  // the stop handler left the terminal
    } else {
        m_painter->forget_screen();
    }
    take_size();
    render();
}

// The terminal's size again, and the leave sequence, whose cursor row goes
// with it.
void Terminal::take_size() {
    const Size size = window_size(m_tty.get());
    if (size.rows == m_rows && size.cols == m_cols) {
        return;
    }
    m_rows = size.rows;
    m_cols = size.cols;
    m_sequences = terminal_sequences(m_entry, m_rows);
    if (m_drawn) {
        m_signals->update_leave(m_sequences.leave);
    }
}

void Terminal::sleep_until(Clock::time_point deadline) {
    bool watch_input = m_input != nullptr;
    for (;;) {
        const auto now = Clock::now();
        if (now >= deadline) {
            return;
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        pollfd fds[2] = {{m_events_read.get(), POLLIN, 0}, {m_tty.get(), POLLIN, 0}};
        const nfds_t count = watch_input && m_input->input_open() ? 2 : 1;
        if (::poll(fds, count, static_cast<int>(std::min<long long>(wait, INT_MAX))) <= 0) {
            continue;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            handle_events();
        }
        if (count == 2 && fds[1].revents != 0) {
            m_input->take_input();
            // A hang-up or an error stays reported: not watched again in this
            // sleep, so that poll() cannot return at once over and over.
            watch_input = (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
        }
    }
}

// The bell, or where the terminal has none its visible bell.
void Terminal::ring_bell() {
    write_out(!m_entry.ring.empty() ? m_entry.ring : m_entry.visible_bell);
}

bool Terminal::start_console_tone(int hz) {
    if (!m_virtual_console || hz <= 0 || hz > pit_clock_hz) {
        return false;
    }
    return ::ioctl(m_tty.get(), KIOCSOUND, pit_clock_hz / hz) == 0;
}

void Terminal::stop_console_tone() {
    if (m_virtual_console) {
        ::ioctl(m_tty.get(), KIOCSOUND, 0);
    }
}

// Every update has been written whole: nothing is left to flush.
void Terminal::hand_over() {
    m_handed_over = true;
}

// Writes all of `bytes`, waiting while the terminal's buffer is full. Gives up
// if the terminal has gone; the keyboard reports that.
void Terminal::write_out(const std::string& bytes) {
    std::string_view rest = bytes;
    for (;;) {
        const WriteProgress progress = write_fully(m_tty.get(), rest);
        if (progress.error != EAGAIN) {
            return;
        }
        rest.remove_prefix(progress.written);
        pollfd out{m_tty.get(), POLLOUT, 0};
        ::poll(&out, 1, -1);
        if ((out.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            return;
        }
    }
}

}  // namespace kadrix::platform
