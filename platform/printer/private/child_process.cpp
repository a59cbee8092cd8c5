#include "platform/printer/private/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "platform/printer/private/draining_poll.h"
#include "platform/printer/private/error_output.h"
#include "platform/printer/private/spooler_groups.h"

extern char** environ;

namespace kadrix::platform {

namespace {

using Clock = PollClock;
using std::chrono::milliseconds;

// What the child needs between fork and exec, all prepared before the fork:
// the child may only make async-signal-safe calls.
struct ChildSetup {
    const char* path = nullptr;
    char* const* argv = nullptr;
    pid_t parent = -1;
    int stdin_fd = -1;
    int stdout_fd = -1;
    int stderr_fd = -1;
    int report_fd = -1;  // the exec's errno goes here when it fails
};

bool executable_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The file `name` names, looked up on PATH as the shell does when it has no
// slash. Throws std::system_error (ENOENT) when it is nowhere.
std::string resolve(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        std::string candidate =
            (folder.empty() ? std::string(".") : std::string(folder)) + "/" + name;
        if (executable_file(candidate)) {
            return candidate;
        }
        if (colon == std::string_view::npos) {
            break;
        }
        folders.remove_prefix(colon + 1);
    }
    throw std::system_error(ENOENT, std::generic_category(), name);
}

// Every signal the program catches takes its default action again, SIGPIPE
// too (the command must see a reader that went away); an ignored one stays
// ignored, as exec would keep it.
void default_signals() {
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction current {};
        if (::sigaction(sig, nullptr, &current) != 0) {
            continue;
        }
        const bool ignored = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
        if (!ignored || sig == SIGPIPE) {
            struct sigaction dfl {};
            dfl.sa_handler = SIG_DFL;
            ::sigaction(sig, &dfl, nullptr);
        }
    }
}

[[noreturn]] void run_child(const ChildSetup& s) {
    // Its own process group, so a timeout kills whatever the command starts;
    // and it dies with the program, however the program ends. The parent may
    // have died before the death signal was asked for.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != s.parent) {
        ::_exit(127);
    }
    default_signals();
    const int null_fd = ::open("/dev/null", O_RDWR);
    ::dup2(s.stdin_fd, STDIN_FILENO);
    ::dup2(s.stdout_fd >= 0 ? s.stdout_fd : null_fd, STDOUT_FILENO);
    ::dup2(s.stderr_fd >= 0 ? s.stderr_fd : null_fd, STDERR_FILENO);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(s.path, s.argv, environ);
    const int error = errno;
    [[maybe_unused]] const ssize_t n = ::write(s.report_fd, &error, sizeof error);
    ::_exit(127);
}

// The errno of a failed exec, read from the report pipe; 0 once the exec
// closed it.
int exec_error(int report_fd) {
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(report_fd, &error, sizeof error);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return n == static_cast<ssize_t>(sizeof error) ? error : 0;
    }
}

int open_pidfd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& words, int stdin_fd, int stdout_fd,
                           int stderr_fd) {
    if (words.empty()) {
        throw std::system_error(ENOENT, std::generic_category(), "empty command");
    }
    const std::string path = resolve(words[0]);
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (const auto& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe");
    }
    const UniqueFd report_read{report[0]};
    UniqueFd report_write{report[1]};
    const ChildSetup setup{path.c_str(), argv.data(), ::getpid(), stdin_fd,
                           stdout_fd,    stderr_fd,   report[1]};
    // No handler of ours may run in the child before its signals are reset.
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &old);
    m_pid = ::fork();
    if (m_pid == 0) {
        run_child(setup);
    }
    const int fork_error = errno;
    if (m_pid > 0) {
        ::setpgid(m_pid, m_pid);  // before anyone may signal the group
        note_spooler_group(m_pid);
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (m_pid < 0) {
        throw std::system_error(fork_error, std::generic_category(), words[0]);
    }
    report_write.reset();
    if (const int error = exec_error(report_read.get()); error != 0) {
        reap();
        throw std::system_error(error, std::generic_category(), words[0]);
    }
    m_pidfd.reset(open_pidfd(m_pid));
}

ChildProcess::~ChildProcess() {
    if (!m_reaped) {
        kill();
    }
}

ChildExit ChildProcess::wait(milliseconds timeout, ErrorOutput* errors) {
    if (!wait_for_exit(timeout, errors)) {
        kill();
        return ChildExit::timed_out;
    }
    const int status = reap();
    if (errors != nullptr) {
        errors->drain();  // what it wrote just before it ended
    }
    m_exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_exit_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return m_exit_status == 0 ? ChildExit::success : ChildExit::failure;
}

void ChildProcess::kill() {
    if (m_reaped) {
        return;
    }
    ::kill(-m_pid, SIGKILL);
    ::kill(m_pid, SIGKILL);  // in case it left its group
    reap();
}

// True once the child has exited (it is not reaped yet). Its standard error
// is read meanwhile, so that it never blocks on a full pipe.
bool ChildProcess::wait_for_exit(milliseconds timeout, ErrorOutput* errors) {
    const auto deadline = Clock::now() + timeout;
    if (m_pidfd.valid()) {
        return poll_while_draining(m_pidfd.get(), POLLIN, deadline, errors) == PollOutcome::ready;
    }
    // No pidfd (an old kernel): look every 10 ms.
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == m_pid) {
            return true;
        }
        if (remaining_ms(deadline) == 0) {
            return false;
        }
        poll_while_draining(-1, 0, std::min(deadline, Clock::now() + milliseconds{10}), errors);
    }
}

int ChildProcess::reap() {
    // Forgotten while its leader is still a zombie, so no handler can hit a
    // group whose number is used again.
    forget_spooler_group(m_pid);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_reaped = true;
    m_pidfd.reset();
    return status;
}

}  // namespace kadrix::platform
