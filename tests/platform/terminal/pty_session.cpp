// openpty + fork + exec, and libvterm fed with what the program writes.
#include "tests/platform/terminal/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/cp437.h"

// Runs a program on a pseudo-terminal and feeds what it writes to a libvterm emulator, whose
// screen the queries read. The constructor opens the terminal, sets up the emulator, records the
// modes and only then forks. Program output reaches the emulator only through pump(), so the
// screen, byte counts and bells reflect what the waits have read so far. The emulator's replies go
// the other way, through on_output() and send().
extern char** environ;

namespace kadrix::testing {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what) {
    // Reads errno here, so fail() has to be called straight after the call that failed.
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The environment for the program: ours, with the terminal settings replaced.
// In a sanitizer build the program's own crash handling is what is tested,
// so AddressSanitizer leaves SIGSEGV to it.
std::vector<std::string> child_environment(const std::string& term,
                                           const std::vector<std::string>& locale) {
    std::vector<std::string> env;
    std::string asan_options = "handle_segv=0";
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry = *e;
        const std::string_view name = entry.substr(0, entry.find('='));
        if (name == "ASAN_OPTIONS") {
            // Inherited options go first and ours last: detect_leaks=0 becomes
            // detect_leaks=0:handle_segv=0.
            asan_options = std::string(entry.substr(name.size() + 1)) + ":" + asan_options;
        } else if (name != "TERM" && name != "LINES" && name != "COLUMNS" &&
                   !name.starts_with("LC_") && name != "LANG") {
            env.emplace_back(entry);
        }
    }
    env.push_back("TERM=" + term);
    // With an empty list the program gets no LC_ or LANG variable at all, since the loop has
    // dropped ours.
    env.insert(env.end(), locale.begin(), locale.end());
    env.push_back("ASAN_OPTIONS=" + asan_options);
    return env;
}

// The result points into `strings`, which must outlive it and stay unchanged until execve(). The
// null pointer at the end is how execve() finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) {
        p.push_back(s.data());
    }
    p.push_back(nullptr);
    return p;
}

int remaining_ms(Clock::time_point deadline) {
    // Rounded up, so that 0 means the deadline has really passed: 0.3 ms left gives 1, where
    // truncation would end a wait early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

}  // namespace

PtySession::PtySession(const std::vector<std::string>& argv, PtyOptions options) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.cols);
    // Close-on-exec, set below, keeps these two descriptors out of the program; its 0, 1 and 2 are
    // dup2() copies, which do not inherit the flag. The non-blocking master lets pump() read until
    // nothing is left and send() notice a full terminal.
    if (::openpty(&m_master, &m_slave, nullptr, nullptr, &size) != 0) {
        fail("openpty");
    }
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    if (options.adjust_modes) {
        // The local variable hides the method of the same name, hence `this->`.
        termios modes = this->modes();
        options.adjust_modes(modes);
        ::tcsetattr(m_slave, TCSANOW, &modes);
    }

    m_vt = vterm_new(options.rows, options.cols);
    vterm_set_utf8(m_vt, 1);
    m_screen = vterm_obtain_screen(m_vt);
    vterm_screen_enable_altscreen(m_screen, 1);
    // Static because libvterm keeps the pointer, not a copy. The lambda turns VTermProp into int,
    // so the header can do without vterm.h.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
            return on_settermprop(static_cast<int>(prop), value, user);
        };
        c.bell = on_bell;
        return c;
    }();
    vterm_screen_set_callbacks(m_screen, &callbacks, this);
    vterm_output_set_callback(m_vt, on_output, this);
    vterm_screen_reset(m_screen, 1);
    // What the reset itself reports is not the program's doing; the list has to start with the
    // program's first switch.
    m_alternate_changes.clear();

    // Taken after adjust_modes and before the fork, so it holds the modes the program finds, not
    // any it sets.
    m_modes_at_start = modes();
    start(argv, options);
}

