// The next free position of each sheet: the state file's text (damaged or
// foreign lines give nothing), the file itself (never read or replaced
// through a link, never waited on, never left half written with two writers
// at once), which position a program's first label takes, and the PDF
// printer going on from run to run and from program to program.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "labels/common/print_run.h"
#include "labels/formats/formats.h"
#include "platform/printer/private/job_printer.h"
#include "platform/printer/private/pdf_destination.h"
#include "platform/printer/private/sheet_position_file.h"
#include "platform/printer/private/sheet_position_state.h"
#include "platform/printer/sheet_positions.h"
#include "tests/support/pc_test_support.h"

namespace kadrix::platform {

void PrintTo(const SheetPosition& position, std::ostream* out) {
    *out << position.sheet << ' ' << position.next;
}

namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// --- the file's text ----------------------------------------------------------

TEST(SheetPositionText, ReadsItsOwnLinesAndIgnoresAnythingElse) {
    const struct {
        const char* what;
        std::string text;
        SheetPositions read;
    } cases[] = {
        {"empty", "", {}},
        {"as written", "# KADRIX\nletter-80 7\na4-65 12\n", {{"letter-80", 7}, {"a4-65", 12}}},
        {"CR LF and no last line end",
         "letter-80 7\r\na4-65 12",
         {{"letter-80", 7}, {"a4-65", 12}}},
        {"the largest position", "letter-80 10000\n", {{"letter-80", 10000}}},
        {"a sheet twice: the later line, last", "a 3\nb 4\na 5\n", {{"b", 4}, {"a", 5}}},
        // damaged or foreign lines give nothing, the others still count
        {"position 0", "letter-80 0\nb 2\n", {{"b", 2}}},
        {"past the largest", "letter-80 10001\n", {}},
        {"a leading zero", "letter-80 07\n", {}},
        {"a sign", "letter-80 +7\nletter-80 -7\n", {}},
        {"two blanks", "letter-80  7\n", {}},
        {"a tab", "letter-80\t7\n", {}},
        {"a blank at the end", "letter-80 7 \n", {}},
        {"no position", "letter-80\nletter-80 \n", {}},
        {"a word after it", "letter-80 7 8\n", {}},
        {"a name no sheet has", "../x 7\n.hidden 7\nA/B 7\n", {}},
        {"a name too long", std::string(101, 'a') + " 7\n", {}},
        {"binary", std::string("\0\xff\x1b[2J 7\n", 10), {}},
        {"a key = value file", "[printer]\nstart = 7\n", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_sheet_positions(c.text), c.read) << c.what;
    }
}

TEST(SheetPositionText, WritesWhatItReadsInTheOrderWritten) {
    SheetPositions positions;
    set_sheet_position(positions, "letter-80", 7);
    set_sheet_position(positions, "a4-65", 12);
    set_sheet_position(positions, "letter-80", 9);  // the last written goes last
    const std::string text = sheet_positions_text(positions);
    EXPECT_TRUE(text.starts_with("# ")) << text;
    EXPECT_TRUE(text.ends_with("\na4-65 12\nletter-80 9\n")) << text;
    EXPECT_EQ(read_sheet_positions(text), positions);

    // Past the most sheets kept, the one written longest ago goes.
    for (std::size_t i = 0; i < max_kept_sheets; ++i) {
        set_sheet_position(positions, "s" + std::to_string(i), 1);
    }
    ASSERT_EQ(positions.size(), max_kept_sheets);
    EXPECT_FALSE(sheet_position(positions, "a4-65"));
    EXPECT_FALSE(sheet_position(positions, "letter-80"));
    EXPECT_EQ(read_sheet_positions(sheet_positions_text(positions)), positions);
}

// --- the first position of a program -----------------------------------------

TEST(SheetPositionChoice, CarriedThenKeptForNextThenTheStartSetting) {
    const struct {
        const char* what;
        std::optional<int> carried;
        std::optional<int> kept;
        int start;
        int first;
    } cases[] = {
        {"a cold start, next, nothing kept", {}, {}, start_at_next, 1},
        {"a cold start, next", {}, 41, start_at_next, 41},
        {"a cold start, a position", {}, 41, 3, 3},
        {"a position past the sheet's end: the last", {}, {}, 99, 80},
        {"after a switch, next", 9, 41, start_at_next, 9},
        {"after a switch, a position", 9, 41, 3, 9},
        {"carried past the sheet's end (its file changed)", 81, {}, 3, 1},
        {"kept past the sheet's end", {}, 81, start_at_next, 1},
        {"the last position", {}, 80, start_at_next, 80},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(first_sheet_position(c.carried, c.kept, c.start, 80), c.first) << c.what;
    }
}

// --- the state file --------------------------------------------------------------

class PositionFolder {
public:
    fs::path file() const { return m_dir / "state" / "kadrix" / "sheet-positions"; }
    fs::path operator/(const std::string& name) const { return m_dir / name; }

private:
    TempFolder m_dir;
};

TEST(SheetPositionFile, KeepsEachSheetsLineAndMakesItsFolder) {
    const PositionFolder dir;
    const SheetPositionFile file(dir.file());
    EXPECT_EQ(file.read(), SheetPositions{}) << "none yet";
    ASSERT_TRUE(file.keep("letter-80", 7));
    ASSERT_TRUE(file.keep("a4-65", 12));
    ASSERT_TRUE(file.keep("letter-80", 9));
    EXPECT_EQ(file.read(), (SheetPositions{{"a4-65", 12}, {"letter-80", 9}}));
    EXPECT_EQ(file.read("letter-80"), 9);
    EXPECT_EQ(file.read("a4-80"), std::nullopt);

    // Another session wrote meanwhile: its line is kept, only ours changes.
    test::write_file(dir.file(), "a4-65 12\navery-5167 30\nletter-80 9\n");
    ASSERT_TRUE(file.keep("a4-65", 20));
    EXPECT_EQ(file.read(), (SheetPositions{{"avery-5167", 30}, {"letter-80", 9}, {"a4-65", 20}}));

    // Damaged lines are dropped at the next write, the good ones kept.
    test::write_file(dir.file(), "letter-80 9\n\x01garbage\na4-65 0\n");
    ASSERT_TRUE(file.keep("a4-80", 2));
    EXPECT_EQ(test::read_file(dir.file()), sheet_positions_text({{"letter-80", 9}, {"a4-80", 2}}));

    // What no file could hold is not written.
    EXPECT_FALSE(file.keep("../x", 3));
    EXPECT_FALSE(file.keep("letter-80", 0));
    EXPECT_FALSE(file.keep("letter-80", max_sheet_position + 1));
    EXPECT_FALSE(SheetPositionFile().keep("letter-80", 3)) << "no state folder known";
    EXPECT_EQ(SheetPositionFile().read(), SheetPositions{});
}

// A name that is no plain file of its own is neither read nor replaced, and
// never waited on; nor is a file over the bound, which would be written
// back with less.
TEST(SheetPositionFile, ALinkAFifoOrAnOversizedFileIsLeftAlone) {
    const PositionFolder dir;
    fs::create_directories(dir.file().parent_path());
    test::write_file(dir / "elsewhere", "letter-80 60\n");
    const std::string oversized =
        "letter-80 5\n" + std::string(SheetPositionFile::max_bytes, '#') + "\n";
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a link to a file", [&](const fs::path& f) { fs::create_symlink(dir / "elsewhere", f); }},
        {"a link to nothing", [&](const fs::path& f) { fs::create_symlink(dir / "nowhere", f); }},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"a directory", [](const fs::path& f) { fs::create_directory(f); }},
        {"a file over the bound", [&](const fs::path& f) { test::write_file(f, oversized); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.file());
        c.make(dir.file());
        const fs::file_status before = fs::symlink_status(dir.file());
        const SheetPositionFile file(dir.file());
        EXPECT_EQ(file.read(), SheetPositions{});
        EXPECT_FALSE(file.keep("letter-80", 7));
        EXPECT_EQ(fs::symlink_status(dir.file()).type(), before.type());
        EXPECT_FALSE(fs::exists(dir / "nowhere"));
    }
    EXPECT_EQ(test::read_file(dir / "elsewhere"), "letter-80 60\n");
    EXPECT_EQ(test::read_file(dir.file()), oversized);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.file().parent_path())) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"sheet-positions"}) << "no temporary file left";
}

