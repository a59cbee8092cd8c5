// One record's whole road through the real system in a pseudo-terminal:
// KADRIX cold start, 350, a record typed, printed in 2 copies and saved,
// loaded back from the load screen, printed again, back to KADRIX and out.
// The printer output (a file, or a spooler command's input) and the data
// file are compared byte for byte; the terminal is left as it was found.
// Labels on a sheet of the PDF printer, held until the switch back to KADRIX
// writes the part-filled sheet out. And the printing notice on the terminal
// while a slow printer works.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "tests/system/e2e/label_steps.h"
#include "tests/system/system_session.h"

namespace kadrix::testing {
namespace {

namespace fs = std::filesystem;

const std::string kadrix = KADRIX_PROGRAM;

const std::string one_copy = "00000017 - SET 4\r\nMOUNTAIN LAKE\r\n\r\n";
const std::string expected_printout = "\x0f" + one_copy + one_copy + "\x12"  // the first run
                                      + "\x0f" + one_copy + "\x12";          // the reprint
const std::string expected_data_file = "00000017,MOUNTAIN LAKE,,,,,,,,,,,1,1,SET 4\r\n";

// Where the printer's bytes land, and the settings line that sends them there
// (none: the default printer file).
struct Destination {
    const char* name;
    std::string (*settings)(const fs::path& base, const fs::path& out);
};

std::string to_file(const fs::path&, const fs::path& out) {
    return "destination = file " + out.string();
}

// A spooler: a small script that copies its standard input to a file.
std::string to_spooler(const fs::path& base, const fs::path& out) {
    const fs::path script = base / "spool.sh";
    std::ofstream(script) << "#!/bin/sh\nexec cat >> \"$1\"\n";
    ::chmod(script.c_str(), 0755);
    return "destination = command " + script.string() + " " + out.string();
}

void record_cycle(const Destination& destination) {
    SystemFolders folders;
    const fs::path base = folders.start().parent_path();
    const bool default_file = destination.settings == nullptr;
    const fs::path printout = default_file ? folders.printer_file() : base / "printout.prn";
    if (!default_file) {
        fs::create_directories(folders.settings_file().parent_path());
        std::ofstream(folders.settings_file())
            << "[printer]\n"
            << destination.settings(base, printout) << "\ntimeout = 10\n";
    }

    PtySession s({kadrix});
    ASSERT_NO_FATAL_FAILURE(cold_start_to_350(s));

    // A record typed, 2 copies printed and saved.
    ASSERT_NO_FATAL_FAILURE(to_print_options(s, "SET 4"));
    ASSERT_NO_FATAL_FAILURE(type_record_to_copies(s));
    ASSERT_NO_FATAL_FAILURE(print_and_answer_n(s, "2"));
    EXPECT_EQ(file_bytes(folders.start() / "00000017.350"), expected_data_file);

    // Loaded back through the print option menu's load item, printed again.
    ASSERT_NO_FATAL_FAILURE(to_print_options(s, ""));
    s.send(right + right + down + enter);  // LOAD DISK FILE LABEL
    STEP(s,
         screen_shows(s, "WHICH RECORD?") && screen_shows(s, "00000017.350") &&
             screen_shows(s, "INTAL.350"),
         "the load listing");
    s.send("00000017" + enter);
    STEP(s, screen_shows(s, "CHECK THE ACCESSION SUFFIX") && s.text(16, 21, 5) == "SET 4",
         "the suffix check");
    s.send(enter);
    STEP(s, s.text(3, 20, 8) == "00000017" && s.text(4, 20, 13) == "MOUNTAIN LAKE",
         "the loaded record on the form");
    s.send(ins);
    STEP(s, screen_shows(s, "IS THE RECORD CORRECT?"), "the confirmation after the load");
    s.send("y");
    ASSERT_NO_FATAL_FAILURE(print_and_answer_n(s, "1"));

    // Back to KADRIX, and out.
    s.send(down + down + enter);  // RETURN TO KADRIX MENU
    STEP(s, s.text(21, 36, 2) == "C:" && screen_shows(s, "MAIN MENU"), "back in KADRIX");
    s.send(down + right + enter);  // EXIT KADRIX
    const auto status = s.wait_exit(step_timeout);
    ASSERT_TRUE(status.has_value()) << "KADRIX did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);

    EXPECT_EQ(file_bytes(printout), expected_printout);
    EXPECT_EQ(file_bytes(folders.start() / "00000017.350"), expected_data_file);
    EXPECT_EQ(file_bytes(folders.start() / "INTAL.350"), "") << "the load screen's probe file";
    EXPECT_FALSE(s.alternate_screen());
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_TRUE(same_modes(s.modes(), s.modes_at_start()))
        << describe_difference(s.modes(), s.modes_at_start());
    // The two runs of 350, carried back to KADRIX by the switch and told on
    // the shell, where the labels went to the default file alone.
    const std::string told = "KADRIX: 2 print runs appended to " + printout.string();
    const std::string shell = s.text(1, 1, 80) + s.text(2, 1, 80);  // the line may wrap
    EXPECT_EQ(shell.starts_with(told), default_file) << shell;
    EXPECT_EQ(screen_shows(s, "print run"), default_file);
}

TEST(LabelCycleEndToEnd, PrintedToTheDefaultFileWhichTheShellIsTold) {
    ASSERT_NO_FATAL_FAILURE(record_cycle({"default file", nullptr}));
}

TEST(LabelCycleEndToEnd, PrintedToAFileSavedLoadedAndPrintedAgain) {
    ASSERT_NO_FATAL_FAILURE(record_cycle({"file", to_file}));
}

TEST(LabelCycleEndToEnd, PrintedThroughASpoolerCommandOneJobPerRun) {
    ASSERT_NO_FATAL_FAILURE(record_cycle({"spooler", to_spooler}));
}

// The PDF printer fills a sheet: the runs of 350 are held while it is part
// filled, and the switch back to KADRIX writes it out, one Letter page.
TEST(LabelCycleEndToEnd, APartFilledSheetIsWrittenOutWhenTheProgramSwitches) {
    SystemFolders folders;
    const fs::path pdf_folder = folders.start().parent_path() / "pdf";
    fs::create_directories(pdf_folder);
    fs::create_directories(folders.settings_file().parent_path());
    std::ofstream(folders.settings_file()) << "[printer]\ndestination = pdf " << pdf_folder.string()
                                           << "\nsheet = letter-80\nstart = 11\ntimeout = 10\n";
    const auto pdf_files = [&] {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(pdf_folder)) {
            if (entry.path().extension() == ".pdf") {
                files.push_back(entry.path());
            }
        }
        return files;
    };

