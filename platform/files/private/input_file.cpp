// Buffered line reading for input files.
#include "platform/files/private/input_file.h"

#include <unistd.h>

#include <cerrno>

#include "platform/files/private/host_error.h"

namespace kadrix::platform {

namespace {

constexpr int ctrl_z = 26;

}  // namespace

int InputFile::next_byte(int location) {
    if (m_pos == m_end && !m_at_end) {
        ssize_t got = 0;
        do {
            got = ::read(m_fd.get(), m_buffer.data(), m_buffer.size());
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            throw_errno(errno, location);
        }
        m_pos = 0;
        m_end = static_cast<std::size_t>(got);
        m_at_end = got == 0;
    }
    if (m_at_end) {
        return -1;
    }
    const auto byte = static_cast<unsigned char>(m_buffer[m_pos++]);
    if (byte == ctrl_z) {
        m_at_end = true;
        return -1;
    }
    return byte;
}

std::string InputFile::read_line(std::size_t max_bytes, int location) {
    if (m_rest_of_line) {
        skip_rest_of_line(location);
    }
    int byte = next_byte(location);
    if (byte < 0) {
        throw_condition(DriveCondition::input_past_end, location);
    }
    // Reading stops at the bound: a line of gigabytes (a sparse file) would
    // otherwise be read to its end before anything shows. The rest is only
    // skipped if another line is asked for.
    std::string line;
    bool cut = false;
    for (; byte >= 0 && byte != '\n'; byte = next_byte(location)) {
        if (line.size() == max_bytes) {
            --m_pos;  // not taken: it is still in the buffer
            cut = true;
            break;
        }
        line.push_back(static_cast<char>(byte));
    }
    m_rest_of_line = cut;
    if (!cut && !line.empty() && line.back() == '\r') {
        line.pop_back();  // the CR of CR LF, or of a last line cut short
    }
    return line;
}

void InputFile::skip_rest_of_line(int location) {
    m_rest_of_line = false;
    for (int byte = next_byte(location); byte >= 0 && byte != '\n'; byte = next_byte(location)) {
    }
}

}  // namespace kadrix::platform
