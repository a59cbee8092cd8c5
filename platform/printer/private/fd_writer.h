// Writing a print run to a non-blocking descriptor with a no-progress
// timeout, without ever being killed by SIGPIPE.
#pragma once

#include "platform/private/host_side.h"

#include <chrono>
#include <string_view>

namespace kadrix::platform {

class ErrorOutput;

enum class WriteOutcome { done, timed_out, failed };

struct WriteResult {
    WriteOutcome outcome = WriteOutcome::done;
    int error = 0;  // errno when failed
};

// Writes all of `bytes` to `fd` (opened O_NONBLOCK). Waits with poll() while
// the other side accepts nothing; gives up once it has accepted nothing for
// `timeout`. A reader that went away is EPIPE, never a SIGPIPE. While it
// waits, `errors` (a command's standard error, when given) is read whenever
// there is something to read; that is no progress of the write.
WriteResult write_all(int fd, std::string_view bytes, std::chrono::milliseconds timeout,
                      ErrorOutput* errors = nullptr);

// Waits until `fd` accepts output again (a device has taken what it was
// given), for at most `timeout`. False on timeout.
bool wait_writable(int fd, std::chrono::milliseconds timeout);

}  // namespace kadrix::platform
