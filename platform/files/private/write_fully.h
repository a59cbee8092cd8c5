// Writing all of a buffer to a descriptor, whatever the kernel takes at a
// time: the output file's data, the PDF filter's document, the terminal's
// output and the sequences the signal handlers put back.
#pragma once

#include "platform/private/host_side.h"

#include <cstddef>
#include <string_view>

namespace kadrix::platform {

struct WriteProgress {
    std::size_t written = 0;  // bytes the descriptor took
    int error = 0;            // 0 once all of them are written, else why it stopped
};

// Writes `bytes` to `fd`, again after a partial write and after EINTR. It
// stops at any other error, and at a write that takes nothing (EIO), and says
// how far it got: a caller whose descriptor is non-blocking waits on EAGAIN
// and goes on with the rest. It allocates nothing and makes no call that is
// not async-signal-safe, so a signal handler may use it.
WriteProgress write_fully(int fd, std::string_view bytes) noexcept;

}  // namespace kadrix::platform
