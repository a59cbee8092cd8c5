// Async-signal-safe terminal restore: only write(), tcsetattr(), tcflush(),
// ioctl(), sigaction(), sigprocmask(), kill() and raise() run in the
// handlers.
#include "platform/terminal/private/terminal_signals.h"

#include "platform/files/private/write_fully.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace kadrix::platform {

namespace {

constexpr std::size_t max_sequence = 256;
constexpr std::size_t alternate_stack_bytes = std::size_t{64} * 1024;

// Every signal but the last three ends the process by default, so the
// terminal must be put back first; SIGTSTP stops it, SIGWINCH reports a
// resize, and SIGXFSZ is caught and does nothing, so that a write over the
// file-size limit fails with EFBIG (a full disk to the program) instead of
// ending it. A caught signal is default again in a program started by exec.
constexpr std::array handled_signals = {
    SIGHUP, SIGINT,  SIGQUIT, SIGTERM, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,   SIGFPE, SIGSEGV,
    SIGSYS, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGTSTP, SIGWINCH, SIGXFSZ};
constexpr int signal_limit = 65;

struct Sequence {
    std::array<char, max_sequence> bytes{};
    std::size_t length = 0;
};

// The one static record of the terminal backend (see the header).
struct HandlerState {
    volatile sig_atomic_t armed = 0;
    bool exists = false;
    bool exit_hook_registered = false;
    int event_fd = -1;
    RestoreData data{};
    Sequence leave{};
    Sequence enter{};
    std::array<bool, signal_limit> installed{};
    std::array<struct sigaction, signal_limit> previous{};
    stack_t previous_stack{};
};
HandlerState g_state;
// Run by a fatal signal's handler before anything else (set_fatal_signal_hook).
std::atomic<FatalSignalHook> g_fatal_hook{nullptr};

void copy_sequence(std::string_view from, Sequence& to) {
    to.length = std::min(from.size(), max_sequence);
    std::copy_n(from.begin(), to.length, to.bytes.begin());
}

// A terminal gone or full stops the writing: nothing more can be done from
// a signal handler.
void write_all(int fd, const Sequence& s) {
    write_fully(fd, std::string_view(s.bytes.data(), s.length));
}

// Leave sequence and shell modes; keys typed but never read are dropped so
// they do not reach the shell as stray escape sequences.
void restore_terminal(bool drop_input) {
    const int fd = g_state.data.tty_fd;
    if (g_state.data.console_tone) {
        ::ioctl(fd, KIOCSOUND, 0);
    }
    write_all(fd, g_state.leave);
    while (::tcsetattr(fd, TCSANOW, &g_state.data.shell_modes) < 0 && errno == EINTR) {
    }
    if (drop_input) {
        ::tcflush(fd, TCIFLUSH);
    }
}

void notify(char event) {
    if (g_state.event_fd >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(g_state.event_fd, &event, 1);
    }
}

void on_fatal(int sig) {
    // SA_RESETHAND has made the action the default one again.
    const int saved = errno;
    if (const FatalSignalHook hook = g_fatal_hook.load()) {
        hook();
    }
    if (g_state.armed) {
        g_state.armed = 0;
        restore_terminal(true);
    }
    errno = saved;
    ::raise(sig);  // blocked until this returns, then it ends the process
}

void on_stop(int) {
    const int saved = errno;
    const bool armed = g_state.armed;
    if (armed) {
        restore_terminal(false);
    }
    struct sigaction ours {};
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGTSTP, &dfl, &ours);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(SIGTSTP);  // stopped here until SIGCONT
    ::sigaction(SIGTSTP, &ours, nullptr);
    if (armed && g_state.armed) {
        while (::tcsetattr(g_state.data.tty_fd, TCSANOW, &g_state.data.raw_modes) < 0 &&
               errno == EINTR) {
        }
        write_all(g_state.data.tty_fd, g_state.enter);
        notify(event_continued);
    }
    errno = saved;
}

void on_resize(int) {
    const int saved = errno;
    notify(event_resized);
    errno = saved;
}

