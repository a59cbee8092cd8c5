// The spooler command destination against a real CUPS scheduler that the
// test starts itself: raw jobs arrive byte for byte, and queue problems and
// a hanging scheduler become the printer failure codes that the printer
// error trap turns into its notices (24: 003, 25: 004).
#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>

#include "labels/common/print_run.h"
#include "labels/formats/formats.h"
#include "platform/printer/private/open_printer.h"
#include "platform/virtual/virtual_printer.h"
#include "tests/pc/pc_test_support.h"
#include "tests/printing/private_cups.h"

namespace kadrix::platform {
namespace {

using namespace std::chrono_literals;
using test::PrivateCups;

// How long a test lets the scheduler take to deliver its jobs; generous, as a slow machine should
// not fail the test.
constexpr auto job_limit = 20s;

// The tests rely on three behaviours: "labels" delivers its jobs, "paused" takes jobs but leaves
// them waiting, and "closed" refuses them.
const std::vector<PrivateCups::Queue> queues = {
    {"labels"},
    {"paused", true, true},
    {"closed", false, false},
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, and
// because cups must live until the end of the test.
#define START_CUPS(cups)                                                                \
    PrivateCups cups(queues);                                                           \
    if (!cups.failure().empty()) {                                                      \
        GTEST_SKIP() << "a private CUPS scheduler cannot run here: " << cups.failure(); \
    }

// The raw option asks CUPS to pass the bytes on without filtering, which the byte-for-byte
// comparison depends on.
std::vector<std::string> lp(const PrivateCups& cups, const std::string& queue) {
    return {"lp", "-h", cups.server(), "-d", queue, "-o", "raw"};
}

std::vector<std::string> kadrix_lp(const PrivateCups& cups, const std::string& queue) {
    return {KADRIX_LP, "-h", cups.server(), queue};
}

// The timeout is a parameter so that the hanging scheduler's test can wait 1 s per command instead
// of 10.
std::unique_ptr<Printer> spooler(std::vector<std::string> words,
                                 std::chrono::milliseconds timeout = 10s) {
    return open_printer(PrinterSettings{PrinterKind::command, {}, std::move(words), timeout});
}

// The bytes of a 350 print run of two copies, with code page 437 letters.
std::string label_run_bytes() {
    // Printing into memory first gives the exact bytes to send and later to compare with the
    // delivered job.
    VirtualPrinter capture;
    labels::LabelRecord record;
    record.field(1) = "00000017";
    record.field(2) = "MOUNTAIN LAKE \x82\x9a\xe1";
    record.field(3) = "SUMMER \xc9\xcd\xbb";
    labels::LabelSettings settings{"2", "1", "", "", ""};
    labels::print_run(capture, labels::formats::format_350(), record, "SET 4", settings, 2, 1);
    return capture.bytes();
}

// Either call may report the failure, so both stand in the try block; an empty result means that
// the write and the end of the run both succeeded.
std::optional<FailureCode> run_fails(Printer& printer, const std::string& bytes) {
    try {
        printer.write(bytes, 1);
        printer.end_run(2);
    } catch (const Failure& failure) {
        return failure.code();
    }
    return std::nullopt;
}

// The process ids of this process's children.
std::set<pid_t> children() {
    // Linux lists children per thread, so the lists of all threads are joined.
    std::set<pid_t> pids;
    DIR* tasks = ::opendir("/proc/self/task");
    // A folder that cannot be opened gives an empty set. The entries "." and ".." lead to no
    // children file, so their streams fail at once and add nothing.
    while (const dirent* task = tasks != nullptr ? ::readdir(tasks) : nullptr) {
        std::ifstream list(std::string("/proc/self/task/") + task->d_name + "/children");
        for (pid_t pid = 0; list >> pid;) {
            pids.insert(pid);
        }
    }
    if (tasks != nullptr) {
        ::closedir(tasks);
    }
    return pids;
}

TEST(CupsSpooler, EachRunIsOneRawJobByteForByte) {
    START_CUPS(cups);
    const std::string labels = label_run_bytes();
    const std::string every_byte = test::every_byte();
    auto by_lp = spooler(lp(cups, "labels"));
    auto by_kadrix_lp = spooler(kadrix_lp(cups, "labels"));
    EXPECT_EQ(run_fails(*by_lp, labels), std::nullopt);
    EXPECT_EQ(run_fails(*by_kadrix_lp, labels), std::nullopt);
    // The same printer object is used again here: ending a run closes its job, and the next write
    // starts another.
    EXPECT_EQ(run_fails(*by_kadrix_lp, every_byte), std::nullopt);
    EXPECT_EQ(cups.jobs(3, job_limit), (std::vector<std::string>{labels, labels, every_byte}));
}

TEST(CupsSpooler, QueueProblemsAreDeviceFaults) {
    START_CUPS(cups);
    const struct {
        const char* what;
        std::vector<std::string> words;
    } cases[] = {
        {"unknown queue, lp", lp(cups, "nosuch")},
        {"unknown queue, kadrix-lp", kadrix_lp(cups, "nosuch")},
        {"stopped queue, kadrix-lp", kadrix_lp(cups, "paused")},
        {"queue not accepting jobs, lp", lp(cups, "closed")},
        {"queue not accepting jobs, kadrix-lp", kadrix_lp(cups, "closed")},
    };
    // Taken after the scheduler has started, so that starting it does not count as a difference
    // later.
    const std::set<pid_t> before = children();
    for (const auto& c : cases) {
        auto printer = spooler(c.words);
        EXPECT_EQ(run_fails(*printer, label_run_bytes()), FailureCode::device_fault) << c.what;
    }
    // lp alone takes the labels into the stopped queue, where they wait
    // unprinted: kadrix-lp is there to refuse it.
    EXPECT_EQ(run_fails(*spooler(lp(cups, "paused")), label_run_bytes()), std::nullopt);
    // The same set as before means that no spooler command is still running or left unreaped,
    // after failures and after the accepted run alike.
    EXPECT_EQ(children(), before);
    // Neither the refused runs nor the one waiting in the stopped queue may have been delivered.
    EXPECT_EQ(cups.jobs(0, 0ms), std::vector<std::string>{});
}

TEST(CupsSpooler, AHangingSchedulerIsADeviceTimeoutAndLeavesNothingRunning) {
    START_CUPS(cups);
    const std::set<pid_t> before = children();
    cups.pause();
    // Both commands must be cut off by the timeout, since the paused scheduler gives them no
    // answer.
    for (const auto& words : {lp(cups, "labels"), kadrix_lp(cups, "labels")}) {
        auto printer = spooler(words, 1s);
        EXPECT_EQ(run_fails(*printer, label_run_bytes()), FailureCode::device_timeout)
            << words.front();
    }
    // Compared while the scheduler still hangs: after resume() a leftover command could finish by
    // itself and go unnoticed.
    EXPECT_EQ(children(), before);
    cups.resume();
    auto printer = spooler(kadrix_lp(cups, "labels"));
    EXPECT_EQ(run_fails(*printer, label_run_bytes()), std::nullopt);
    // Exactly one job: the two runs that timed out must not turn up once the scheduler goes on.
    EXPECT_EQ(cups.jobs(1, job_limit), std::vector<std::string>{label_run_bytes()});
}

}  // namespace
}  // namespace kadrix::platform
