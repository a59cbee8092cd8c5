// ncurses on an in-memory file: newterm with the real size, output taken back.
#include "platform/terminal/private/ncurses_screen.h"

#include <curses.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <term.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/terminal/private/terminal_error.h"

namespace kadrix::platform {

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw TerminalError(what + ": " + std::strerror(errno));
}

// ncurses cannot ask an in-memory file for the window size; it takes it from
// LINES and COLUMNS instead, which this sets for the moment of newterm.
class SizeEnvironment {
public:
    SizeEnvironment(int rows, int cols) {
        set("LINES", rows, m_lines);
        set("COLUMNS", cols, m_columns);
    }
    ~SizeEnvironment() {
        put_back("LINES", m_lines);
        put_back("COLUMNS", m_columns);
    }
    SizeEnvironment(const SizeEnvironment&) = delete;
    SizeEnvironment& operator=(const SizeEnvironment&) = delete;

private:
    static void set(const char* name, int value, std::optional<std::string>& saved) {
        if (const char* old = std::getenv(name)) {
            saved = old;
        }
        ::setenv(name, std::to_string(value).c_str(), 1);
    }
    static void put_back(const char* name, const std::optional<std::string>& saved) {
        if (saved) {
            ::setenv(name, saved->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

    std::optional<std::string> m_lines;
    std::optional<std::string> m_columns;
};

const char* terminal_type() {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        throw TerminalError("TERM is not set, so the terminal type is unknown");
    }
    return term;
}

// The current terminal has cursor addressing (cup). tigetstr gives nullptr
// for a capability the terminal lacks, (char*)-1 for a name that is no
// string capability.
bool places_the_cursor() {
    char* cup = ::tigetstr("cup");
    return cup != nullptr && reinterpret_cast<std::intptr_t>(cup) != -1;
}

// A file-size limit applies to the in-memory file as to any file: under one,
// the output goes through a pipe instead, which no limit applies to. The
// pipe holds far more than one update of the screen (1 MiB where the host
// allows it, else 64 KiB) and is emptied after each update.
bool under_file_size_limit() {
    rlimit limit{};
    return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

constexpr int pipe_bytes = 1 << 20;

// Debian's ncurses-base describes only the commonest terminals; the others
// (xterm-kitty, alacritty, foot, ...) are in ncurses-term.
std::string unknown_terminal(const std::string& named) {
    return named +
           " is not known (the package ncurses-term describes many more: "
           "apt-get install ncurses-term)";
}

// Whether terminfo has an entry for `term`. Asked with a terminal of its
// own, given back at once, before newterm: newterm keeps what it allocated
// for a name it then refuses.
bool terminfo_knows(const char* term, int fd) {
    TERMINAL* const before = cur_term;
    int error = 0;
    const bool known = ::setupterm(term, fd, &error) == OK;
    if (known) {
        ::del_curterm(cur_term);
    }
    ::set_curterm(before);
    return known;
}

}  // namespace

UniqueFd NcursesScreen::open_output() {
    if (!under_file_size_limit()) {
        return UniqueFd(::memfd_create("kadrix-terminal-output", MFD_CLOEXEC));
    }
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return UniqueFd();
    }
    UniqueFd write_end(ends[1]);
    m_pipe_read.reset(ends[0]);
    ::fcntl(ends[1], F_SETPIPE_SZ, pipe_bytes);
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    return write_end;
}

NcursesScreen::NcursesScreen(int rows, int cols, const TerminalCharset& charset)
    : m_output(open_output()) {
    if (!m_output) {
        fail("cannot buffer the terminal output");
    }
    const int out_fd = ::fcntl(m_output.get(), F_DUPFD_CLOEXEC, 0);
    m_out = out_fd >= 0 ? ::fdopen(out_fd, "w") : nullptr;
    m_in = std::fopen("/dev/null", "re");
    if (m_out == nullptr || m_in == nullptr) {
        fail("cannot buffer the terminal output");
    }
    const char* term = terminal_type();
    const std::string named = "the terminal type \"" + charset.visible(term) + "\"";
    if (!terminfo_knows(term, m_output.get())) {
        close_streams();
        throw TerminalError(unknown_terminal(named));
    }
    {
        const SizeEnvironment size(rows, cols);
        m_screen = ::newterm(term, m_out, m_in);
    }
    if (m_screen == nullptr) {
        close_streams();
        throw TerminalError(unknown_terminal(named));
    }
    if (!places_the_cursor()) {
        ::delscreen(m_screen);
        m_screen = nullptr;
        close_streams();
        throw TerminalError(named + " cannot place the cursor");
    }
}

NcursesScreen::~NcursesScreen() {
    if (m_screen != nullptr) {
        ::delscreen(m_screen);
    }
    close_streams();
}

// The streams ncurses writes to and reads from; also on the way out of a
// constructor that refuses the terminal, where no destructor runs.
void NcursesScreen::close_streams() noexcept {
    if (m_out != nullptr) {
        std::fclose(m_out);
        m_out = nullptr;
    }
    if (m_in != nullptr) {
        std::fclose(m_in);
        m_in = nullptr;
    }
}

std::string NcursesScreen::take_output() {
    if (m_pipe_read) {
        return drain_pipe();
    }
    const int fd = m_output.get();
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end <= 0) {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(end), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    // Back to the start, without truncating: the next update overwrites the
    // file's pages in place instead of allocating them again, and its length
    // is where the writing stopped.
    ::lseek(fd, 0, SEEK_SET);
    return bytes;
}

std::string NcursesScreen::drain_pipe() {
    std::string bytes;
    std::array<char, 16384> chunk{};
    while (true) {
        const ssize_t n = ::read(m_pipe_read.get(), chunk.data(), chunk.size());
        if (n > 0) {
            bytes.append(chunk.data(), static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return bytes;  // nothing more for now (EAGAIN)
        }
    }
}

}  // namespace kadrix::platform