namespace {

// In the session leader: runs the program as a foreground job and ends as it
// ended. Reports the job's pid on `report`.
[[noreturn]] void run_job(char* const* argv, char* const* envp, int report) {
    // Parent and child both call setpgid(), so the group exists whichever of them runs first.
    // SIGTTOU goes back to its default before the exec because an ignored signal would stay
    // ignored in the program.
    const pid_t job = ::fork();
    if (job == 0) {
        ::signal(SIGTTOU, SIG_IGN);  // taking the foreground from the background
        ::setpgid(0, 0);
        ::tcsetpgrp(0, ::getpid());
        ::signal(SIGTTOU, SIG_DFL);
        ::execve(argv[0], argv, envp);
        ::_exit(127);
    }
    ::setpgid(job, job);
    // Sent after setpgid(), so whoever reads the pid can rely on the job being in its own group.
    [[maybe_unused]] const ssize_t n = ::write(report, &job, sizeof job);
    int status = 0;
    // Without WUNTRACED this returns only when the job ends; a job that is merely stopped keeps
    // the leader waiting.
    while (::waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
    // The leader dies of the same signal, so wait_exit() sees a SIGSEGV, say, just as it would
    // without job control.
    if (WIFSIGNALED(status)) {
        ::signal(WTERMSIG(status), SIG_DFL);
        ::raise(WTERMSIG(status));
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

}  // namespace

void PtySession::start(const std::vector<std::string>& argv, const PtyOptions& options) {
    const bool job_control = options.job_control;
    // Arguments and environment are built before the fork, leaving the child only system calls to
    // make before the exec.
    std::vector<std::string> args = argv;
    std::vector<std::string> env = child_environment(options.term, options.locale);
    std::vector<char*> arg_pointers = pointers(args);
    std::vector<char*> env_pointers = pointers(env);
    int report[2] = {-1, -1};
    if (job_control && ::pipe2(report, O_CLOEXEC) != 0) {
        fail("pipe");
    }
    m_pid = ::fork();
    if (m_pid < 0) {
        fail("fork");
    }
    // setsid() comes first, as only a session leader without a terminal can take one with
    // TIOCSCTTY. If the exec fails, the child ends with status 127, which wait_exit() reports.
    if (m_pid == 0) {
        ::setsid();
        ::ioctl(m_slave, TIOCSCTTY, 0);
        ::dup2(m_slave, 0);
        ::dup2(m_slave, 1);
        ::dup2(m_slave, 2);
        if (job_control) {
            run_job(arg_pointers.data(), env_pointers.data(), report[1]);
        }
        ::execve(arg_pointers[0], arg_pointers.data(), env_pointers.data());
        ::_exit(127);
    }
    // m_pid is our direct child, the one waitpid() accepts; m_job is the program itself, which
    // kill() and the /proc readers need. They differ only under job control.
    m_job = m_pid;
    if (job_control) {
        ::close(report[1]);
        // Our copy of the writing end is closed by now, so a leader that dies before reporting
        // gives end of file here instead of a read that never returns.
        if (::read(report[0], &m_job, sizeof m_job) != sizeof m_job) {
            m_job = m_pid;
        }
        ::close(report[0]);
    }
}

PtySession::~PtySession() {
    // Once m_status is set the child has been reaped and its pid may belong to another process, so
    // it must not be signalled.
    if (m_pid > 0 && !m_status) {
        ::kill(m_job, SIGKILL);
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    vterm_free(m_vt);
    ::close(m_master);
    ::close(m_slave);
}

int PtySession::on_settermprop(int prop, void* value, void* user) {
    auto* self = static_cast<PtySession*>(user);
    const bool on = static_cast<VTermValue*>(value)->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) {
        self->m_alternate_screen = on;
        self->m_alternate_changes.push_back(on);
    } else if (prop == VTERM_PROP_CURSORVISIBLE) {
        self->m_cursor_visible = on;
    }
    return 1;
}

int PtySession::on_bell(void* user) {
    ++static_cast<PtySession*>(user)->m_bells;
    return 1;
}

// The emulator's answers (to status queries, say) go back to the program,
// except while up_key_sequence() listens.
void PtySession::on_output(const char* bytes, std::size_t length, void* user) {
    auto* self = static_cast<PtySession*>(user);
    if (self->m_capture_output) {
        self->m_captured.append(bytes, length);
    } else {
        self->send(std::string_view(bytes, length));
    }
}

std::string PtySession::text(int row, int col, int length) const {
    std::string out;
    for (int c = col; c < col + length; ++c) {
        VTermScreenCell cell{};
        // libvterm counts from 0: text(25, 75, 6) reads row 24, columns 74 to 79. The cell starts
        // zeroed, so a position outside the screen comes out as a space.
        vterm_screen_get_cell(m_screen, VTermPos{row - 1, c - 1}, &cell);
        platform::append_utf8(out,
                              cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]));
    }
    return out;
}

CellColours PtySession::colours(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(m_screen, VTermPos{row - 1, col - 1}, &cell);
    const auto index = [](const VTermColor& c) {
        // A direct RGB colour has no palette index and also gives -1.
        return VTERM_COLOR_IS_INDEXED(&c) ? static_cast<int>(c.indexed.idx) : -1;
    };
    return CellColours{index(cell.fg), index(cell.bg), cell.attrs.bold != 0,
                       cell.attrs.reverse != 0};
}

std::pair<int, int> PtySession::cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(m_vt), &pos);
    return {pos.row + 1, pos.col + 1};
}

