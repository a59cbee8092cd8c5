// JobPrinter: how writes and end_run become jobs of a destination, and how a
// destination's fault becomes the failure the program's trap sees.
#include <gtest/gtest.h>

#include "platform/printer/private/job_printer.h"

namespace kadrix::platform {
namespace {

// A destination that logs what happens to its jobs and fails on request.
struct Log {
    // Shares its index with finished: entry i of both belongs to the same job.
    std::vector<std::string> jobs;  // bytes of each job started
    std::vector<bool> finished;
    // A step with a code set throws it each time until the test clears it.
    std::optional<FailureCode> fail_start, fail_write, fail_finish;
};

class LoggedJob : public PrintJob {
public:
    // Keeps an index, not a reference to the string, because a later job can make the vector move
    // its strings.
    LoggedJob(Log& log, std::size_t index) : m_log(log), m_index(index) {}
    void write(std::string_view bytes) override {
        // Thrown before anything is logged, so a failed write leaves no bytes behind.
        if (m_log.fail_write) {
            throw PrinterFault{*m_log.fail_write, "write"};
        }
        m_log.jobs[m_index] += bytes;
    }
    void finish() override {
        if (m_log.fail_finish) {
            throw PrinterFault{*m_log.fail_finish, "finish"};
        }
        m_log.finished[m_index] = true;
    }

private:
    Log& m_log;
    std::size_t m_index;
};

class LoggedDestination : public PrintDestination {
public:
    explicit LoggedDestination(Log& log) : m_log(log) {}
    std::unique_ptr<PrintJob> start_job() override {
        if (m_log.fail_start) {
            throw PrinterFault{*m_log.fail_start, "start"};
        }
        // Both lists grow together, and only after the fault check: a start that fails leaves no
        // entry.
        m_log.jobs.emplace_back();
        m_log.finished.push_back(false);
        return std::make_unique<LoggedJob>(m_log, m_log.jobs.size() - 1);
    }

private:
    // Refers to the test's log, which must therefore be declared before the printer that owns this
    // destination.
    Log& m_log;
};

template <typename Action>
std::optional<std::pair<FailureCode, int>> failure_of(Action action) {
    try {
        action();
    } catch (const Failure& failure) {
        return std::pair{failure.code(), failure.location()};
    }
    return std::nullopt;
}

TEST(JobPrinter, WritesUpToEndRunAreOneJob) {
    Log log;
    JobPrinter printer(std::make_unique<LoggedDestination>(log));
    // Neither call may start a job; a job begins with the first bytes.
    printer.end_run(1);    // no run open: nothing happens
    printer.write("", 2);  // nothing to send: no job either
    EXPECT_TRUE(log.jobs.empty());
    // The literal is split because a hex escape takes all hex digits that follow: "\x0FA" would be
    // one escape, not the byte 0x0F and an A.
    printer.write(
        "\x0F"
        "A\r\n",
        3);
    printer.write("B\r\n\x12", 4);
    printer.end_run(5);
    printer.write("C\r\n", 6);
    printer.end_run(7);
    EXPECT_EQ(log.jobs, (std::vector<std::string>{"\x0F"
                                                  "A\r\nB\r\n\x12",
                                                  "C\r\n"}));
    EXPECT_EQ(log.finished, (std::vector<bool>{true, true}));
}

TEST(JobPrinter, AFaultAbandonsTheRunWithTheCallersLocation) {
    const struct {
        const char* what;
        std::optional<FailureCode> Log::*step;
        // The job is opened by the first write, so a failed start carries that write's location,
        // 10; only finishing happens in end_run, at 20.
        int failing_location;
    } cases[] = {
        {"opening", &Log::fail_start, 10},
        {"writing", &Log::fail_write, 10},
        {"finishing", &Log::fail_finish, 20},
    };
    for (const auto& c : cases) {
        Log log;
        JobPrinter printer(std::make_unique<LoggedDestination>(log));
        log.*c.step = FailureCode::out_of_paper;
        const auto failure = failure_of([&] {
            printer.write("A\r\n", 10);
            printer.end_run(20);
        });
        ASSERT_TRUE(failure) << c.what;
        EXPECT_EQ(*failure, std::pair(FailureCode::out_of_paper, c.failing_location)) << c.what;
        EXPECT_FALSE(printer.run_open()) << c.what;

        log.*c.step = std::nullopt;  // the operator fixes the printer and prints again
        printer.write("B\r\n", 30);
        printer.end_run(40);
        ASSERT_FALSE(log.jobs.empty()) << c.what;
        // Exactly B: had the failed run been kept, its A would stand in front.
        EXPECT_EQ(log.jobs.back(), "B\r\n") << c.what;
        EXPECT_TRUE(log.finished.back()) << c.what;
    }
}

TEST(JobPrinter, ARunStillOpenWhenThePrinterGoesIsFinished) {
    Log log;
    {
        // The inner scope destroys the printer before the log is checked; no end_run is called.
        JobPrinter printer(std::make_unique<LoggedDestination>(log));
        printer.write("A\r\n", 1);
    }
    EXPECT_EQ(log.finished, std::vector<bool>{true});
}

}  // namespace
}  // namespace kadrix::platform
