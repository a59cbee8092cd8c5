// The real PC's drives and printer show the screen before each operation
// that can block, so a notice drawn for it is on the terminal while it runs.
// A sink notes what the screen said and what the part behind had done by
// then; a failing part shows that the screen came first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/real/private/presenting_drives.h"
#include "platform/real/private/presenting_printer.h"
#include "platform/virtual/virtual_drives.h"
#include "platform/virtual/virtual_printer.h"

namespace kadrix::platform {
namespace {

std::string trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// What the terminal was shown, and what the part behind had done by then.
struct Shown {
    std::string screen;  // rows 1 and 2, trimmed, joined by '|'
    std::string behind;
    friend bool operator==(const Shown&, const Shown&) = default;
};

class WitnessSink : public ConsoleSink {
public:
    explicit WitnessSink(std::function<std::string()> behind = [] { return std::string{}; })
        : m_behind(std::move(behind)) {}
    void show(const CellGrid& grid, CursorState) override {
        seen.push_back({trimmed(grid.row_text(1)) + "|" + trimmed(grid.row_text(2)), m_behind()});
    }
    std::vector<Shown> seen;

private:
    std::function<std::string()> m_behind;
};

void draw(Console& console, int row, std::string_view text) {
    console.locate(row, 1);
    console.print(text);
}

// --- the printer ----------------------------------------------------------

TEST(PresentingPrinter, ShowsTheNoticeBeforeEachWriteAndBeforeTheEndOfTheRun) {
    VirtualPrinter paper;
    Console console;
    WitnessSink sink([&] { return paper.bytes() + (paper.run_open() ? "(open)" : ""); });
    console.attach_sink(&sink);
    PresentingPrinter printer(paper, console);

    draw(console, 1, "PRINTING THE LABELS");
    printer.begin_run(LabelStock{});  // sends nothing, waits for nothing
    printer.write("\x0f", 1);
    printer.write("A\r\n", 1);  // nothing drawn since: nothing to show
    draw(console, 2, "LAST COPY");
    printer.end_run(1);

    const std::vector<Shown> expected{
        {"PRINTING THE LABELS|", ""},
        {"PRINTING THE LABELS|LAST COPY",
         "\x0f"
         "A\r\n(open)"},
    };
    EXPECT_EQ(sink.seen, expected);
    EXPECT_EQ(paper.bytes(),
              "\x0f"
              "A\r\n");
}

TEST(PresentingPrinter, AFailingPrinterStillHadTheNoticeShownFirst) {
    VirtualPrinter paper;
    paper.inject({FailureCode::out_of_paper, 1, 1});
    Console console;
    WitnessSink sink;
    console.attach_sink(&sink);
    PresentingPrinter printer(paper, console);

    draw(console, 1, "PRINTING THE LABELS");
    EXPECT_THROW(printer.write("A\r\n", 7), Failure);
    ASSERT_EQ(sink.seen.size(), 1u);
    EXPECT_EQ(sink.seen[0].screen, "PRINTING THE LABELS|");
}

// --- the drives -----------------------------------------------------------

// A drive C: with a file and a directory, and one file open each way. The
// drive is then made not ready, so every call that reaches the disk fails:
// a screen shown for such a call was shown before it.
struct DriveFixture {
    DriveFixture() {
        drives.make_directory("C:\\OLD", 1);
        const FileHandle old = drives.open_output("C:OLD.350", 1);
        drives.write(old, "00000017\r\n", 1);
        drives.close(old, 1);
        input = drives.open_input("C:OLD.350", 1);
        output = drives.open_output("C:NEW.350", 1);
        console.attach_sink(&sink);
        console.present();
        sink.seen.clear();
        draw(console, 1, "SAVING THE RECORD");
        drives.set_not_ready('C');
    }

    VirtualDrives drives{"C"};
    Console console;
    WitnessSink sink;
    FileHandle input;
    FileHandle output;
};

struct DriveCall {
    const char* name;
    std::function<void(Drives&, const DriveFixture&)> call;
    bool shows;
};

const std::vector<DriveCall> drive_calls{
    // The disk: the screen first.
    {"set_current_drive", [](Drives& d, auto&) { d.set_current_drive('C', 1); }, true},
    {"change_directory", [](Drives& d, auto&) { d.change_directory("C:\\OLD", 1); }, true},
    {"make_directory", [](Drives& d, auto&) { d.make_directory("C:\\SUB", 1); }, true},
    {"remove_directory", [](Drives& d, auto&) { d.remove_directory("C:\\OLD", 1); }, true},
    {"open_output", [](Drives& d, auto&) { d.open_output("C:OTHER.350", 1); }, true},
    {"write", [](Drives& d, auto& f) { d.write(f.output, "x", 1); }, true},
    {"open_input", [](Drives& d, auto&) { d.open_input("C:OLD.350", 1); }, true},
    {"read_line", [](Drives& d, auto& f) { d.read_line(f.input, 80, 1); }, true},
    {"close", [](Drives& d, auto& f) { d.close(f.output, 1); }, true},
    {"list", [](Drives& d, auto&) { d.list("C:*.*", EntrySizes::skip, 1); }, true},
    {"free_bytes", [](Drives& d, auto&) { d.free_bytes('C', 1); }, true},
    // The drives' state in memory, and the error path's clean-up: nothing.
    {"current_drive", [](Drives& d, auto&) { d.current_drive(); }, false},
    {"current_directory", [](Drives& d, auto&) { d.current_directory('C'); }, false},
    {"state", [](Drives& d, auto&) { d.state(); }, false},
    {"restore", [](Drives& d, auto&) { d.restore(d.state()); }, false},
    {"close_all", [](Drives& d, auto&) { d.close_all(); }, false},
};

TEST(PresentingDrives, ShowsTheScreenBeforeEveryCallThatGoesToTheDisk) {
    for (const auto& c : drive_calls) {
        SCOPED_TRACE(c.name);
        DriveFixture f;
        PresentingDrives shown(f.drives, f.console);
        try {
            c.call(shown, f);
        } catch (const Failure&) {
            // Expected from a not-ready drive; what counts is what was shown.
        }
        const std::vector<Shown> expected =
            c.shows ? std::vector<Shown>{{"SAVING THE RECORD|", ""}} : std::vector<Shown>{};
        EXPECT_EQ(f.sink.seen, expected);
    }
}

TEST(PresentingDrives, PassesCallsAndResultsOnUnchanged) {
    VirtualDrives disk("C");
    Console console;
    PresentingDrives drives(disk, console);

    drives.make_directory("C:\\SLIDES", 1);
    drives.change_directory("C:\\SLIDES", 1);
    const FileHandle out = drives.open_output("C:00000017.350", 1);
    drives.write(out, "00000017,LAKE\r\n", 1);
    drives.close(out, 1);
    const FileHandle in = drives.open_input("C:00000017.350", 1);
    EXPECT_EQ(drives.read_line(in, 80, 1), "00000017,LAKE");
    drives.close(in, 1);

    EXPECT_EQ(drives.current_directory('C'), "SLIDES");
    EXPECT_EQ(drives.list("C:*.350", EntrySizes::skip, 1),
              (std::vector<DirEntry>{{"00000017.350", false, std::nullopt}}));
    EXPECT_EQ(drives.state(), disk.state());
    try {
        drives.open_input("C:MISSING.350", 42);
        ADD_FAILURE() << "a missing file opened";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), FailureCode::file_not_found);
        EXPECT_EQ(failure.location(), 42);
    }
}

}  // namespace
}  // namespace kadrix::platform