std::string PtySession::up_key_sequence() {
    m_capture_output = true;
    m_captured.clear();
    // libvterm calls on_output() before this returns, so the sequence is complete when the flag is
    // cleared, and the program never receives the key.
    vterm_keyboard_key(m_vt, VTERM_KEY_UP, VTERM_MOD_NONE);
    m_capture_output = false;
    return m_captured;
}

// Reads what is there, waiting up to `timeout` for the first byte. False if
// nothing came.
bool PtySession::pump(std::chrono::milliseconds timeout) {
    pollfd p{m_master, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) {
        return false;
    }
    char buffer[4096];
    bool any = false;
    ssize_t n = 0;
    // Ends when the non-blocking master has nothing more. Since we hold m_slave open, the
    // program's exit does not hang up the terminal, and its last output can still be read.
    while ((n = ::read(m_master, buffer, sizeof buffer)) > 0) {
        m_bytes_read += static_cast<std::size_t>(n);
        // Plain char may be signed: byte 0xE2 would then be -30 and never count as above 127.
        m_bytes_above_127 += static_cast<std::size_t>(std::count_if(
            buffer, buffer + n, [](char c) { return static_cast<unsigned char>(c) > 127; }));
        vterm_input_write(m_vt, buffer, static_cast<std::size_t>(n));
        any = true;
    }
    vterm_screen_flush_damage(m_screen);
    return any;
}

bool PtySession::wait_for(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // The condition is tested before the clock, so a timeout of 0 checks the screen as it stands
    // without reading.
    while (!done()) {
        const int left = remaining_ms(deadline);
        if (left == 0) {
            return false;
        }
        // Slices of at most 50 ms, so that conditions which do not depend on output, such as the
        // one in wait_stopped(), are tested again in time.
        pump(std::chrono::milliseconds(std::min(left, 50)));
    }
    return true;
}

bool PtySession::wait_for_text(int row, int col, std::string_view expected,
                               std::chrono::milliseconds timeout) {
    // Columns, not bytes: count the UTF-8 characters.
    int length = 0;
    for (unsigned char c : expected) {
        // Continuation bytes have the form 10xxxxxx and are skipped: é is C3 A9, where C3 counts
        // and A9 does not, giving 1.
        length += (c & 0xC0) != 0x80;
    }
    return wait_for([&] { return text(row, col, length) == expected; }, timeout);
}

