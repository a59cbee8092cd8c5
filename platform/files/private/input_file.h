// A file open for input, read a line at a time through a buffer.
#pragma once

#include "platform/private/host_side.h"

#include <array>
#include <cstddef>
#include <string>

#include "platform/files/private/host_folder.h"

namespace kadrix::platform {

class InputFile {
public:
    explicit InputFile(HostFd fd) : m_fd(std::move(fd)) {}

    // The bytes up to LF, up to a Ctrl-Z (the DOS end-of-file mark) or to the
    // end of the file, with a CR just before that end dropped; at most
    // `max_bytes` kept, the rest of the line skipped. Reading stops at the
    // bound; the rest is skipped only when the next line is asked for. Throws
    // 62 when nothing is left, and host errors.
    std::string read_line(std::size_t max_bytes, int location);

private:
    // Next byte, or -1 at the end of the file.
    int next_byte(int location);
    void skip_rest_of_line(int location);

    HostFd m_fd;
    std::array<char, 4096> m_buffer{};
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_at_end = false;
    bool m_rest_of_line = false;  // the last line was cut at its bound
};

}  // namespace kadrix::platform
