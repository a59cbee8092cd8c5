// Terminal: taking the tty over, drawing the cells through ncurses, resizes,
// and leaving the tty as it was found.
#include "platform/terminal/private/terminal.h"

#include <curses.h>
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
#include "platform/terminal/private/ncurses_screen.h"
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

cchar_t curses_cell(TerminalGlyph glyph, CellLook look) {
    const attr_t attrs = (look.bold ? A_BOLD : A_NORMAL) | (look.reverse ? A_REVERSE : A_NORMAL) |
                         (glyph.line_drawing ? A_ALTCHARSET : A_NORMAL);
    const wchar_t text[2] = {glyph.ch, L'\0'};
    int pair = look.pair;
    cchar_t c{};
    ::setcchar(&c, text, attrs, 0, &pair);
    return c;
}

std::string size_line(int rows, int cols) {
    return "This terminal is " + std::to_string(cols) + " x " + std::to_string(rows) + ".";
}
constexpr std::string_view size_request = "Please make it at least 80 x 25.";

}  // namespace

Terminal::Terminal(const TerminalOptions& options) : m_charset(take_locale_charset()) {
    open_device(options);
    open_event_pipe();
    // Before newterm, so that ncurses installs no handlers of its own.
    m_signals = std::make_unique<TerminalSignals>(m_events_write.get());
    start_ncurses();
    arm_restore();
    set_modes(m_tty.get(), m_raw_modes);
}

