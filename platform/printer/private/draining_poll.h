// Waiting on a descriptor while a command's standard error is read, so that
// the command never blocks on a full pipe meanwhile: the printer's output
// waits for room, the command destination for its command's end.
#pragma once

#include "platform/private/host_side.h"

#include <chrono>

namespace kadrix::platform {

class ErrorOutput;

using PollClock = std::chrono::steady_clock;

// The milliseconds left until `deadline`, as poll() takes them; 0 once it
// has passed.
int remaining_ms(PollClock::time_point deadline);

enum class PollOutcome {
    ready,      // poll reported `fd`: ready, or in error (what comes next tells which)
    timed_out,  // the deadline passed first
    failed,     // poll itself failed; errno says why
};

// Polls `fd` for `events` until `deadline`, again after EINTR. Whenever
// `errors` (when given) has something to read, it is read, which does not
// end the wait. A deadline already past still looks once. An `fd` of -1
// waits on `errors` alone until the deadline.
PollOutcome poll_while_draining(int fd, short events, PollClock::time_point deadline,
                                ErrorOutput* errors);

}  // namespace kadrix::platform
