/*
 * Starts a command with posix_spawnp and sees to it that the child is reaped. The constructor sets
 * up descriptors, signals and the process group through SpawnSetup, then opens a pidfd on the
 * child. wait() watches that pidfd, or looks with waitid where there is none, and then either
 * reaps the child for its exit status or kills it. Both ways end in reap(), which sets m_reaped so
 * that later calls leave the pid alone.
 */
#include "platform/printer/private/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace kadrix::platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// posix_spawn's attribute and file-action objects, released on every path.
struct SpawnSetup {
    posix_spawnattr_t attr{};
    posix_spawn_file_actions_t actions{};

    SpawnSetup(int stdin_fd, int stdout_fd) {
        posix_spawnattr_init(&attr);
        posix_spawn_file_actions_init(&actions);
        // Own process group, so a timeout kills whatever the command started.
        posix_spawnattr_setpgroup(&attr, 0);
        // The child would inherit the caller's blocked signals, and an ignored SIGPIPE would
        // survive exec. An empty mask and the default SIGPIPE action let a broken pipe end the
        // command as usual.
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr, &none);
        sigset_t pipe_default;
        sigemptyset(&pipe_default);
        sigaddset(&pipe_default, SIGPIPE);
        posix_spawnattr_setsigdefault(&attr, &pipe_default);
        posix_spawnattr_setflags(
            &attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        posix_spawn_file_actions_adddup2(&actions, stdin_fd, STDIN_FILENO);
        if (stdout_fd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, stdout_fd, STDOUT_FILENO);
        }
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // File actions run in order, so standard error must already be /dev/null before it is
        // copied to standard output.
        if (stdout_fd < 0) {
            posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
        }
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

int open_pidfd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

// Never negative, because poll() takes a negative timeout as waiting forever: 5 ms past the
// deadline gives 0.
int remaining_ms(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& words, int stdin_fd, int stdout_fd) {
    if (words.empty()) {
        throw std::system_error(ENOENT, std::generic_category(), "empty command");
    }
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (const auto& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    SpawnSetup setup(stdin_fd, stdout_fd);
    // posix_spawnp returns the error number instead of setting errno.
    const int error =
        ::posix_spawnp(&m_pid, argv[0], &setup.actions, &setup.attr, argv.data(), environ);
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), words[0]);
    }
    m_pidfd.reset(open_pidfd(m_pid));
}

ChildProcess::~ChildProcess() {
    if (!m_reaped) {
        kill();
    }
}

ChildExit ChildProcess::wait(milliseconds timeout) {
    if (!wait_for_exit(timeout)) {
        kill();
        return ChildExit::timed_out;
    }
    const int status = reap();
    // An exit status of 3 is kept as 3; death by a signal becomes -1.
    m_exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m_exit_status == 0 ? ChildExit::success : ChildExit::failure;
}

void ChildProcess::kill() {
    // Once the child is reaped, its pid may belong to another process, so no signal may be sent.
    if (m_reaped) {
        return;
    }
    ::kill(-m_pid, SIGKILL);
    ::kill(m_pid, SIGKILL);  // in case it left its group
    reap();
}

// True once the child has exited (it is not reaped yet).
bool ChildProcess::wait_for_exit(milliseconds timeout) {
    // Fixed once, so a poll interrupted by a signal resumes with only the time left.
    const auto deadline = Clock::now() + timeout;
    if (m_pidfd.valid()) {
        for (;;) {
            pollfd p{m_pidfd.get(), POLLIN, 0};
            const int n = ::poll(&p, 1, remaining_ms(deadline));
            if (n > 0) {
                return true;
            }
            if (n == 0 || errno != EINTR) {
                return false;
            }
        }
    }
    // No pidfd (an old kernel): look every 10 ms.
    for (;;) {
        siginfo_t info{};
        // WNOWAIT leaves the exited child for reap() to collect. With WNOHANG the call also
        // returns 0 while the child still runs, leaving si_pid 0, hence the pid check.
        if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == m_pid) {
            return true;
        }
        if (remaining_ms(deadline) == 0) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds{std::min(10, remaining_ms(deadline))});
    }
}

int ChildProcess::reap() {
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_reaped = true;
    m_pidfd.reset();
    return status;
}

}  // namespace kadrix::platform