// Two KADRIX sessions of one user print at once, each on its own sheet: the
// file is always whole (every line one of theirs), and each session's last
// write survives its own next write.
TEST(SheetPositionFile, TwoSessionsWritingAtOnceNeverLeaveItHalfWritten) {
    const PositionFolder dir;
    constexpr int writes = 150;
    std::vector<pid_t> sessions;
    for (const char* sheet : {"letter-80", "a4-65"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const SheetPositionFile file(dir.file());
            bool all = true;
            for (int n = 1; n <= writes; ++n) {
                all = file.keep(sheet, n) && all;
            }
            std::_Exit(all ? 0 : 1);
        }
        sessions.push_back(child);
    }
    int reads = 0;
    std::vector<int> statuses(sessions.size(), -1);
    bool running = true;
    while (running) {
        running = false;
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            if (statuses[i] == -1 && ::waitpid(sessions[i], &statuses[i], WNOHANG) == 0) {
                statuses[i] = -1;
                running = true;
            }
        }
        if (!fs::exists(dir.file())) {
            continue;
        }
        const std::string text = test::read_file(dir.file());
        ++reads;
        ASSERT_TRUE(text.ends_with('\n')) << text;
        ASSERT_EQ(sheet_positions_text(read_sheet_positions(text)), text) << "a line not ours";
    }
    for (const int status : statuses) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every write kept";
    }
    const SheetPositionFile file(dir.file());
    ASSERT_TRUE(file.keep("letter-80", 3));
    ASSERT_TRUE(file.keep("a4-65", 4));
    EXPECT_EQ(file.read(), (SheetPositions{{"letter-80", 3}, {"a4-65", 4}}));
    EXPECT_GT(reads, 0);
}

