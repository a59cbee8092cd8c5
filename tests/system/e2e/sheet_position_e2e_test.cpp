// The sheet position as the PC's state, through the real system in a
// pseudo-terminal: labels printed on a letter-30 sheet (which holds the
// labels of both programs) in 220, then in 350
// after the switches, take positions one after the other, read back from
// the PDFs' text, so the re-fed sheet is never printed over; the sheet is
// held and written out at each switch with flush = exit as well. And a
// second run of the system goes on where the first one left off with
// start = next, which the line at the end and KADRIX --help name.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <vector>

#include "tests/support/pdf_reading.h"
#include "tests/system/e2e/label_steps.h"
#include "tests/system/system_session.h"

namespace kadrix::testing {
namespace {

namespace fs = std::filesystem;

const std::string kadrix = KADRIX_PROGRAM;

// letter-30, in inches: 3 across, 10 down.
constexpr double left_margin_in = 0.1875;
constexpr double top_margin_in = 0.5;
constexpr double pitch_across_in = 2.75;
constexpr double pitch_down_in = 1;
constexpr int columns = 3;

class SheetSystem {
public:
    explicit SheetSystem(const std::string& printer_keys) {
        fs::create_directories(pdf_folder());
        fs::create_directories(m_folders.settings_file().parent_path());
        std::ofstream(m_folders.settings_file())
            << "[printer]\ndestination = pdf " << pdf_folder().string()
            << "\nsheet = letter-30\ntimeout = 10\n"
            << printer_keys;
    }

    fs::path pdf_folder() const { return m_folders.start().parent_path() / "pdf"; }
    fs::path sheet_positions() const {
        return m_folders.start().parent_path() / "state" / "kadrix" / "sheet-positions";
    }

    // The PDFs written since the last call, oldest first.
    std::vector<fs::path> new_pdfs() {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(pdf_folder())) {
            if (entry.path().extension() == ".pdf" && m_seen.insert(entry.path()).second) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    }

private:
    SystemFolders m_folders;
    std::set<fs::path> m_seen;
};

// The positions of a PDF's labels: where each accession number (the first
// word of each label) lies on its page.
std::vector<int> positions_in(const fs::path& pdf) {
    std::vector<int> positions;
    for (const auto& page : test::read_pdf(pdf)) {
        EXPECT_NEAR(page.width_pt, 8.5 * 72, 0.01) << "a Letter page";
        for (const auto& word : page.words) {
            if (word.text.size() != 8 ||
                word.text.find_first_not_of("0123456789") != std::string::npos) {
                continue;
            }
            const int column =
                static_cast<int>(std::floor((word.x_min / 72 - left_margin_in) / pitch_across_in));
            const int row =
                static_cast<int>(std::floor((word.y_min / 72 - top_margin_in) / pitch_down_in));
            positions.push_back(row * columns + column + 1);
        }
    }
    return positions;
}

// From KADRIX's main menu (the bar on item 1), into 220 and up to its
// copies prompt: a record of label A only, its two lines typed.
void main_menu_to_220_copies(PtySession& s) {
    s.send(down + enter);  // item 2: 2 1/4 X 2 1/4 SLIDES
    STEP(s, screen_shows(s, "ACCESSION SUFFIX"), "220's suffix prompt");
    s.send("ROLL 2" + enter);
    STEP(s, bar_on(s, 19, 4) && s.text(19, 4, 18) == "PRINT LABEL A ONLY", "220's print options");
    ASSERT_NO_FATAL_FAILURE(type_record_to_copies(s));
}

// From 220's copies prompt: printed, then back to KADRIX by PRINT NO LABELS.
void print_in_220_and_return(PtySession& s, const std::string& copies) {
    s.send(copies);
    STEP(s, screen_shows(s, "ANOTHER RECORD?"), "220's another-record question");
    s.send("n");
    STEP(s, bar_on(s, 19, 4) && s.text(19, 4, 18) == "PRINT LABEL A ONLY",
         "back at 220's print options");
    s.send(right + right + enter);  // PRINT NO LABELS: back to KADRIX
    STEP(s, s.text(21, 36, 2) == "C:" && screen_shows(s, "MAIN MENU"), "back in KADRIX from 220");
}

// From KADRIX's main menu into 350, a record printed, and back to KADRIX.
void print_in_350_and_return(PtySession& s, const std::string& copies) {
    s.send(enter);  // item 1: 2 X 2 SLIDES (35mm)
    STEP(s, bar_on(s, 12, 51) && s.text(12, 55, 4) == "7/16", "350's label size menu");
    ASSERT_NO_FATAL_FAILURE(to_print_options(s, "SET 4"));
    ASSERT_NO_FATAL_FAILURE(type_record_to_copies(s));
    ASSERT_NO_FATAL_FAILURE(print_and_answer_n(s, copies));
    s.send(down + down + enter);  // RETURN TO KADRIX MENU
    STEP(s, s.text(21, 36, 2) == "C:" && screen_shows(s, "MAIN MENU"), "back in KADRIX from 350");
}

// EXIT KADRIX; the line the system printed on the shell as it ended.
std::string exit_and_read_the_line(PtySession& s) {
    s.send(down + right + enter);  // EXIT KADRIX
    const auto status = s.wait_exit(step_timeout);
    EXPECT_TRUE(status.has_value() && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    std::string shell;
    for (int row = 1; row <= 4; ++row) {
        shell += s.text(row, 1, 80);  // the line may wrap
    }
    const auto end = shell.find_last_not_of(' ');
    return shell.substr(0, end == std::string::npos ? 0 : end + 1);
}

std::string help_of_kadrix() {
    std::string out;
    FILE* help = ::popen((kadrix + " --help").c_str(), "r");
    if (help == nullptr) {
        ADD_FAILURE() << "KADRIX --help did not start";
        return out;
    }
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, help)) > 0;) {
        out.append(block, n);
    }
    EXPECT_EQ(::pclose(help), 0);
    return out;
}