    PtySession s({kadrix});
    ASSERT_NO_FATAL_FAILURE(cold_start_to_350(s));
    ASSERT_NO_FATAL_FAILURE(to_print_options(s, "SET 4"));
    ASSERT_NO_FATAL_FAILURE(type_record_to_copies(s));
    ASSERT_NO_FATAL_FAILURE(print_and_answer_n(s, "2"));
    EXPECT_TRUE(pdf_files().empty()) << "a part-filled sheet is held while 350 runs";

    s.send(down + down + enter);  // RETURN TO KADRIX MENU
    STEP(s, s.text(21, 36, 2) == "C:" && screen_shows(s, "MAIN MENU"), "back in KADRIX");
    const auto files = pdf_files();
    ASSERT_EQ(files.size(), 1u) << "the sheet, written out at the switch";
    const std::string pdf = file_bytes(files.front());
    EXPECT_TRUE(pdf.starts_with("%PDF-"));
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 612 792 ]"), std::string::npos) << "a Letter page";
    s.kill(SIGTERM);
    ASSERT_TRUE(s.wait_exit(step_timeout).has_value());
}

// The printing notice is on the terminal while a slow printer works: 350
// prints three copies to a spooler command that holds the run until the test
// lets it go, and the screen read back meanwhile shows the notice, not the
// copies prompt it replaced.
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

TEST(PrintingNoticeEndToEnd, ShownWhileASlowPrinterTakesTheRun) {
    SystemFolders folders;
    HeldPrinter printer(folders.start().parent_path());
    fs::create_directories(folders.settings_file().parent_path());
    std::ofstream(folders.settings_file()) << "[printer]\n"
                                           << printer.settings_line() << "\ntimeout = 120\n";

    PtySession s({kadrix});
    ASSERT_NO_FATAL_FAILURE(cold_start_to_350(s));
    ASSERT_NO_FATAL_FAILURE(to_print_options(s, "SET 4"));
    ASSERT_NO_FATAL_FAILURE(type_record_to_copies(s));
    s.send("3");
    STEP(s,
         printer.busy() && screen_shows(s, "PRINTING THE LABELS") &&
             !screen_shows(s, "HOW MANY COPIES"),
         "the printing notice while the printer is held");
    EXPECT_FALSE(screen_shows(s, "ANOTHER RECORD?")) << "the run ended while held";

    ASSERT_NO_FATAL_FAILURE(printer.release());
    STEP(s, screen_shows(s, "ANOTHER RECORD?"), "the another-record question after the run");
    EXPECT_EQ(printer.printout(), "\x0f" + one_copy + one_copy + one_copy + "\x12");
}

}  // namespace
}  // namespace kadrix::testing
