// Print runs appended to a file, the PC's default printer. Each run is
// flushed to the disk when it ends.
#pragma once

#include "platform/private/host_side.h"

#include <chrono>
#include <filesystem>

#include "platform/printer/private/print_destination.h"

namespace kadrix::platform {

// Missing folders on the way to the file are created. The file is opened
// never through a symbolic link and only when it is a regular file: a
// link, a FIFO, a device or a directory under the name is a device fault
// that says so. Failures: a full disk, quota or file-size limit is
// out_of_paper (27), anything else device_fault (25).
class FileDestination : public PrintDestination {
public:
    FileDestination(std::filesystem::path file, std::chrono::milliseconds timeout)
        : m_file(std::move(file)), m_timeout(timeout) {}
    std::unique_ptr<PrintJob> start_job() override;

private:
    std::filesystem::path m_file;
    std::chrono::milliseconds m_timeout;
};

}  // namespace kadrix::platform
