/*
 * Writes each print run straight to a device opened for that run alone. start_job() opens it
 * without blocking and hands the descriptor to a DeviceJob, whose write() and finish() give up
 * when the device makes no progress within the timeout. Stalls and errors then pass through
 * stalled() and failed(), which may ask the driver about paper to choose the failure code.
 */
#include "platform/printer/private/device_destination.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/printer/private/fd_writer.h"
#include "platform/private/unique_fd.h"

namespace kadrix::platform {

namespace {

bool is_char_device(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
}

// The printer's own status, where its driver reports one (lp, usblp).
bool reports_paper_out(int fd) {
    int status = 0;
    return is_char_device(fd) && ::ioctl(fd, LPGETSTATUS, &status) == 0 &&
           (status & LP_POUTPA) != 0;
}

// A device that is absent or held by another program counts as not answering, the same code as a
// stall; a refused permission, for example, falls through to device_fault.
FailureCode code_for_open_error(int error) {
    switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
        case EBUSY:
            return FailureCode::device_timeout;
        case ENOSPC:
            return FailureCode::out_of_paper;
        default:
            return FailureCode::device_fault;
    }
}

class DeviceJob : public PrintJob {
public:
    DeviceJob(UniqueFd fd, std::string name, std::chrono::milliseconds timeout)
        : m_fd(std::move(fd)), m_name(std::move(name)), m_timeout(timeout) {}

    void write(std::string_view bytes) override {
        // The timeout restarts whenever the device accepts some bytes, so a long run on a slow
        // printer does not fail while it still moves.
        const WriteResult r = write_all(m_fd.get(), bytes, m_timeout);
        if (r.outcome == WriteOutcome::timed_out) {
            throw stalled();
        }
        if (r.outcome == WriteOutcome::failed) {
            throw failed(r.error, "writing");
        }
    }

    void finish() override {
        // Room for more output is awaited before the close, and the close is checked because a
        // driver may report a late error only there.
        if (!wait_writable(m_fd.get(), m_timeout)) {
            throw stalled();
        }
        if (const int error = m_fd.close_checked(); error != 0) {
            throw failed(error, "closing");
        }
    }

private:
    PrinterFault stalled() const {
        if (reports_paper_out(m_fd.get())) {
            return PrinterFault{FailureCode::out_of_paper, m_name + ": out of paper"};
        }
        return PrinterFault{FailureCode::device_timeout, m_name + ": the printer does not answer"};
    }

    PrinterFault failed(int error, const char* doing) const {
        // ENOSPC means paper out by itself, while EIO needs the driver's status to confirm it.
        // That query needs an open descriptor, hence the valid() test for a failure while closing.
        const bool paper_out =
            error == ENOSPC || (error == EIO && m_fd.valid() && reports_paper_out(m_fd.get()));
        return PrinterFault{paper_out ? FailureCode::out_of_paper : FailureCode::device_fault,
                            std::string(doing) + " " + m_name + ": " + std::strerror(error)};
    }

    UniqueFd m_fd;
    std::string m_name;
    std::chrono::milliseconds m_timeout;
};

}  // namespace

std::unique_ptr<PrintJob> DeviceDestination::start_job() {
    // O_NONBLOCK makes a full device return EAGAIN, which the write timeout relies on; O_NOCTTY
    // keeps a serial port from becoming the controlling terminal.
    const int fd = ::open(m_device.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        throw PrinterFault{code_for_open_error(error),
                           "opening " + m_device.string() + ": " + std::strerror(error)};
    }
    if (is_char_device(fd)) {
        // Ask the lp drivers to report errors instead of waiting on them.
        ::ioctl(fd, LPABORT, 1);
    }
    return std::make_unique<DeviceJob>(UniqueFd{fd}, m_device.string(), m_timeout);
}

}  // namespace kadrix::platform
