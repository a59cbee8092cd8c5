// memfd_create, written and read by offset (pwrite, pread), so that a
// library holding its own descriptor of the file moves no shared position.
#include "tools/records/memory_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kadrix::records {

namespace {

// Puts the text for errno behind the message, so it is called directly after the failing system
// call, before another call can change errno.
[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

MemoryFile::MemoryFile() : m_fd(::memfd_create("kadrix-table", MFD_CLOEXEC)) {
    if (!m_fd.valid()) {
        fail("no memory file for the table");
    }
}

std::string MemoryFile::path() const {
    return "/proc/self/fd/" + std::to_string(m_fd.get());
}

void MemoryFile::append(std::string_view bytes) {
    struct stat st {};
    if (::fstat(m_fd.get(), &st) != 0) {
        fail("the memory file of the table");
    }
    // The end is asked for on each call, because a library that opened path() may have made the
    // file longer through its own descriptor.
    auto at = static_cast<off_t>(st.st_size);
    while (!bytes.empty()) {
        const ssize_t put = ::pwrite(m_fd.get(), bytes.data(), bytes.size(), at);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            fail("the memory file of the table");
        }
        // pwrite may take fewer bytes than it was given: with 100 bytes left and 60 written, the
        // loop goes on with the last 40 at an offset 60 higher.
        bytes.remove_prefix(static_cast<std::size_t>(put));
        at += put;
    }
}

void MemoryFile::read_all(const std::function<void(std::string_view)>& take) const {
    std::array<char, std::size_t{64} * 1024> block{};
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(m_fd.get(), block.data(), block.size(), at);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            fail("the memory file of the table");
        }
        if (got == 0) {
            return;
        }
        // The view points into `block`, which the next pread overwrites, so `take` has to use or
        // copy the bytes before it returns.
        take(std::string_view(block.data(), static_cast<std::size_t>(got)));
        at += got;
    }
}

}  // namespace kadrix::records
