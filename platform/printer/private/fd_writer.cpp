#include "platform/printer/private/fd_writer.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/printer/private/draining_poll.h"

namespace kadrix::platform {

namespace {

using Clock = PollClock;
using std::chrono::milliseconds;

// Blocks SIGPIPE while it lives. A SIGPIPE raised meanwhile by our writes is
// taken off the pending set before the old mask returns, so it is never
// delivered; EPIPE tells the writer instead.
class SigpipeBlock {
public:
    SigpipeBlock() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
        m_was_pending = pending();
    }
    ~SigpipeBlock() {
        if (!m_was_pending && pending()) {
            const timespec zero{0, 0};
            sigtimedwait(&m_pipe, nullptr, &zero);
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

private:
    bool pending() const {
        sigset_t set;
        sigpending(&set);
        return sigismember(&set, SIGPIPE) == 1;
    }
    sigset_t m_pipe{};
    sigset_t m_old{};
    bool m_was_pending = false;
};

// Polls for POLLOUT until the deadline, reading `errors` when it has
// something. True unless the deadline passed: after a poll error too, which
// the next write reports.
bool poll_out(int fd, Clock::time_point deadline, ErrorOutput* errors = nullptr) {
    return poll_while_draining(fd, POLLOUT, deadline, errors) != PollOutcome::timed_out;
}

}  // namespace

WriteResult write_all(int fd, std::string_view bytes, milliseconds timeout, ErrorOutput* errors) {
    const SigpipeBlock block;
    auto deadline = Clock::now() + timeout;
    bool ready_reported = false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            deadline = Clock::now() + timeout;
            ready_reported = false;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            return {WriteOutcome::failed, n == 0 ? EIO : errno};
        }
        // Some drivers (the parallel lp) have no poll and always report
        // ready: after a ready that led nowhere, nap instead of spinning.
        if (ready_reported) {
            std::this_thread::sleep_for(milliseconds{std::min(20, remaining_ms(deadline))});
        }
        if (remaining_ms(deadline) == 0 || !poll_out(fd, deadline, errors)) {
            return {WriteOutcome::timed_out, 0};
        }
        ready_reported = true;
    }
    return {};
}

bool wait_writable(int fd, milliseconds timeout) {
    return poll_out(fd, Clock::now() + timeout);
}

}  // namespace kadrix::platform
