// The printer log: one line for each print run that failed, so that the
// operator (or whoever looks after the PC) can read later why the labels did
// not go out. $XDG_STATE_HOME/kadrix/printer.log, else
// ~/.local/state/kadrix/printer.log.
#pragma once

#include "platform/private/host_side.h"

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace kadrix::platform {

// One failed run. Fields hold no tab and no line end.
struct PrinterLogEntry {
    std::string destination;  // as the settings name it: "command kadrix-lp LABELS"
    std::string status;       // "exit 4", "signal 9", "timed out", "device fault", ...
    std::string message;      // the first line of what went wrong
};

// The line as it is written, without its line end: the local time in ISO
// 8601 with its offset from UTC, the destination, the status and the
// message, separated by tabs; tabs and control characters inside a field
// become blanks.
std::string printer_log_line(std::time_t when, const PrinterLogEntry& entry);

class PrinterLog {
public:
    // An empty path keeps no log.
    explicit PrinterLog(std::filesystem::path file) : m_file(std::move(file)) {}

    // Appends the entry's line at the current time, making the folders it
    // needs. Never throws and never waits: a log that cannot be written is
    // left unwritten, and the print run fails or succeeds as it would.
    void add(const PrinterLogEntry& entry) const noexcept;

    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
};

}  // namespace kadrix::platform
