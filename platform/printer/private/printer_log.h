// The printer log: one line for each print run that failed, so that the
// operator (or whoever looks after the PC) can read later why the labels did
// not go out. $XDG_STATE_HOME/kadrix/printer.log, else
// ~/.local/state/kadrix/printer.log; at most printer_log_cap_bytes, and the
// lines before them in printer.log.1.
#pragma once

#include "platform/private/host_side.h"

#include <cstdint>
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

// A line that would take the log past this first renames it over
// printer.log.1 (the one older generation kept) and begins a new log.
inline constexpr std::uintmax_t printer_log_cap_bytes = std::uintmax_t{1} << 20;

class PrinterLog {
public:
    // An empty path keeps no log.
    explicit PrinterLog(std::filesystem::path file) : m_file(std::move(file)) {}

    // Appends the entry's line at the current time, making the folders it
    // needs, and flushes it to the disk. A new log is made with mode 0600; an
    // existing log keeps its mode, also into the new log when it is turned
    // over. Never through a symbolic link, never to anything but a regular
    // file. Never throws and never waits: a log that cannot be written is
    // left unwritten, and the print run fails or succeeds as it would.
    void add(const PrinterLogEntry& entry) const noexcept;

    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
};

}  // namespace kadrix::platform
