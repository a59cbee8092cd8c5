// Print runs appended to a file, the PC's default printer. Each run is
// flushed to the disk when it ends.
#pragma once

#include "platform/private/host_side.h"

#include <chrono>
#include <filesystem>

#include "platform/printer/private/print_destination.h"

namespace kadrix::platform {

// Missing folders on the way to the file are created. Failures: a full disk
// or quota is out_of_paper (27), anything else device_fault (25).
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
