/*
 * Repeats write() from the first byte not yet taken until the buffer is empty or an error stops
 * it; an empty buffer makes no call and reports success.
 */
#include "platform/files/private/write_fully.h"

#include <unistd.h>

#include <cerrno>

namespace kadrix::platform {

WriteProgress write_fully(int fd, std::string_view bytes) noexcept {
    WriteProgress progress;
    while (progress.written < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.data() + progress.written, bytes.size() - progress.written);
        if (n > 0) {
            progress.written += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A write that returns 0 sets no errno, hence the fixed EIO.
            progress.error = n < 0 ? errno : EIO;
            break;
        }
    }
    return progress;
}

}  // namespace kadrix::platform
