// stat, open without waiting, fstat, read to one byte past the bound.
#include "platform/files/private/read_host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/private/unique_fd.h"

namespace kadrix::platform {

namespace {

using Kind = HostReadRefusal::Kind;

HostReadRefusal refusal(Kind kind, std::size_t max_bytes, int error_number = 0) {
    return HostReadRefusal{kind, error_number, max_bytes};
}

// ENOTDIR counts as missing too: with a plain file named a, looking up a/b finds nothing to read,
// just as ENOENT does. Any other errno is kept in the refusal for words() to spell out.
HostReadRefusal host_refusal(int error_number, std::size_t max_bytes) {
    const bool missing = error_number == ENOENT || error_number == ENOTDIR;
    return refusal(missing ? Kind::missing : Kind::failed, max_bytes, error_number);
}

// Picks the largest unit that divides the size exactly, so the bound is never rounded: 1048576
// gives "1 MiB", 1536 gives "1536 bytes".
std::string size_words(std::size_t bytes) {
    constexpr std::size_t kib = 1024;
    if (bytes >= kib * kib && bytes % (kib * kib) == 0) {
        return std::to_string(bytes / (kib * kib)) + " MiB";
    }
    if (bytes >= kib && bytes % kib == 0) {
        return std::to_string(bytes / kib) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

// Up to one byte past the bound, so that a file that grew is seen to.
std::variant<std::string, HostReadRefusal> read_bounded(int fd, std::size_t size_now,
                                                        std::size_t max_bytes) {
    std::string text;
    // The size from fstat only saves reallocations; the loop reads to the end of the file,
    // whatever its size was then.
    text.reserve(size_now);
    std::array<char, 16384> block{};
    while (text.size() <= max_bytes) {
        // The loop condition keeps this at 1 or more, so a read of 0 does mean end of file. With a
        // bound of 10 and 4 bytes held, it asks for at most 7.
        const std::size_t want = std::min(block.size(), max_bytes + 1 - text.size());
        const ssize_t n = ::read(fd, block.data(), want);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return refusal(Kind::failed, max_bytes, errno);
        }
        if (n == 0) {
            return text;
        }
        text.append(block.data(), static_cast<std::size_t>(n));
    }
    // Reached only with max_bytes + 1 bytes held; a file of exactly max_bytes gets one more read,
    // which returns 0.
    return refusal(Kind::too_large, max_bytes);
}

}  // namespace

std::string HostReadRefusal::words() const {
    switch (kind) {
        case Kind::missing:
            return "does not exist";
        case Kind::not_regular:
            return "is not a plain file (a directory, a FIFO or a device)";
        case Kind::link:
            return "is a symbolic link";
        case Kind::too_large:
            return "is larger than " + size_words(max_bytes);
        case Kind::failed:
            break;
    }
    return std::string("cannot be read: ") + std::strerror(error_number);
}

std::variant<std::string, HostReadRefusal> read_host_file(const std::filesystem::path& path,
                                                          std::size_t max_bytes, HostLinks links) {
    const bool follow = links == HostLinks::followed;
    struct stat st {};
    if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
        return host_refusal(errno, max_bytes);
    }
    // Only lstat can report a link, so this never holds when links are followed.
    if (S_ISLNK(st.st_mode)) {
        return refusal(Kind::link, max_bytes);
    }
    if (!S_ISREG(st.st_mode)) {
        return refusal(Kind::not_regular, max_bytes);
    }
    // O_NOFOLLOW concerns the last part of the path alone; links among the folders above it are
    // still followed.
    const int no_link = follow ? 0 : O_NOFOLLOW;
    // O_NONBLOCK lets the open of a FIFO return without a writer, and O_NOCTTY keeps a terminal
    // put under the name from becoming the controlling one.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | no_link));
    if (!fd.valid()) {
        // ELOOP means a link at the end of the path only under O_NOFOLLOW; when links are followed
        // it means too many of them, an ordinary failure.
        return errno == ELOOP && !follow ? refusal(Kind::link, max_bytes)
                                         : host_refusal(errno, max_bytes);
    }
    // Overwrites the first look, so the type and size tested below are those of the file actually
    // opened.
    if (::fstat(fd.get(), &st) != 0) {
        return refusal(Kind::failed, max_bytes, errno);
    }
    if (!S_ISREG(st.st_mode)) {
        return refusal(Kind::not_regular, max_bytes);
    }
    if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
        return refusal(Kind::too_large, max_bytes);
    }
    return read_bounded(fd.get(), static_cast<std::size_t>(st.st_size), max_bytes);
}

}  // namespace kadrix::platform
