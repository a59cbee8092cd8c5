// A spooler command or filter run without a shell: its own process group,
// standard input from a given descriptor, standard output to another one or
// to /dev/null, standard error to a given descriptor or to /dev/null.
#pragma once

#include "platform/private/host_side.h"

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/private/unique_fd.h"

namespace kadrix::platform {

class ErrorOutput;

enum class ChildExit { success, failure, timed_out };

// Never outlives its object, nor the program: a child not yet reaped is
// killed (with its whole process group) and reaped when the object goes;
// while it runs its group is noted for the fatal-signal handlers and exit()
// (spooler_groups.h), and the child gets SIGKILL when this process dies,
// even by SIGKILL (the parent-death signal).
class ChildProcess {
public:
    // Starts words[0], looked up on PATH, with words[1..] as its arguments.
    // Nothing in the words is interpreted. Its output goes to `stdout_fd`,
    // or nowhere when that is -1; its standard error to `stderr_fd`, or
    // nowhere. Throws std::system_error when the program cannot be started
    // (not found, not executable).
    ChildProcess(const std::vector<std::string>& words, int stdin_fd, int stdout_fd = -1,
                 int stderr_fd = -1);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits for the child to exit: success for exit status 0, failure for
    // any other status or a signal. After `timeout` the child is killed and
    // reaped, and the result is timed_out. Meanwhile `errors` (when given)
    // is read whenever the child writes to it.
    ChildExit wait(std::chrono::milliseconds timeout, ErrorOutput* errors = nullptr);
    // The exit status wait() found; -1 before, and for a child killed by a
    // signal or after a timeout.
    int exit_status() const { return m_exit_status; }
    // The signal that ended the child as wait() found it; 0 when it exited,
    // and after a timeout (the kill was ours).
    int exit_signal() const { return m_exit_signal; }

    // Kills the child's process group and reaps the child.
    void kill();

    pid_t pid() const { return m_pid; }

private:
    bool wait_for_exit(std::chrono::milliseconds timeout, ErrorOutput* errors);
    int reap();

    pid_t m_pid = -1;
    UniqueFd m_pidfd;  // readable when the child has exited
    bool m_reaped = false;
    int m_exit_status = -1;
    int m_exit_signal = 0;
};

}  // namespace kadrix::platform