// start = 3: 220 prints two labels, the system switches back to KADRIX and
// to 350, which prints two more on the re-fed sheet: positions 3 to 6, none
// twice, whether each run is a file (flush = run) or the part-filled sheet
// is held and written at each switch (flush = exit).
TEST(SheetPositionEndToEnd, ProgramsGoOnWhereTheLastOneLeftTheSheet) {
    for (const char* flush : {"run", "exit"}) {
        SCOPED_TRACE(std::string("flush = ") + flush);
        SheetSystem system(std::string("start = 3\nflush = ") + flush + "\n");
        PtySession s({kadrix});
        ASSERT_NO_FATAL_FAILURE(cold_start_to_main_menu(s));

        ASSERT_NO_FATAL_FAILURE(main_menu_to_220_copies(s));
        ASSERT_NO_FATAL_FAILURE(print_in_220_and_return(s, "2"));
        const auto from_220 = system.new_pdfs();
        ASSERT_EQ(from_220.size(), 1u) << "written by the run, or at the switch";

        ASSERT_NO_FATAL_FAILURE(print_in_350_and_return(s, "2"));
        const auto from_350 = system.new_pdfs();
        ASSERT_EQ(from_350.size(), 1u);

        EXPECT_EQ(positions_in(from_220.front()), (std::vector<int>{3, 4}));
        EXPECT_EQ(positions_in(from_350.front()), (std::vector<int>{5, 6}));
        EXPECT_EQ(exit_and_read_the_line(s),
                  "KADRIX: 2 print runs drawn as PDF files in " + system.pdf_folder().string() +
                      "; the next label on the sheet letter-30 goes on position 7");
    }
}

// start = next, the default: a second run of the system goes on from where
// the first one ended, told at the end of each and by KADRIX --help.
TEST(SheetPositionEndToEnd, TheNextRunOfTheSystemGoesOnFromTheKeptPosition) {
    SheetSystem system("");
    {
        PtySession s({kadrix});
        ASSERT_NO_FATAL_FAILURE(cold_start_to_main_menu(s));
        ASSERT_NO_FATAL_FAILURE(print_in_350_and_return(s, "2"));
        EXPECT_TRUE(exit_and_read_the_line(s).ends_with(
            "; the next label on the sheet letter-30 goes on position 3"));
    }
    const auto first = system.new_pdfs();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(positions_in(first.front()), (std::vector<int>{1, 2}));
    std::ifstream kept(system.sheet_positions());
    std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(text.ends_with("\nletter-30 3\n")) << text;
    EXPECT_NE(help_of_kadrix().find("the next label on position 3 (kept in " +
                                    system.sheet_positions().string() + ")"),
              std::string::npos);

    {
        PtySession s({kadrix});
        ASSERT_NO_FATAL_FAILURE(cold_start_to_main_menu(s));
        ASSERT_NO_FATAL_FAILURE(main_menu_to_220_copies(s));
        ASSERT_NO_FATAL_FAILURE(print_in_220_and_return(s, "1"));
        EXPECT_EQ(exit_and_read_the_line(s),
                  "KADRIX: 1 print run drawn as PDF files in " + system.pdf_folder().string() +
                      "; the next label on the sheet letter-30 goes on position 4");
    }
    const auto second = system.new_pdfs();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(positions_in(second.front()), (std::vector<int>{3}));
    EXPECT_NE(help_of_kadrix().find("the next label on position 4"), std::string::npos);
}

}  // namespace
}  // namespace kadrix::testing
