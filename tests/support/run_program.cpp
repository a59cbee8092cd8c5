/*
 * Runs a child program with its output on two pipes, collects both, and reaps the child.
 * run_program forks and reads, while exec_child sets up the child's side and becomes the program.
 * One deadline covers the reading and the wait for the exit; a child still running then is killed.
 * find_program and words_of serve callers that look for an executable or search printed text.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace kadrix::test {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void exec_child(const std::vector<std::string>& argv,
                             const std::vector<std::string>& environment, int out, int err) {
    // The copies dup2 makes stay open across exec, while the close-on-exec pipe ends vanish.
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    for (const auto& setting : environment) {
        // Split at the first '=': "A=b=c" sets A to "b=c".
        const auto eq = setting.find('=');
        ::setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> args;
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

}  // namespace

ProgramResult run_program(const std::vector<std::string>& argv,
                          const std::vector<std::string>& environment,
                          std::chrono::milliseconds limit) {
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        exec_child(argv, environment, out[1], err[1]);
    }
    ::close(out[1]);
    ::close(err[1]);
    // The parent's write ends are closed by now, or the reads below would never see the end of the
    // output.
    ProgramResult result;
    // Both pipes are polled together: draining one first could hang on a child blocked by the
    // other being full.
    std::array<pollfd, 2> fds{{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}}};
    std::string* sinks[2] = {&result.out, &result.err};
    const auto deadline = Clock::now() + limit;
    int open_pipes = 2;
    while (open_pipes > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 ||
            ::poll(fds.data(), fds.size(), static_cast<int>(left.count())) <= 0) {
            break;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // A hang-up may come without POLLIN, so any event leads to a read; poll skips entries
            // whose fd is -1.
            if (fds[i].fd >= 0 && fds[i].revents != 0) {
                char buffer[65536];
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n <= 0) {
                    ::close(fds[i].fd);
                    fds[i].fd = -1;
                    --open_pipes;
                } else {
                    sinks[i]->append(buffer, static_cast<std::size_t>(n));
                }
            }
        }
    }
    for (auto& fd : fds) {
        if (fd.fd >= 0) {
            ::close(fd.fd);
        }
    }
    int status = 0;
    pid_t reaped = 0;
    // A child may close its output well before it exits.
    while ((reaped = ::waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
        ::usleep(5000);
    }
    if (reaped == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    // `reaped` stays 0 for a child killed here, so a timeout gives -1, as does death by a signal;
    // a failed exec gives 127.
    result.status = reaped == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(std::string(path != nullptr ? path : "/usr/bin:/bin") +
                              ":/usr/sbin:/sbin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const auto candidate = std::filesystem::path(folder) / name;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return {};
}

// Leading blanks vanish but a trailing one stays: "  a\n  b \n" becomes "a b ".
std::string words_of(const std::string& text) {
    std::string words;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank) {
            words += c;
        } else if (!words.empty() && words.back() != ' ') {
            words += ' ';
        }
    }
    return words;
}

}  // namespace kadrix::test