// --- the PDF printer --------------------------------------------------------------

// A drawing that writes a few bytes and notes the position each file starts at.
class StartsDrawing : public PdfDrawing {
public:
    explicit StartsDrawing(std::vector<int>& starts) : m_starts(starts) {}
    void draw(std::string_view, const PdfRequest& request, int fd) override {
        EXPECT_EQ(::write(fd, "%PDF-", 5), 5);
        m_starts.push_back(request.options.start);
    }

private:
    std::vector<int>& m_starts;
};

const SheetTemplate letter_80{"letter-80", "", 8.5,    11,  1.75,    0.5,
                              4,           20, 2.0625, 0.5, 0.28125, 0.5};

// One program of the system printing on the sheet through the PDF printer:
// runs of label A of a 350 record, one position a copy.
class SheetProgram {
public:
    SheetProgram(const fs::path& folder, const PdfOptions& options, SheetPositionState& positions,
                 std::vector<int>& starts)
        : m_printer(std::make_unique<PdfDestination>(
              folder, options, std::make_unique<StartsDrawing>(starts), PdfDestination::Clock{},
              letter_80, &positions)) {}

    void print(int copies) {
        labels::LabelSettings settings{"1", "1", "", "", ""};
        const auto& table = labels::formats::format_350();
        labels::LabelRecord record;
        record.field(1) = "00000017";
        m_printer.begin_run(labels::label_stock_of(table, settings));
        labels::print_run(m_printer, table, record, "", settings, copies, 1);
    }
    JobPrinter& printer() { return m_printer; }

private:
    JobPrinter m_printer;
};

PdfOptions on_letter_80(int start, SheetFlush flush) {
    PdfOptions options;
    options.sheet = "letter-80";
    options.start = start;
    options.flush = flush;
    return options;
}

