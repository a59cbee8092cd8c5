// Where the real printer's output goes, as the PC settings name it.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kadrix::platform {

enum class PrinterKind {
    file,     // appended to a file (the default)
    device,   // written to a device such as /dev/usb/lp0
    command,  // each print run is one job on a spooler command's standard input
};

struct PrinterSettings {
    PrinterKind kind = PrinterKind::file;
    std::filesystem::path path;        // file and device
    std::vector<std::string> command;  // command: the program and its arguments
    // How long the printer may make no progress (accept no byte, or a
    // command not exit) before the run fails with device_timeout.
    std::chrono::milliseconds timeout = std::chrono::seconds{10};
    friend bool operator==(const PrinterSettings&, const PrinterSettings&) = default;
};

}  // namespace kadrix::platform
