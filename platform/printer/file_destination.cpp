/*
 * Sends print runs to a file path by appending their bytes, so that runs follow one another in the
 * same file. start_job() makes missing folders, opens the path and hands the descriptor to a
 * FileJob; write() feeds it, and finish() syncs and closes it. Failures of these steps are thrown
 * as PrinterFault.
 */
#include "platform/printer/private/file_destination.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/printer/private/fd_writer.h"
#include "platform/private/unique_fd.h"

namespace kadrix::platform {

namespace {

PrinterFault file_fault(int error, const std::string& what) {
    // A full disk or a used-up quota counts as the printer being out of paper; other errors are a
    // device fault.
    const bool full = error == ENOSPC || error == EDQUOT;
    return PrinterFault{full ? FailureCode::out_of_paper : FailureCode::device_fault,
                        what + ": " + std::strerror(error)};
}

class FileJob : public PrintJob {
public:
    FileJob(UniqueFd fd, std::string name, std::chrono::milliseconds timeout)
        : m_fd(std::move(fd)), m_name(std::move(name)), m_timeout(timeout) {}

    void write(std::string_view bytes) override {
        const WriteResult r = write_all(m_fd.get(), bytes, m_timeout);
        if (r.outcome == WriteOutcome::timed_out) {
            throw PrinterFault{FailureCode::device_timeout, m_name + ": no progress"};
        }
        if (r.outcome == WriteOutcome::failed) {
            throw file_fault(r.error, "writing " + m_name);
        }
    }

    void finish() override {
        // Files that cannot be synced (a pipe, a terminal) are fine as they are.
        if (::fsync(m_fd.get()) != 0 && errno != EINVAL && errno != EROFS) {
            throw file_fault(errno, "flushing " + m_name);
        }
        // Some file systems report a failed write only at close, so the close is checked as well.
        if (const int error = m_fd.close_checked(); error != 0) {
            throw file_fault(error, "closing " + m_name);
        }
    }

private:
    UniqueFd m_fd;
    std::string m_name;
    std::chrono::milliseconds m_timeout;
};

}  // namespace

std::unique_ptr<PrintJob> FileDestination::start_job() {
    std::error_code ec;
    if (m_file.has_parent_path()) {
        std::filesystem::create_directories(m_file.parent_path(), ec);
        if (ec) {
            throw file_fault(ec.value(), "creating the folder of " + m_file.string());
        }
    }
    // O_APPEND keeps what earlier runs wrote, O_NOCTTY stops a terminal from becoming the
    // controlling one, and O_NONBLOCK keeps open() from waiting for a pipe's reader: with none it
    // fails at once with ENXIO, a device_fault here.
    const int fd = ::open(m_file.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) {
        throw file_fault(errno, "opening " + m_file.string());
    }
    return std::make_unique<FileJob>(UniqueFd{fd}, m_file.string(), m_timeout);
}

}  // namespace kadrix::platform
