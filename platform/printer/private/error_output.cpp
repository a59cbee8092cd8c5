/*
 * Collects the start of a command's standard error through a pipe and picks one readable line from
 * it. Callers poll fd() and call drain() when it reports; first_line() works only on the text
 * gathered so far.
 */
#include "platform/printer/private/error_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace kadrix::platform {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace

ErrorOutput::ErrorOutput() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return;  // no descriptors left: the command's errors go nowhere
    }
    // Our end is made non-blocking, so drain() stops at an empty pipe instead of waiting for the
    // command.
    m_ours.reset(ends[0]);
    m_command_end.reset(ends[1]);
    ::fcntl(m_ours.get(), F_SETFL, O_NONBLOCK);
}

void ErrorOutput::drain() {
    std::array<char, 4096> buffer{};
    while (m_ours.valid()) {
        const ssize_t n = ::read(m_ours.get(), buffer.data(), buffer.size());
        if (n > 0) {
            // With 4000 bytes kept and 500 read, room is 96 and the other 404 are dropped; reading
            // goes on so that the pipe keeps emptying.
            const std::size_t room = kept_bytes - std::min(kept_bytes, m_text.size());
            m_text.append(buffer.data(), std::min(room, static_cast<std::size_t>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        // From here fd() is -1; a closed pipe left in the poll set would report a hang-up on every
        // pass.
        m_ours.reset();  // the end of it, or an error: nothing more to read
    }
}

std::string ErrorOutput::first_line() const {
    std::size_t start = 0;
    while (start < m_text.size()) {
        std::size_t end = m_text.find('\n', start);
        if (end == std::string::npos) {
            end = m_text.size();
        }
        std::string line;
        for (std::size_t i = start; i < end; ++i) {
            const auto c = static_cast<unsigned char>(m_text[i]);
            line.push_back(c < 0x20 || c == 0x7f ? ' ' : static_cast<char>(c));
        }
        const auto first = std::find_if_not(line.begin(), line.end(), is_blank);
        const auto last = std::find_if_not(line.rbegin(), line.rend(), is_blank).base();
        // On a blank line first is the end and last the beginning, so the search moves to the next
        // line.
        if (first < last) {
            return {first, last};
        }
        start = end + 1;
    }
    return {};
}

}  // namespace kadrix::platform
