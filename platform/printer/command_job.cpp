/*
 * Prints by piping a job's bytes into the standard input of a spawned command. The constructor
 * makes the pipe and starts the child, write() feeds it under a timeout, and finish() closes the
 * pipe and judges the exit status. Failures reach the caller as a PrinterFault; after a failed
 * write the child has already been killed.
 */
#include "platform/printer/private/command_job.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/printer/private/fd_writer.h"

namespace kadrix::platform {

FailureCode any_failure_is_a_fault(int /*status*/) {
    return FailureCode::device_fault;
}

CommandJob::CommandJob(const std::vector<std::string>& words, std::chrono::milliseconds timeout,
                       int output_fd, ExitMeaning meaning)
    : m_name(words.front()), m_timeout(timeout), m_meaning(meaning) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw PrinterFault{FailureCode::device_fault, std::string("pipe: ") + std::strerror(errno)};
    }
    // Closed when the constructor ends: with no read end left in this process, writing after the
    // command quits fails with EPIPE.
    UniqueFd read_end{ends[0]};
    // Only the write end becomes non-blocking, so write_all() can time out while the child's reads
    // still block normally.
    m_input.reset(ends[1]);
    ::fcntl(m_input.get(), F_SETFL, O_NONBLOCK);
    try {
        m_child.emplace(words, read_end.get(), output_fd);
    } catch (const std::system_error& e) {
        throw PrinterFault{FailureCode::device_fault,
                           "cannot start " + m_name + ": " + e.code().message()};
    }
}

void CommandJob::write(std::string_view bytes) {
    const WriteResult r = write_all(m_input.get(), bytes, m_timeout);
    if (r.outcome == WriteOutcome::done) {
        return;
    }
    m_child->kill();
    if (r.outcome == WriteOutcome::timed_out) {
        throw PrinterFault{FailureCode::device_timeout, m_name + " takes no input"};
    }
    throw PrinterFault{FailureCode::device_fault,
                       m_name + ": " + std::strerror(r.error)};  // EPIPE: it quit early
}

void CommandJob::finish() {
    // Must come before the wait, since a command that reads to the end of its input would not exit
    // otherwise.
    m_input.reset();  // the end of the job
    switch (m_child->wait(m_timeout)) {
        case ChildExit::success:
            return;
        case ChildExit::timed_out:
            throw PrinterFault{FailureCode::device_timeout, m_name + " does not finish"};
        case ChildExit::failure:
            break;
    }
    const int status = m_child->exit_status();
    throw PrinterFault{
        m_meaning(status),
        m_name + " failed" + (status >= 0 ? " with status " + std::to_string(status) : "")};
}

}  // namespace kadrix::platform