// Opens the terminal and saves its modes, before anything changes them.
void Terminal::open_device(const TerminalOptions& options) {
    m_tty = open_terminal(options.device, m_charset);
    const termios found = read_modes(m_tty.get(), options.device, m_charset);
    m_shell_modes = options.shell_modes.value_or(found);
    m_raw_modes = raw_modes(found);
    m_skip_alternate_screen = options.shell_modes.has_value();
    m_drawn = m_skip_alternate_screen;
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

// ncurses only draws: no input, no scrolling tricks, no newline translation
// (output is raw). typeahead(-1) stops it peeking at input during updates.
void Terminal::start_ncurses() {
    const Size size = window_size(m_tty.get());
    m_screen = std::make_unique<NcursesScreen>(size.rows, size.cols, m_charset);
    ::nonl();
    ::typeahead(-1);
    ::scrollok(stdscr, FALSE);
    ::idlok(stdscr, FALSE);
    ::leaveok(stdscr, TRUE);
    m_depth = colour_wanted(std::getenv("NO_COLOR")) ? start_colour_pairs() : ColourDepth::none;
    m_glyphs = terminal_glyphs(m_charset.utf8, line_drawing_set());
    m_sequences = terminal_sequences(LINES);
}

Terminal::~Terminal() {
    if (m_handed_over) {
        m_signals->disarm();
        return;
    }
    ::endwin();
    if (m_drawn) {
        forward(true);
    } else {
        m_screen->take_output();  // never drawn: there is nothing to leave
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
    return LINES >= screen_rows && COLS >= screen_cols;
}

void Terminal::show(const CellGrid& grid, CursorState cursor) {
    m_wanted = grid;
    m_wanted_cursor = cursor;
    render();
}

void Terminal::render() {
    if (fits()) {
        render_cells();
    } else {
        render_message();
    }
    ::wnoutrefresh(stdscr);
    ::doupdate();
    forward(false);
}

void Terminal::render_cells() {
    const int top = (LINES - screen_rows) / 2;
    const int left = (COLS - screen_cols) / 2;
    if (!m_shown_valid) {
        ::werase(stdscr);
    }
    for (int row = 1; row <= screen_rows; ++row) {
        render_row(row, top + row - 1, left);
    }
    m_shown_valid = true;
    place_cursor(m_wanted_cursor, top, left);
}

// Each run of changed cells goes to curses in one call. add_wchnstr neither
// moves the cursor nor wraps, so the bottom-right cell is as easy as any
// other.
void Terminal::render_row(int row, int y, int left) {
    std::array<cchar_t, screen_cols> run{};
    int col = 1;
    while (col <= screen_cols) {
        if (!changed(row, col)) {
            ++col;
            continue;
        }
        const int first = col;
        std::size_t length = 0;
        for (; col <= screen_cols && changed(row, col); ++col, ++length) {
            const Cell& cell = m_wanted.at(row, col);
            const bool as_before = length > 0 && m_wanted.at(row, col - 1) == cell;
            run[length] = as_before
                              ? run[length - 1]
                              : curses_cell(m_glyphs[cell.ch], look_of(cell.colours, m_depth));
            m_shown.at(row, col) = cell;
        }
        ::mvwadd_wchnstr(stdscr, y, left + first - 1, run.data(), static_cast<int>(length));
    }
}

bool Terminal::changed(int row, int col) const {
    return !m_shown_valid || !(m_shown.at(row, col) == m_wanted.at(row, col));
}

void Terminal::place_cursor(CursorState cursor, int top, int left) {
    set_cursor_visible(cursor.visible);
    // A hidden cursor is left wherever drawing ended: no bytes to move it.
    ::leaveok(stdscr, cursor.visible ? FALSE : TRUE);
    if (cursor.visible) {
        ::wmove(stdscr, top + cursor.position.row - 1, left + cursor.position.col - 1);
    }
}

void Terminal::set_cursor_visible(bool visible) {
    if (m_cursor_shown != visible) {
        ::curs_set(visible ? 1 : 0);
        m_cursor_shown = visible;
    }
}

void Terminal::render_message() {
    ::werase(stdscr);
    m_shown_valid = false;
    set_cursor_visible(false);
    ::leaveok(stdscr, TRUE);
    const CellLook look = look_of(colours(7, 0), m_depth);
    int pair = look.pair;
    ::wattr_set(stdscr, look.bold ? A_BOLD : A_NORMAL, 0, &pair);
    const std::string lines[2] = {size_line(LINES, COLS), std::string(size_request)};
    for (int i = 0; i < 2; ++i) {
        const int length = static_cast<int>(lines[i].size());
        const int y = std::max(0, LINES / 2 - 1 + i);
        const int x = std::max(0, (COLS - length) / 2);
        ::mvwaddnstr(stdscr, y, x, lines[i].c_str(), std::max(0, COLS - x));
    }
    pair = 0;
    ::wattr_set(stdscr, A_NORMAL, 0, &pair);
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
        // The stop handler left the terminal: attributes reset, cursor shown.
        m_filter.terminal_reset();
        ::curs_set(1);
        m_cursor_shown = true;
    }
    resize_to_terminal();
    ::clearok(curscr, TRUE);
    m_shown_valid = false;
    render();
}

// Tells ncurses the terminal's size if it changed.
void Terminal::resize_to_terminal() {
    const Size size = window_size(m_tty.get());
    if (size.rows == LINES && size.cols == COLS) {
        return;
    }
    ::resize_term(size.rows, size.cols);
    m_sequences = terminal_sequences(size.rows);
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

void Terminal::ring_bell() {
    ::beep();
    forward(false);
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

void Terminal::hand_over() {
    forward(true);
    m_handed_over = true;
}

// Sends what ncurses wrote since the last call, trimmed, in one write.
void Terminal::forward(bool final) {
    std::string bytes = m_screen->take_output();
    if (m_skip_alternate_screen && !bytes.empty()) {
        const std::string& enter = m_sequences.enter_alternate_screen;
        const auto at = enter.empty() ? std::string::npos : bytes.find(enter);
        if (at != std::string::npos) {
            bytes.erase(at, enter.size());
        }
        m_skip_alternate_screen = false;
    }
    std::string out = m_filter.pass(bytes);
    if (final) {
        out += m_filter.finish();
    }
    if (!m_drawn && !out.empty()) {
        m_drawn = true;
        m_signals->update_leave(m_sequences.leave);
    }
    write_out(out);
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
