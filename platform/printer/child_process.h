// A spooler command run without a shell: its own process group, standard
// input from a given descriptor, standard output and error to /dev/null.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

namespace kadrix::platform {

enum class ChildExit { success, failure, timed_out };

// Never outlives its object: a child not yet reaped is killed (with its
// whole process group) and reaped when the object goes.
class ChildProcess {
public:
    // Starts words[0], looked up on PATH, with words[1..] as its arguments.
    // Nothing in the words is interpreted. Throws std::system_error when
    // the program cannot be started (not found, not executable).
    ChildProcess(const std::vector<std::string>& words, int stdin_fd);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits for the child to exit: success for exit status 0, failure for
    // any other status or a signal. After `timeout` the child is killed and
    // reaped, and the result is timed_out.
    ChildExit wait(std::chrono::milliseconds timeout);

    // Kills the child's process group and reaps the child.
    void kill();

    pid_t pid() const { return m_pid; }

private:
    bool wait_for_exit(std::chrono::milliseconds timeout);
    int reap();

    pid_t m_pid = -1;
    UniqueFd m_pidfd;  // readable when the child has exited
    bool m_reaped = false;
};

}  // namespace kadrix::platform