void on_file_size_limit(int) {
    // Nothing: the write that went over the limit fails with EFBIG.
}

void restore_at_exit() {
    if (g_state.armed) {
        g_state.armed = 0;
        restore_terminal(true);
    }
}

struct sigaction action_for(int sig) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    for (int s : handled_signals) {
        sigaddset(&action.sa_mask, s);  // one handler at a time
    }
    if (sig == SIGWINCH) {
        action.sa_handler = on_resize;
        action.sa_flags = SA_RESTART;
    } else if (sig == SIGTSTP) {
        action.sa_handler = on_stop;
        action.sa_flags = SA_RESTART;
    } else if (sig == SIGXFSZ) {
        action.sa_handler = on_file_size_limit;
        action.sa_flags = SA_RESTART;
    } else {
        // On the alternate stack: after a stack overflow the normal one has
        // no room left.
        action.sa_handler = on_fatal;
        action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    }
    return action;
}

void install(int sig) {
    struct sigaction current {};
    ::sigaction(sig, nullptr, &current);
    const bool is_default = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
    if (sig != SIGWINCH && !is_default) {
        return;  // someone else's handler or an ignored signal stays as set
    }
    const struct sigaction action = action_for(sig);
    ::sigaction(sig, &action, &g_state.previous[static_cast<std::size_t>(sig)]);
    g_state.installed[static_cast<std::size_t>(sig)] = true;
}

// Runs `f` with the handled signals blocked, so no handler sees half an update.
template <typename F>
void with_signals_blocked(F f) {
    sigset_t block;
    sigset_t old;
    sigemptyset(&block);
    for (int s : handled_signals) {
        sigaddset(&block, s);
    }
    ::sigprocmask(SIG_BLOCK, &block, &old);
    f();
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

void set_fatal_signal_hook(FatalSignalHook hook) {
    g_fatal_hook.store(hook);
}

TerminalSignals::TerminalSignals(int event_fd)
    // Not cleared: a stack needs no zeros, and clearing 64 KiB would touch
    // every page of it at each program start.
    : m_alternate_stack(std::make_unique_for_overwrite<char[]>(alternate_stack_bytes)) {
    if (g_state.exists) {
        throw std::logic_error("only one terminal can be driven at a time");
    }
    g_state.exists = true;
    g_state.armed = 0;
    g_state.event_fd = event_fd;
    g_state.installed.fill(false);

    stack_t stack{};
    stack.ss_sp = m_alternate_stack.get();
    stack.ss_size = alternate_stack_bytes;
    ::sigaltstack(&stack, &g_state.previous_stack);

    for (int sig : handled_signals) {
        install(sig);
    }
    if (!g_state.exit_hook_registered) {
        g_state.exit_hook_registered = std::atexit(restore_at_exit) == 0;
    }
}

TerminalSignals::~TerminalSignals() {
    g_state.armed = 0;
    for (int sig : handled_signals) {
        const auto i = static_cast<std::size_t>(sig);
        if (g_state.installed[i]) {
            ::sigaction(sig, &g_state.previous[i], nullptr);
            g_state.installed[i] = false;
        }
    }
    stack_t previous = g_state.previous_stack;
    previous.ss_flags &= SS_DISABLE;
    ::sigaltstack(&previous, nullptr);
    g_state.event_fd = -1;
    g_state.exists = false;
}

void TerminalSignals::arm(const RestoreData& data) {
    with_signals_blocked([&] {
        g_state.data = data;
        g_state.data.leave = {};
        g_state.data.enter = {};
        copy_sequence(data.leave, g_state.leave);
        copy_sequence(data.enter, g_state.enter);
        g_state.armed = 1;
    });
}

void TerminalSignals::update_leave(std::string_view leave) {
    with_signals_blocked([&] { copy_sequence(leave, g_state.leave); });
}

void TerminalSignals::disarm() {
    with_signals_blocked([] { g_state.armed = 0; });
}

}  // namespace kadrix::platform
