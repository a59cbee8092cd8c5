// A spooler command never outlives the program that started it: a program
// that calls exit() while a command runs stops the command's whole group,
// and the command itself dies with its parent even when nothing of the
// parent runs any more (SIGKILL). The fatal signals of the terminal are
// tested end to end (tests/system/e2e/printer_failure_e2e_test.cpp).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/printer/private/child_process.h"
#include "tests/support/pc_test_support.h"

namespace kadrix::platform {
namespace {

// The group of the command and the pid of the child it started, as a
// program that started `sh -c "sleep 300 & echo $!; wait"` and then ended
// by `end` reports them.
struct Started {
    pid_t group = 0;
    pid_t grandchild = 0;
};

Started run_and_end(void (*end)()) {
    int report[2];
    EXPECT_EQ(::pipe(report), 0);
    const pid_t program = ::fork();
    if (program == 0) {
        ::close(report[0]);
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::_exit(1);
        }
        const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ChildProcess command({"sh", "-c", "sleep 300 & echo $!; wait"}, null_fd, out[1]);
        Started started{command.pid(), 0};
        FILE* line = ::fdopen(out[0], "r");
        if (line == nullptr || std::fscanf(line, "%d", &started.grandchild) != 1) {
            ::_exit(1);
        }
        [[maybe_unused]] const ssize_t n = ::write(report[1], &started, sizeof started);
        end();
        ::_exit(0);
    }
    ::close(report[1]);
    Started started;
    EXPECT_EQ(::read(report[0], &started, sizeof started), static_cast<ssize_t>(sizeof started));
    ::close(report[0]);
    int status = 0;
    ::waitpid(program, &status, 0);
    return started;
}

TEST(SpoolerLifetime, ExitStopsTheWholeGroupOfARunningCommand) {
    const Started started = run_and_end([] { std::exit(0); });
    ASSERT_GT(started.grandchild, 0);
    EXPECT_TRUE(test::group_ends_soon(started.group));
}

TEST(SpoolerLifetime, TheCommandDiesWithItsParentEvenByKill) {
    const Started started = run_and_end([] { ::raise(SIGKILL); });
    ASSERT_GT(started.grandchild, 0);
    bool gone = false;
    for (int i = 0; i < 500 && !(gone = !test::process_alive(started.group)); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
    }
    EXPECT_TRUE(gone) << "the command outlived its parent";
    // The command's own child is out of reach once nothing of the parent
    // runs (docs/pc-settings.md says so); the test stops it.
    if (test::process_alive(started.grandchild)) {
        ::kill(started.grandchild, SIGKILL);
    }
}

}  // namespace
}  // namespace kadrix::platform
