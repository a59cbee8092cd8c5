#include "platform/printer/private/file_destination.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/failure_words.h"
#include "platform/files/private/host_error.h"
#include "platform/files/private/path_output.h"
#include "platform/printer/private/fd_writer.h"
#include "platform/private/unique_fd.h"

namespace kadrix::platform {

namespace {

PrinterFault file_fault(int error, const std::string& what) {
    // A full disk, a quota or the file-size limit (EFBIG) are out of paper.
    const bool full = failure_for_errno(error) == FailureCode::disk_full;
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
    try {
        // Never through a symbolic link, and only a regular file: a FIFO or
        // a device under the name is refused, not waited on.
        UniqueFd fd = open_appended_file(m_file, 0666);
        return std::make_unique<FileJob>(std::move(fd), m_file.string(), m_timeout);
    } catch (const OutputRefused& refused) {
        throw PrinterFault{FailureCode::device_fault, m_file.string() + " " + refused.what()};
    } catch (const Failure& failure) {
        const bool full = failure.code() == FailureCode::disk_full;
        throw PrinterFault{full ? FailureCode::out_of_paper : FailureCode::device_fault,
                           m_file.string() + " " + failure_words(failure.code())};
    }
}

}  // namespace kadrix::platform
