// forkpty(); the child only makes async-signal-safe calls before execve.
#include "web/pty_process.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kadrix::web {

namespace {

// Starts a program on a new pseudo-terminal and later signals its process group by pid.
// start_on_pty builds the argument and environment arrays before the fork, the child resets what
// it inherited and executes the program, and the parent keeps the master end. The pointers made
// here borrow the strings, which must stay alive and unchanged until execve.
std::vector<char*> pointers_to(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

[[noreturn]] void run_child(const char* program, const char* folder, char* const* argv,
                            char* const* envp, unsigned umask_bits) {
    // A signal mask and ignored signals survive execve, so both are reset here; signal() merely
    // fails for SIGKILL and SIGSTOP.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig = 1; sig < NSIG; ++sig) {
        signal(sig, SIG_DFL);
    }
    umask(static_cast<mode_t>(umask_bits));
    close_range(3, ~0U, 0);
    // The folder changes before execve, so a relative `program` would be looked up from `folder`.
    if (chdir(folder) != 0) {
        _exit(127);
    }
    execve(program, argv, envp);
    // Reached only when execve fails; _exit skips the exit handlers and the unflushed stdio
    // buffers copied from the parent.
    _exit(127);
}

}  // namespace

PtyProcess start_on_pty(const std::filesystem::path& program, const std::filesystem::path& folder,
                        const std::vector<std::string>& environment, unsigned umask_bits) {
    std::vector<std::string> args = {"KADRIX"};
    std::vector<std::string> env = environment;
    std::vector<char*> argv = pointers_to(args);
    std::vector<char*> envp = pointers_to(env);
    const std::string program_path = program.string();
    const std::string folder_path = folder.string();

    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
        throw std::runtime_error(std::string("no pseudo-terminal for KADRIX: ") +
                                 std::strerror(errno));
    }
    if (pid == 0) {
        run_child(program_path.c_str(), folder_path.c_str(), argv.data(), envp.data(), umask_bits);
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    return PtyProcess{platform::UniqueFd(master), pid};
}

void hang_up(pid_t pid) {
    // forkpty makes the child a session leader, so its pid is also its group's number; a pid of 0
    // would signal the server's own group.
    if (pid > 0) {
        ::kill(-pid, SIGHUP);
    }
}

}  // namespace kadrix::web
