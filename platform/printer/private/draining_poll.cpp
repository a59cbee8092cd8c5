/*
 * Waits on one descriptor while emptying a command's error pipe, working out the time left afresh
 * on each pass so that neither signals nor error output extend the deadline.
 */
#include "platform/printer/private/draining_poll.h"

#include <poll.h>

#include <cerrno>

#include "platform/printer/private/error_output.h"

namespace kadrix::platform {

int remaining_ms(PollClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - PollClock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

PollOutcome poll_while_draining(int fd, short events, PollClock::time_point deadline,
                                ErrorOutput* errors) {
    for (;;) {
        // poll() ignores a negative descriptor, so an absent or finished error pipe, or an fd of
        // -1, just never reports anything.
        pollfd p[2] = {{fd, events, 0}, {errors != nullptr ? errors->fd() : -1, POLLIN, 0}};
        const int n = ::poll(p, 2, remaining_ms(deadline));
        if (n > 0 && errors != nullptr && p[1].revents != 0) {
            errors->drain();
        }
        if (n > 0 && p[0].revents != 0) {
            return PollOutcome::ready;
        }
        if (n == 0) {
            return PollOutcome::timed_out;
        }
        if (n < 0 && errno != EINTR) {
            return PollOutcome::failed;
        }
    }
}

}  // namespace kadrix::platform
