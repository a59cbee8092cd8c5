// A failed print run through the real system in a pseudo-terminal: 350
// printing to a stopped CUPS queue through kadrix-lp shows the queue's
// reason on the bottom row under the printer notice and writes it in the
// printer log; and a spooler command still running when 350 is killed
// (SIGTERM, a closed terminal's SIGHUP, SIGKILL) ends with it, its whole
// process group.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <fstream>

#include "tests/support/facility.h"
#include "tests/support/pc_test_support.h"
#include "tests/support/private_cups.h"
#include "tests/system/e2e/label_steps.h"
#include "tests/system/system_session.h"

namespace kadrix::testing {
namespace {

namespace fs = std::filesystem;

const std::string kadrix = KADRIX_PROGRAM;

void write_settings(const SystemFolders& folders, const std::string& destination, int timeout_s) {
    fs::create_directories(folders.settings_file().parent_path());
    std::ofstream(folders.settings_file()) << "[printer]\n"
                                           << destination << "\ntimeout = " << timeout_s << "\n";
}

TEST(PrinterFailureEndToEnd, AStoppedQueueShowsItsReasonOnTheBottomRowAndInTheLog) {
    const test::PrivateCups cups({{"paused", true, true, {}}});
    KADRIX_NEED_FACILITY("cups", cups.failure().empty(),
                         "a private CUPS scheduler does not start: " + cups.failure());
    SystemFolders folders;
    write_settings(
        folders,
        "destination = command " + std::string(KADRIX_LP) + " -h " + cups.server() + " paused", 10);
    // The message is longer than the row: the row keeps its words up to the
    // command that starts the queue, and the log the whole of it.
    const std::string message = "kadrix-lp: the queue paused is stopped; cupsenable -h " +
                                cups.server() + " paused starts it. CUPS says: paused";
    const std::string reason =
        " kadrix-lp: the queue paused is stopped; cupsenable -h " + cups.server() + " paused...";
    ASSERT_LE(reason.size(), 80U);

    PtySession s({kadrix});
    ASSERT_NO_FATAL_FAILURE(cold_start_to_350(s));
    ASSERT_NO_FATAL_FAILURE(to_print_options(s, "SET 4"));
    ASSERT_NO_FATAL_FAILURE(type_record_to_copies(s));
    const std::string bottom_row = s.text(25, 1, 80);
    s.send("1");
    STEP(s,
         screen_shows(s, "PRINTER FAULT OR OUT OF PAPER") &&
             s.text(25, 1, 80) == reason + std::string(80 - reason.size(), ' '),
         "the notice with the queue's reason on the bottom row");
    // Bright white on red: the PC's red (4) is the terminal's colour 1.
    EXPECT_EQ(s.colours(25, 1).fg, 15);
    EXPECT_EQ(s.colours(25, 1).bg, 1);
    STEP(s, !screen_shows(s, "PRINTER FAULT") && s.text(25, 1, 80) == bottom_row,
         "the bottom row as it was, once the notice is gone");

    std::ifstream log(folders.printer_log());
    std::string line;
    ASSERT_TRUE(std::getline(log, line)) << "no line in " << folders.printer_log();
    EXPECT_TRUE(line.ends_with("\tcommand " + std::string(KADRIX_LP) + " -h " + cups.server() +
                               " paused\texit 4\t" + message))
        << line;
}

TEST(PrinterFailureEndToEnd, ASpoolerCommandEndsWithTheProgramHoweverItEnds) {
    // The command's process id is its group's. A caught signal stops the
    // whole group, a child of the command too; SIGKILL cannot be caught, and
    // the command itself dies with its parent.
    const struct {
        int sig;
        const char* command;
    } cases[] = {
        {SIGTERM, "sleep 300 & wait"},
        {SIGHUP, "sleep 300 & wait"},
        {SIGKILL, "exec sleep 300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sig);
        SystemFolders folders;
        const fs::path pid_file = folders.start().parent_path() / "spooler.pid";
        write_settings(folders,
                       "destination = command sh -c \"echo $$ > " + pid_file.string() + "; " +
                           c.command + "\"",
                       3600);
        PtySession s({kadrix});
        ASSERT_NO_FATAL_FAILURE(cold_start_to_350(s));
        ASSERT_NO_FATAL_FAILURE(to_print_options(s, "SET 4"));
        ASSERT_NO_FATAL_FAILURE(type_record_to_copies(s));
        s.send("1");
        pid_t spooler = 0;
        STEP(s, (std::ifstream(pid_file) >> spooler, spooler > 0) && screen_shows(s, "PRINTING"),
             "the spooler command taking the run");
        ASSERT_TRUE(test::group_alive(spooler));

        s.kill(c.sig);
        ASSERT_TRUE(s.wait_exit(step_timeout).has_value()) << "350 did not end";
        EXPECT_TRUE(test::group_ends_soon(spooler)) << "the spooler command outlived 350";
        if (test::group_alive(spooler)) {
            ::kill(-spooler, SIGKILL);  // whatever happened, nothing is left behind
        }
    }
}

}  // namespace
}  // namespace kadrix::testing
