/*
 * Appends one line of tab-separated fields to a log file for each entry: local time, destination,
 * status and message. Logging is best effort: an empty path turns it off, and a failure to open or
 * write the file is passed over without a word to the caller.
 */
#include "platform/printer/private/printer_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <system_error>

namespace kadrix::platform {

namespace {

namespace fs = std::filesystem;

// Tabs and line ends become spaces like other control characters, so a text can neither add a
// column nor split the line. The cast matters where char is signed: bytes from 0x80 up would count
// as below 0x20.
std::string field(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            c = ' ';
        }
    }
    return out;
}

// 2024-01-02T14:30:05+01:00
std::string local_time(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    std::array<char, 40> text{};
    std::size_t n = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &local);
    const long offset_min = local.tm_gmtoff / 60;
    // Sign and digits are made apart: an offset of -210 minutes gives 3 and 30, written as
    // "-03:30".
    const long hours = std::labs(offset_min) / 60;
    const long minutes = std::labs(offset_min) % 60;
    std::string out(text.data(), n);
    out += offset_min < 0 ? '-' : '+';
    out += static_cast<char>('0' + hours / 10);
    out += static_cast<char>('0' + hours % 10);
    out += ':';
    out += static_cast<char>('0' + minutes / 10);
    out += static_cast<char>('0' + minutes % 10);
    return out;
}

}  // namespace

std::string printer_log_line(std::time_t when, const PrinterLogEntry& entry) {
    return local_time(when) + '\t' + field(entry.destination) + '\t' + field(entry.status) + '\t' +
           field(entry.message);
}

void PrinterLog::add(const PrinterLogEntry& entry) const noexcept {
    if (m_file.empty()) {
        return;
    }
    try {
        // The result is not looked at: if the folder is missing after this, open() fails and add()
        // returns.
        std::error_code ec;
        fs::create_directories(m_file.parent_path(), ec);
        // Non-blocking: a FIFO put there with nobody reading fails at once.
        const int fd =
            ::open(m_file.c_str(),
                   O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
        if (fd < 0) {
            return;
        }
        const std::string line = printer_log_line(std::time(nullptr), entry) + '\n';
        // One write: lines of two programs never mix.
        [[maybe_unused]] const ssize_t n = ::write(fd, line.data(), line.size());
        ::close(fd);
    } catch (...) {
        // No memory for the line: the run's failure is reported all the same.
    }
}

}  // namespace kadrix::platform
