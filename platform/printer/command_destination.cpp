/*
 * Feeds a print job to a spooler command through a pipe. Starting a job launches the child with
 * the pipe's read end as its input, each write pushes bytes into the write end, and finish closes
 * that end and waits for the exit status. A failed start, write or finish comes out as a
 * PrinterFault.
 */
#include "platform/printer/command_destination.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

#include "platform/printer/child_process.h"
#include "platform/printer/fd_writer.h"
#include "platform/unique_fd.h"

namespace kadrix::platform {

namespace {

class CommandJob : public PrintJob {
public:
    CommandJob(const std::vector<std::string>& words, std::chrono::milliseconds timeout)
        : m_name(words.front()), m_timeout(timeout) {
        int ends[2];
        // O_CLOEXEC keeps the write end from the child, which would otherwise hold its own input
        // open and not see the end of the job.
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            throw PrinterFault{FailureCode::device_fault,
                               std::string("pipe: ") + std::strerror(errno)};
        }
        // Closed when the constructor ends: were the read end still open here, a write after the
        // child quit could not fail with EPIPE.
        UniqueFd read_end{ends[0]};
        m_input.reset(ends[1]);
        ::fcntl(m_input.get(), F_SETFL, O_NONBLOCK);
        try {
            m_child.emplace(words, read_end.get());
        } catch (const std::system_error& e) {
            throw PrinterFault{FailureCode::device_fault,
                               "cannot start " + m_name + ": " + e.code().message()};
        }
    }

    void write(std::string_view bytes) override {
        const WriteResult r = write_all(m_input.get(), bytes, m_timeout);
        if (r.outcome == WriteOutcome::done) {
            return;
        }
        // Killed before the fault is thrown, so the command cannot take the partial job as a
        // complete one.
        m_child->kill();
        if (r.outcome == WriteOutcome::timed_out) {
            throw PrinterFault{FailureCode::device_timeout, m_name + " takes no input"};
        }
        throw PrinterFault{FailureCode::device_fault,
                           m_name + ": " + std::strerror(r.error)};  // EPIPE: it quit early
    }

    void finish() override {
        m_input.reset();  // the end of the job
        switch (m_child->wait(m_timeout)) {
        case ChildExit::success:
            return;
        case ChildExit::timed_out:
            throw PrinterFault{FailureCode::device_timeout, m_name + " does not finish"};
        case ChildExit::failure:
            throw PrinterFault{FailureCode::device_fault, m_name + " failed"};
        }
    }

private:
    std::string m_name;
    std::chrono::milliseconds m_timeout;
    UniqueFd m_input;  // declared before m_child: closed after the child is stopped
    std::optional<ChildProcess> m_child;
};

}  // namespace

std::unique_ptr<PrintJob> CommandDestination::start_job() {
    // Checked here because CommandJob takes words.front(), which is undefined for an empty list.
    if (m_words.empty()) {
        throw PrinterFault{FailureCode::device_fault, "no printer command"};
    }
    return std::make_unique<CommandJob>(m_words, m_timeout);
}

}  // namespace kadrix::platform
