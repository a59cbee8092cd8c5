#include "platform/printer/private/printer_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "platform/files/private/path_output.h"
#include "platform/private/unique_fd.h"

namespace kadrix::platform {

namespace {

namespace fs = std::filesystem;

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

fs::path older_generation(const fs::path& log) {
    fs::path older = log;
    older += ".1";
    return older;
}

// The log opened to append `line_bytes` more: when they would take it past
// the cap, it is first renamed over the older generation and a new log of
// the same mode begun. Nothing when it cannot be turned over, so that the
// log stays within its cap. Throws Failure for a log that cannot be opened.
UniqueFd open_for_line(const fs::path& log, std::size_t line_bytes) {
    UniqueFd fd = open_appended_file(log, 0600);
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) {
        return {};
    }
    if (static_cast<std::uintmax_t>(opened.st_size) + line_bytes <= printer_log_cap_bytes) {
        return fd;
    }
    // Only the file opened is renamed: another program may have turned the
    // log over since, and its new log stays.
    struct stat named {};
    if (::lstat(log.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino &&
        ::rename(log.c_str(), older_generation(log).c_str()) != 0) {
        return {};
    }
    return open_appended_file(log, opened.st_mode & 0777);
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
        std::error_code ec;
        fs::create_directories(m_file.parent_path(), ec);
        const std::string line = printer_log_line(std::time(nullptr), entry) + '\n';
        const UniqueFd fd = open_for_line(m_file, line.size());
        // One write: lines of two programs never mix.
        if (fd.valid() && ::write(fd.get(), line.data(), line.size()) > 0) {
            ::fsync(fd.get());
        }
    } catch (...) {
        // A log that cannot be opened (a link or a FIFO under its name, a
        // folder that cannot be made), or no memory for the line: the run's
        // failure is reported all the same.
    }
}

}  // namespace kadrix::platform