// flush = run, start = 3: 220 prints, the system switches to 350, which
// prints again on the re-fed sheet. Each program starts where the last one
// left off; only the next cold start begins at 3 again.
TEST(SheetPositionPrinter, APositionGivenIsWhereTheSystemStartsThenTheProgramsGoOn) {
    const PositionFolder dir;
    std::vector<int> starts;
    const PdfOptions options = on_letter_80(3, SheetFlush::each_run);
    SheetPositions handed;
    {
        SheetPositionState positions(SheetPositionFile(dir.file()));
        SheetProgram first(dir / "pdf", options, positions, starts);
        first.print(2);  // positions 3 and 4
        first.print(1);  // 5
        handed = positions.carried();
    }
    EXPECT_EQ(handed, (SheetPositions{{"letter-80", 6}}));
    {
        SheetPositionState positions(SheetPositionFile(dir.file()), handed);  // after the switch
        SheetProgram second(dir / "pdf", options, positions, starts);
        second.print(1);
    }
    {
        SheetPositionState positions(SheetPositionFile(dir.file()));  // a cold start
        SheetProgram again(dir / "pdf", options, positions, starts);
        again.print(1);
    }
    EXPECT_EQ(starts, (std::vector<int>{3, 5, 6, 3}));
    EXPECT_EQ(SheetPositionFile(dir.file()).read(), (SheetPositions{{"letter-80", 4}}));
}

// start = next goes on from the file, wrapping to 1 after the last
// position; a file that cannot be kept costs no print run.
TEST(SheetPositionPrinter, NextGoesOnFromTheKeptPositionAndWraps) {
    const PositionFolder dir;
    std::vector<int> starts;
    ASSERT_TRUE(SheetPositionFile(dir.file()).keep("letter-80", 79));
    const PdfOptions options = on_letter_80(start_at_next, SheetFlush::each_run);
    {
        SheetPositionState positions(SheetPositionFile(dir.file()));
        SheetProgram program(dir / "pdf", options, positions, starts);
        program.print(3);  // 79, 80 and 1 of the next sheet
        program.print(1);  // 2
    }
    EXPECT_EQ(SheetPositionFile(dir.file()).read("letter-80"), 3);
    {
        SheetPositionState positions(SheetPositionFile(dir.file()));
        SheetProgram program(dir / "pdf", options, positions, starts);
        program.print(1);  // 3
        fs::remove(dir.file());
        fs::create_symlink(dir / "elsewhere", dir.file());  // not to be kept there
        program.print(1);                                   // 4, printed all the same
        EXPECT_EQ(positions.carried(), (SheetPositions{{"letter-80", 5}}));
    }
    EXPECT_EQ(starts, (std::vector<int>{79, 2, 3, 4}));
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

// flush = exit: the runs are held on the sheet, and the positions after
// them are handed on only once they are written out: at the end of the
// program (before the state for a switch is taken) or when the sheet is
// full. A held sheet that cannot be written hands on the positions before it.
TEST(SheetPositionPrinter, AHeldSheetHandsOnItsPositionsOnceItIsWritten) {
    const PositionFolder dir;
    std::vector<int> starts;
    const PdfOptions options = on_letter_80(start_at_next, SheetFlush::at_exit);
    SheetPositionState positions(SheetPositionFile(dir.file()));
    {
        SheetProgram program(dir / "pdf", options, positions, starts);
        program.print(2);
        program.print(3);
        EXPECT_TRUE(positions.carried().empty()) << "held, not yet on paper";
        EXPECT_FALSE(fs::exists(dir.file()));
        program.printer().end_session();
        EXPECT_EQ(positions.carried(), (SheetPositions{{"letter-80", 6}}));
        program.print(75);  // 6 to 80: the full sheet goes out
        EXPECT_EQ(positions.carried(), (SheetPositions{{"letter-80", 1}}));
    }
    EXPECT_EQ(starts, (std::vector<int>{1, 6}));
    EXPECT_EQ(SheetPositionFile(dir.file()).read("letter-80"), 1);

    test::write_file(dir / "a file", "");  // where the PDF folder should be
    {
        SheetProgram program(dir / "a file" / "pdf", options, positions, starts);
        program.print(4);
        program.printer().end_session();  // fails: nobody is left to tell
    }
    EXPECT_EQ(positions.carried(), (SheetPositions{{"letter-80", 1}}));
    EXPECT_EQ(SheetPositionFile(dir.file()).read("letter-80"), 1);
}

}  // namespace
}  // namespace kadrix::platform
