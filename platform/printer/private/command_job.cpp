/*
 * Feeds one print run to a child command through a pipe and turns what goes wrong into a
 * PrinterFault. The constructor starts the child, write() pushes bytes under a stall timeout, and
 * finish() ends the input and waits for the exit. Both also read the command's standard error
 * meanwhile, so that fail() can prefer the command's own words to the general message.
 */
#include "platform/printer/private/command_job.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/printer/private/fd_writer.h"

namespace kadrix::platform {

namespace {

// How long a command that stopped reading the run has to end by itself.
constexpr std::chrono::milliseconds quit_grace{1000};

// How a command that did not exit with 0 ended, for the printer log.
std::string ending_of(const ChildProcess& child) {
    if (child.exit_signal() != 0) {
        return "signal " + std::to_string(child.exit_signal());
    }
    return "exit " + std::to_string(child.exit_status());
}

}  // namespace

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
    // This copy closes when the constructor ends. Were it kept open, a command that quit would
    // leave a reader behind, and writes would stall instead of failing with EPIPE.
    UniqueFd read_end{ends[0]};
    // Only this end becomes non-blocking, which lets write_all() time out; the command's standard
    // input still blocks.
    m_input.reset(ends[1]);
    ::fcntl(m_input.get(), F_SETFL, O_NONBLOCK);
    try {
        m_child.emplace(words, read_end.get(), output_fd, m_errors.command_end());
    } catch (const std::system_error& e) {
        throw PrinterFault{FailureCode::device_fault,
                           "cannot start " + m_name + ": " + e.code().message(), "not started"};
    }
    m_errors.close_command_end();
}

void CommandJob::write(std::string_view bytes) {
    const WriteResult r = write_all(m_input.get(), bytes, m_timeout, &m_errors);
    if (r.outcome == WriteOutcome::done) {
        return;
    }
    if (r.outcome == WriteOutcome::timed_out) {
        m_child->kill();
        fail(FailureCode::device_timeout, m_name + " takes no input", "timed out");
    }
    // EPIPE: it quit early. A moment for it to end, so that its status and
    // message say why.
    const std::string words = m_name + ": " + std::strerror(r.error);
    // With a timeout of 10 s the wait is 1 s, with 300 ms it is 300 ms. Even an exit status of 0
    // is a fault here, since the run was not read to its end.
    const ChildExit exit = m_child->wait(std::min(m_timeout, quit_grace), &m_errors);
    fail(FailureCode::device_fault, words,
         exit == ChildExit::timed_out ? "quit reading" : ending_of(*m_child));
}

void CommandJob::finish() {
    // Must come before the wait: a command that reads to the end of its input would otherwise
    // never exit.
    m_input.reset();  // the end of the job
    switch (m_child->wait(m_timeout, &m_errors)) {
        case ChildExit::success:
            return;
        case ChildExit::timed_out:
            fail(FailureCode::device_timeout, m_name + " does not finish", "timed out");
        case ChildExit::failure:
            break;
    }
    // After a signal this is -1, so the message leaves the number out and ending_of() names the
    // signal instead.
    const int status = m_child->exit_status();
    fail(m_meaning(status),
         m_name + " failed" + (status >= 0 ? " with status " + std::to_string(status) : ""),
         ending_of(*m_child));
}

void CommandJob::fail(FailureCode code, const std::string& words, std::string status) {
    m_errors.drain();
    const std::string message = m_errors.first_line();
    throw PrinterFault{code, message.empty() ? words : message, std::move(status)};
}

}  // namespace kadrix::platform