std::size_t PtySession::read_until_quiet(std::chrono::milliseconds quiet,
                                         std::chrono::milliseconds limit) {
    const std::size_t before = m_bytes_read;
    const auto deadline = Clock::now() + limit;
    // The limit is checked between reads, so the call can overrun it by about one `quiet`.
    while (Clock::now() < deadline && pump(quiet)) {
    }
    return m_bytes_read - before;
}

void PtySession::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // May take only part of the bytes; the loop then goes on with the rest.
        const ssize_t n = ::write(m_master, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        } else {
            pump(10ms);  // the program may be waiting for us to read
        }
    }
}

std::uint64_t PtySession::program_bytes_read() const {
    std::ifstream in("/proc/" + std::to_string(m_job) + "/io");
    std::string name;
    std::uint64_t value = 0;
    // Each line is a name and a number, as in "rchar: 1234". If the file cannot be read, the
    // result is 0.
    while (in >> name >> value) {
        if (name == "rchar:") {
            return value;
        }
    }
    return 0;
}

void PtySession::resize(int rows, int cols) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    vterm_set_size(m_vt, rows, cols);
    ::ioctl(m_master, TIOCSWINSZ, &size);
}

void PtySession::kill(int sig) const {
    ::kill(m_job, sig);
}

std::optional<int> PtySession::wait_exit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!m_status) {
        int status = 0;
        // WNOHANG keeps the loop reading: a program blocked on a full terminal could otherwise
        // never finish. The status can be collected only once, so it is kept for later calls.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_status = status;
            break;
        }
        if (remaining_ms(deadline) == 0) {
            return std::nullopt;
        }
        pump(20ms);
    }
    // Picks up what the program wrote just before it ended, such as its restoring of the screen.
    read_until_quiet(20ms, 1s);
    return m_status;
}

bool PtySession::wait_stopped(std::chrono::milliseconds timeout) {
    // The state letter after the name in /proc/<pid>/stat: 'T' when stopped.
    return wait_for(
        [this] {
            std::ifstream in("/proc/" + std::to_string(m_job) + "/stat");
            const std::string stat((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            // The name stands in parentheses and may itself contain spaces or ")", so the last ")"
            // is the one that counts: in "12 (a) b) T" the state is two places after it. An empty
            // read, as when the process is gone, gives false.
            const auto name_end = stat.rfind(')');
            return name_end != std::string::npos && name_end + 2 < stat.size() &&
                   stat[name_end + 2] == 'T';
        },
        timeout);
}

termios PtySession::modes() const {
    termios t{};
    ::tcgetattr(m_slave, &t);
    return t;
}

bool same_modes(const termios& a, const termios& b) {
    // Compared by field, since a memcmp of the whole structure would also compare padding bytes.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

std::string describe_difference(const termios& a, const termios& b) {
    std::string out;
    const auto flag = [&out](const char* name, tcflag_t x, tcflag_t y) {
        if (x != y) {
            out += std::string(name) + " " + std::to_string(x) + " != " + std::to_string(y) + "; ";
        }
    };
    flag("c_iflag", a.c_iflag, b.c_iflag);
    flag("c_oflag", a.c_oflag, b.c_oflag);
    flag("c_cflag", a.c_cflag, b.c_cflag);
    flag("c_lflag", a.c_lflag, b.c_lflag);
    for (std::size_t i = 0; i < NCCS; ++i) {
        // The values print as numbers, not characters, because std::to_string promotes them to
        // int: "c_cc[2] 8 != 127; ".
        if (a.c_cc[i] != b.c_cc[i]) {
            out += "c_cc[" + std::to_string(i) + "] " + std::to_string(a.c_cc[i]) +
                   " != " + std::to_string(b.c_cc[i]) + "; ";
        }
    }
    return out.empty() ? "equal" : out;
}

}  // namespace kadrix::testing
