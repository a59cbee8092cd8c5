// Waiting on a descriptor while a command's standard error is read: ready
// or not at the deadline, and what the command wrote to its errors read on
// the way in either case.
#include "platform/printer/private/draining_poll.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/printer/private/error_output.h"
#include "platform/private/unique_fd.h"

namespace kadrix::platform {
namespace {

struct Pipe {
    UniqueFd read_end;
    UniqueFd write_end;
};

Pipe make_pipe() {
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    return {UniqueFd{ends[0]}, UniqueFd{ends[1]}};
}

void fill(int fd) {
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
}

// Every deadline is already past, so each case looks once: nothing waits.
TEST(PollWhileDraining, ReportsTheDescriptorAndReadsTheErrorsOnTheWay) {
    const struct {
        const char* what;
        bool full;          // the pipe has no room for output
        bool wait_on_none;  // the errors alone are waited on (fd -1)
        std::string errors_written;
        PollOutcome outcome;
    } cases[] = {
        {"room for output", false, false, "", PollOutcome::ready},
        {"room, and errors to read", false, false, "lp: no such printer", PollOutcome::ready},
        {"no room", true, false, "", PollOutcome::timed_out},
        {"no room, but errors to read", true, false, "lp: busy", PollOutcome::timed_out},
        {"the errors alone", false, true, "lp: busy", PollOutcome::timed_out},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Pipe output = make_pipe();
        if (c.full) {
            fill(output.write_end.get());
        }
        ErrorOutput errors;
        ASSERT_GE(errors.fd(), 0);
        if (!c.errors_written.empty()) {
            ASSERT_EQ(
                ::write(errors.command_end(), c.errors_written.data(), c.errors_written.size()),
                static_cast<ssize_t>(c.errors_written.size()));
        }
        const int fd = c.wait_on_none ? -1 : output.write_end.get();
        EXPECT_EQ(poll_while_draining(fd, POLLOUT, PollClock::now(), &errors), c.outcome);
        // Whatever the outcome, the errors there by then are read: a command
        // never blocks on its error pipe while the printer waits.
        EXPECT_EQ(errors.text(), c.errors_written);
    }
}

TEST(PollWhileDraining, WaitsWithoutErrorsToRead) {
    const Pipe output = make_pipe();
    EXPECT_EQ(poll_while_draining(output.write_end.get(), POLLOUT, PollClock::now(), nullptr),
              PollOutcome::ready);
    fill(output.write_end.get());
    EXPECT_EQ(poll_while_draining(output.write_end.get(), POLLOUT, PollClock::now(), nullptr),
              PollOutcome::timed_out);
}

}  // namespace
}  // namespace kadrix::platform
