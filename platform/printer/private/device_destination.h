// Print runs written to a printer device (/dev/usb/lp0, /dev/lp0, a serial
// port), opened afresh for every run.
#pragma once

#include "platform/private/host_side.h"

#include <chrono>
#include <filesystem>

#include "platform/printer/private/print_destination.h"

namespace kadrix::platform {

// Failures: a device that is missing, busy or does not take bytes within
// the timeout is device_timeout (24: switched off, unplugged, off line);
// paper out, as the Linux lp and usblp drivers report it (ENOSPC, or the
// paper-out bit of LPGETSTATUS after an error or a stall), is out_of_paper
// (27); any other error is device_fault (25). A run ends once the device
// has taken its last bytes.
class DeviceDestination : public PrintDestination {
public:
    DeviceDestination(std::filesystem::path device, std::chrono::milliseconds timeout)
        : m_device(std::move(device)), m_timeout(timeout) {}
    std::unique_ptr<PrintJob> start_job() override;

private:
    std::filesystem::path m_device;
    std::chrono::milliseconds m_timeout;
};

}  // namespace kadrix::platform
