// The printing notice is on the terminal while a slow printer works: 350
// prints three copies to a spooler command that holds the run until the test
// lets it go, and the screen read back meanwhile shows the notice, not the
// copies prompt it replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "tests/system/system_session.h"

namespace kadrix::testing {
namespace {

namespace fs = std::filesystem;

const std::string kadrix = KADRIX_PROGRAM;

const std::string enter = "\r";
const std::string left = "\x1b[D";

// Generous: the programs' own pauses are 1 to 3 s, and nothing here is timed.
constexpr auto step_timeout = 20s;

#define STEP(s, done, what) ASSERT_TRUE((s).wait_for([&] { return (done); }, step_timeout)) << what

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool bar_on(const PtySession& s, int row, int col) {
    return s.colours(row, col).bg == 15 && s.colours(row, col).fg == 0;
}

// A printer that takes the run's bytes into a file and then does not finish
// the job until a line comes through a FIFO. The test holds the FIFO open
// from the start, so the command never waits to open it, and closing it (the
// test is over, whatever happened) lets the command end.
class HeldPrinter {
public:
    explicit HeldPrinter(const fs::path& base)
        : m_fifo(base / "release.fifo"), m_printout(base / "printout.prn") {
        if (::mkfifo(m_fifo.c_str(), 0600) != 0) {
            throw std::runtime_error("mkfifo " + m_fifo.string());
        }
        m_hold = ::open(m_fifo.c_str(), O_RDWR | O_CLOEXEC);  // never blocks on Linux
        if (m_hold < 0) {
            throw std::runtime_error("open " + m_fifo.string());
        }
    }
    ~HeldPrinter() { ::close(m_hold); }
    HeldPrinter(const HeldPrinter&) = delete;
    HeldPrinter& operator=(const HeldPrinter&) = delete;

    std::string settings_line() const {
        return "destination = command sh -c \"cat > " + m_printout.string() + "; read go < " +
               m_fifo.string() + "\"";
    }
    // The command has started and is taking the run.
    bool busy() const { return fs::exists(m_printout); }
    void release() const { ASSERT_EQ(::write(m_hold, "go\n", 3), 3); }
    std::string printout() const { return file_bytes(m_printout); }

private:
    fs::path m_fifo;
    fs::path m_printout;
    int m_hold = -1;
};

void cold_start_to_copies_prompt(PtySession& s) {
    STEP(s, screen_shows(s, "SPACE BAR"), "the opening notice");
    s.send(" ");
    STEP(s, screen_shows(s, "WHICH DRIVE HOLDS"), "the drive prompt");
    s.send("C");
    STEP(s, screen_shows(s, "DIRECTORY MAINTENANCE"), "directory maintenance");
    s.send(left + enter);  // RETURN MAIN MENU
    STEP(s, screen_shows(s, "SAVE THE SETTING"), "the save question");
    s.send("n");
    STEP(s, s.text(21, 36, 2) == "C:", "the main menu");
    s.send(enter);  // 2 X 2 SLIDES (35mm)
    STEP(s, bar_on(s, 12, 51), "350's label size menu");
    s.send(enter);
    STEP(s, screen_shows(s, "ACCESSION SUFFIX"), "the suffix prompt");
    s.send("SET 4" + enter);
    STEP(s, bar_on(s, 19, 4), "the print options");
    s.send(enter);  // PRINT LABEL A ONLY
    STEP(s, s.text(16, 44, 8) == "00000000", "the accession prompt");
    s.send(enter);
    STEP(s, s.text(3, 20, 8) == "********", "the form");
    s.send("00000017" + enter + "MOUNTAIN LAKE" + enter);
    STEP(s, screen_shows(s, "IS THE RECORD CORRECT?"), "the confirmation");
    s.send("y");
    STEP(s, screen_shows(s, "HOW MANY COPIES"), "the copies prompt");
}

TEST(PrintingNoticeEndToEnd, ShownWhileASlowPrinterTakesTheRun) {
    SystemFolders folders;
    HeldPrinter printer(folders.start().parent_path());
    fs::create_directories(folders.settings_file().parent_path());
    std::ofstream(folders.settings_file()) << "[printer]\n"
                                           << printer.settings_line() << "\ntimeout = 120\n";

    PtySession s({kadrix});
    ASSERT_NO_FATAL_FAILURE(cold_start_to_copies_prompt(s));
    s.send("3");
    STEP(s,
         printer.busy() && screen_shows(s, "PRINTING THE LABELS") &&
             !screen_shows(s, "HOW MANY COPIES"),
         "the printing notice while the printer is held");
    EXPECT_FALSE(screen_shows(s, "ANOTHER RECORD?")) << "the run ended while held";

    ASSERT_NO_FATAL_FAILURE(printer.release());
    STEP(s, screen_shows(s, "ANOTHER RECORD?"), "the another-record question after the run");
    const std::string copy = "00000017 - SET 4\r\nMOUNTAIN LAKE\r\n\r\n";
    EXPECT_EQ(printer.printout(), "\x0f" + copy + copy + copy + "\x12");
}

}  // namespace
}  // namespace kadrix::testing
