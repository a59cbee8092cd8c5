// Data files on the virtual drives: names by the DOS rules, the save and its
// failures (the previous file always whole), the load of good and bad files,
// and the probe file.
#include "labels/common/data_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "labels/common/load_listing.h"
#include "labels/common/record_line.h"
#include "labels/formats/formats.h"
#include "platform/virtual/virtual_drives.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/scenario.h"

namespace kadrix::labels {
namespace {

namespace fs = std::filesystem;
using platform::DriveStep;
using platform::FailureCode;
using platform::testing::failure_of;
using platform::testing::host_tree;
using platform::testing::read_host_file;
using platform::testing::write_host_file;

const FormatTable& s350 = formats::format_350();
const FormatTable& s220 = formats::format_220();
const FormatTable& p100 = formats::format_100();

// Drive B: with the data directory SLIDES current, as KADRIX leaves it.
class DataFileTest : public ::testing::Test {
protected:
    // The folder must exist on the host before the virtual drive can make it current. Field 1
    // later names the file, and the two settings are the "2,1" that stands before the suffix in a
    // saved 350 line.
    DataFileTest() {
        fs::create_directory(data_dir());
        drives.change_directory("B:\\SLIDES", 1);
        record.field(1) = "00000017";
        record.field(2) = "MOUNTAIN LAKE";
        settings.print_option = "2";
        settings.label_size = "1";
    }

    // The host folder behind B:\SLIDES, so that a test can plant or inspect files without going
    // through the virtual drive and its injected faults.
    fs::path data_dir() { return fs::path(drives.host_folder('B')) / "SLIDES"; }
    std::string on_disk(const std::string& host_name) {
        return read_host_file(data_dir() / host_name);
    }

    // "B:" carries no path, so the file lands in the drive's current directory, SLIDES. The name
    // comes from field 1 of `record` and the extension from `format`.
    void save(const FormatTable& format = s350) {
        save_record(drives, format, "B:", record, settings, "SET 4", 10);
    }

    // Only B: and C: exist here; the probe test uses D: as a drive that is absent.
    platform::VirtualDrives drives{"BC", 'C'};
    LabelRecord record;
    LabelSettings settings;
};

// --- names -----------------------------------------------------------------

TEST_F(DataFileTest, NamesAreDriveSpecNameAndExtension) {
    EXPECT_EQ(data_file_name(s350, "B:", "00000017", 1), "B:00000017.350");
    // The name keeps its case at this stage. Upper case appears only in the file on the drive, as
    // the test of a second save shows with "abc" and "ABC.100".
    EXPECT_EQ(data_file_name(s220, "A:", "abc", 1), "A:abc.220");
    EXPECT_EQ(data_file_name(p100, "", "X1", 1), "X1.100");
    EXPECT_EQ(probe_file_name(s220, "B:"), "B:INTAL.220");
}

TEST_F(DataFileTest, NamesNoDosFileWouldTakeFailAsBadFileNames) {
    // Covers wildcards, path and drive separators, dots, an empty name, nine characters where
    // eight are the limit, a device name, a blank, a quote and a comma. "********" is refused as
    // wildcards although its length fits.
    const char* refused[] = {
        "0000001*", "0000000?", "..\\ABCDE", "\\0000001", "SUB\\0001", "A/B",
        "A:B",      "..",       ".",         "",          "123456789", "A.B",
        "ABCDEFG.", "CON",      "0000 017",  "A\"B",      "A,B",       "********",
    };
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(failure_of([&] { data_file_name(s350, "B:", name, 9); }),
                  FailureCode::bad_file_name);
        // The same name again by way of the record, since a save takes its file name from field 1.
        // It has to be refused before anything is created, which the tree check after the loop
        // confirms.
        record.field(1) = name;
        EXPECT_EQ(failure_of([&] { save(); }), FailureCode::bad_file_name);
    }
    // Nothing was written anywhere on the drive.
    EXPECT_EQ(host_tree(drives.host_folder('B')), std::set<std::string>{"SLIDES"});
}

// --- save ------------------------------------------------------------------

TEST_F(DataFileTest, SaveWritesTheLineInTheDataDirectory) {
    save();
    // Empty record fields keep their commas, so each value stays at its place in the line. Then
    // come print option 2, label size 1 and the suffix.
    EXPECT_EQ(on_disk("00000017.350"), "00000017,MOUNTAIN LAKE,,,,,,,,,,,2,1,SET 4\r\n");
    EXPECT_EQ(host_tree(drives.host_folder('B')),
              (std::set<std::string>{"SLIDES", "SLIDES/00000017.350"}));
}

TEST_F(DataFileTest, ASecondSaveReplacesTheFileAndNamesAreUpperCase) {
    record.field(1) = "abc";
    save(p100);
    record.field(2) = "SECOND";
    // Differs from the first save only in case. A single ABC.100 afterwards shows that both
    // spellings reach the same file.
    record.field(1) = "ABC";
    save(p100);
    EXPECT_EQ(host_tree(data_dir()), std::set<std::string>{"ABC.100"});
    // The expected line comes from write_record_line itself, so this checks which of the two saves
    // stands on the disk, not how a line is laid out.
    EXPECT_EQ(on_disk("ABC.100"), write_record_line(p100.record_values, record, settings, "SET 4"));
}

TEST_F(DataFileTest, LineWrittenRunsBetweenTheWriteAndTheClose) {
    save();
    record.field(2) = "NEW";
    std::string seen;
    // The callback reads the disk after the new line has been written but before the close. It
    // must still find MOUNTAIN LAKE there: the close is what puts the new contents in place of the
    // old.
    save_record(drives, s350, "B:", record, settings, "SET 4", 10,
                [&] { seen = on_disk("00000017.350"); });
    EXPECT_NE(seen.find("MOUNTAIN LAKE"), std::string::npos);  // not yet replaced
    EXPECT_NE(on_disk("00000017.350").find("NEW"), std::string::npos);
}

TEST_F(DataFileTest, AFailedSaveLeavesThePreviousFileWhole) {
    // `inject` makes one drive step fail or puts the whole drive in a bad state, and `code` is
    // what the save must then report. The first three rows fail at three different steps: write,
    // close and create.
    struct Fault {
        const char* name;
        std::function<void(platform::VirtualDrives&)> inject;
        FailureCode code;
    };
    const Fault faults[] = {
        {"disk full at the write",
         [](auto& d) { d.fail_next(DriveStep::write, FailureCode::disk_full); },
         FailureCode::disk_full},
        {"disk full at the close",
         [](auto& d) { d.fail_next(DriveStep::close_output, FailureCode::disk_full); },
         FailureCode::disk_full},
        {"I/O error at the create",
         [](auto& d) { d.fail_next(DriveStep::open_output, FailureCode::io_error); },
         FailureCode::io_error},
        {"write-protected", [](auto& d) { d.set_write_protected('B'); },
         FailureCode::write_protected},
        {"not ready", [](auto& d) { d.set_not_ready('B'); }, FailureCode::not_ready},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        drives.clear_faults();
        drives.set_write_protected('B', false);
        drives.set_not_ready('B', false);
        record.field(2) = "FIRST";
        save();
        // Taken from the disk after a good save, so the comparison below is byte for byte with
        // what was really there.
        const std::string before = on_disk("00000017.350");

        record.field(2) = "SECOND";
        f.inject(drives);
        EXPECT_EQ(failure_of([&] { save(); }), f.code);
        EXPECT_EQ(on_disk("00000017.350"), before);
        // The exact set of names matters: a temporary file left behind by the failed save would
        // appear here as a second entry.
        EXPECT_EQ(host_tree(data_dir()), std::set<std::string>{"00000017.350"});  // no trace

        // No file was left open: the same name saves again at once.
        drives.clear_faults();
        // The fault has to be lifted before the retry, or the save would fail for the old reason
        // and say nothing about files left open. That save is not wrapped in failure_of, so a
        // failure would end the test.
        drives.set_write_protected('B', false);
        drives.set_not_ready('B', false);
        save();
        EXPECT_NE(on_disk("00000017.350").find("SECOND"), std::string::npos);
    }
}

TEST_F(DataFileTest, AFailedFirstSaveLeavesNoFile) {
    // The write succeeds and only the close fails. With no previous file to fall back on, the
    // directory must stay empty rather than hold a partial or zero-length file.
    drives.fail_next(DriveStep::close_output, FailureCode::disk_full);
    EXPECT_EQ(failure_of([&] { save(); }), FailureCode::disk_full);
    EXPECT_TRUE(host_tree(data_dir()).empty());
}

// --- load ------------------------------------------------------------------

struct Loaded {
    LabelRecord record;
    LabelSettings settings;
    // A marker value: a failed load must leave it alone, and a good load must overwrite it, even
    // with an empty suffix.
    std::string suffix = "BEFORE";
};

TEST_F(DataFileTest, LoadReadsBackWhatTheSaveWrote) {
    // The three saves share the name 00000017 and differ in extension, so they do not replace each
    // other. A fresh `Loaded` in each round keeps one format's values from hiding a gap in the
    // next. The settings read back are not compared.
    for (const FormatTable* format : {&s350, &s220, &p100}) {
        settings.height_choice = "4";
        settings.line_width = "38";
        settings.print_marker = "LL";
        save(*format);
        Loaded got;
        load_record(drives, *format, "B:", "00000017", got.record, got.settings, got.suffix, 5);
        EXPECT_EQ(got.record, record);
        EXPECT_EQ(got.suffix, "SET 4");
    }
}

TEST_F(DataFileTest, LoadTakesFilesFromTheDosSystemAndLfOnlyLines) {
    // A 220 line ends with the print option and the suffix, here 1 and S. The Ctrl-Z (0x1A) after
    // the line end marks the end of the file in DOS and must not become part of a value.
    write_host_file(data_dir() / "00000005.220", "00000005,LAKE,,,,,,,1,S\r\n\x1a");
    write_host_file(data_dir() / "00000006.220", "00000006,\"HILL\",,,,,,,3,T\n");
    write_host_file(data_dir() / "00000007.220", "00000007,,,,,,,,4,");  // no line end
    Loaded a, b, c;
    load_record(drives, s220, "B:", "00000005", a.record, a.settings, a.suffix, 5);
    load_record(drives, s220, "B:", "00000006", b.record, b.settings, b.suffix, 5);
    // The drive letter is given in lower case here and must find the same drive.
    load_record(drives, s220, "b:", "00000007", c.record, c.settings, c.suffix, 5);
    EXPECT_EQ(a.record.field(2), "LAKE");
    EXPECT_EQ(a.suffix, "S");
    EXPECT_EQ(b.record.field(2), "HILL");
    EXPECT_EQ(b.settings.print_option, "3");
    EXPECT_EQ(c.settings.print_option, "4");
    // The line ends in a comma, so its last value is present but empty. It replaces the "BEFORE"
    // that the suffix started with.
    EXPECT_EQ(c.suffix, "");
}

// A file loaded and saved again comes back byte for byte; one that differs
// from the written form only in its line end comes back with CR LF.
TEST_F(DataFileTest, ALoadedFileIsSavedBackAsItWas) {
    // Three awkward values: quotes around only part of a title, inch marks inside a value, and a
    // quoted part that contains a comma. All must survive the round trip with their quotes as
    // typed.
    const std::string values =
        "QLOSS001,\"Sunset\" by Ann,8\" x 10\" glossy,\"A, B\" and C,,,,,,,,,1,2,QL";
    struct Row {
        const char* name;
        std::string file;
        std::string saved;  // empty: the file itself
    };
    // The first five rows must come back unchanged, blanks after a value or a closing quote
    // included. The others differ only after the last value, and each comes back with a plain CR
    // LF and no Ctrl-Z.
    const Row rows[] = {
        {"inch marks, a title in quotes, a comma in quotes", values + "\r\n", ""},
        {"inch marks only", "QLOSS001,12\" X 16\",5\",,,,,,,,,,3,1,S\r\n", ""},
        {"quoted titles",
         "QLOSS001,\"The \"Blue\" Hour\",\"Dawn\" (1952),\"A\" \"B\",,,,,,,,,4,2,\r\n", ""},
        {"a value holding a comma", "QLOSS001,\"ONE, TWO\",,,,,,,,,,,1,1,\"SET, 4\"\r\n", ""},
        {"trailing blanks", "QLOSS001,LAKE  ,A \"B\" ,,,,,,,,,,1,1,SET 4  \r\n", ""},
        {"a Ctrl-Z after the line end", values + "\r\n\x1a", values + "\r\n"},
        {"a Ctrl-Z after the last value", values + "\x1a", values + "\r\n"},
        {"a Ctrl-Z after a CR", values + "\r\x1a", values + "\r\n"},
        {"LF only", values + "\n", values + "\r\n"},
        {"no final line end", values, values + "\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Field 1 in every row is QLOSS001, the name of the file itself, so the save below writes
        // over the very file that was loaded.
        write_host_file(data_dir() / "QLOSS001.350", row.file);
        Loaded got;
        load_record(drives, s350, "B:", "QLOSS001", got.record, got.settings, got.suffix, 5);
        save_record(drives, s350, "B:", got.record, got.settings, got.suffix, 10);
        EXPECT_EQ(on_disk("QLOSS001.350"), row.saved.empty() ? row.file : row.saved);
    }
}

TEST_F(DataFileTest, BadFilesFailWithTheirCodeAndLeaveNothingOpen) {
    // A directory with the name of a data file: opening it must report an access error, not a
    // missing file.
    fs::create_directory(data_dir() / "DIRNAME.350");
    write_host_file(data_dir() / "EMPTY.350", "");
    write_host_file(data_dir() / "CRLF.350", "\r\n");
    write_host_file(data_dir() / "SHORT.350", "00000017,A,B\r\n");
    write_host_file(data_dir() / "NULS.350", std::string(600, '\0'));
    // A run of commas and a line end make this look like a record line, but it also holds control
    // bytes and NULs. It must fail as an I/O error and not load as a record of odd values.
    const std::string binary = std::string("\x7f") + "ELF\x02\x01\x01" + std::string(3, '\0') +
                               ",,,,,,,,,,,,,,,\n" + std::string(2, '\0');
    write_host_file(data_dir() / "BINARY.350", binary);
    // Three million letters without a comma are a single value, so the line runs out of values
    // just as SHORT does. The length alone earns no code of its own.
    write_host_file(data_dir() / "HUGE.350", std::string(3'000'000, 'A') + "\r\n");
    // The Ctrl-Z stands first, so the file ends before its otherwise complete record. The result
    // is the same code as for an empty file.
    write_host_file(data_dir() / "CTRLZ.350",
                    std::string(1, '\x1a') + "00000017,,,,,,,,,,,,1,1,S\r\n");
    const struct {
        const char* name;
        FailureCode code;
    } cases[] = {
        {"DIRNAME", FailureCode::access_error},   {"EMPTY", FailureCode::input_past_end},
        {"CRLF", FailureCode::input_past_end},    {"SHORT", FailureCode::input_past_end},
        {"NULS", FailureCode::io_error},          {"BINARY", FailureCode::io_error},
        {"HUGE", FailureCode::input_past_end},    {"CTRLZ", FailureCode::input_past_end},
        {"MISSING", FailureCode::file_not_found}, {"A*", FailureCode::bad_file_name},
        {"..\\X", FailureCode::bad_file_name},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded got;
        // Together with the suffix "BEFORE" this shows that a load hands over nothing until the
        // whole line has proved good: a caller's record is never left half replaced.
        got.record.field(1) = "KEEP";
        EXPECT_EQ(failure_of([&] {
                      load_record(drives, s350, "B:", c.name, got.record, got.settings, got.suffix,
                                  5);
                  }),
                  c.code);
        EXPECT_EQ(got.record.field(1), "KEEP");
        EXPECT_EQ(got.suffix, "BEFORE");
    }
    // Nothing stayed open: every one of those files can be replaced at once.
    for (const char* name : {"EMPTY", "SHORT", "NULS", "BINARY", "HUGE"}) {
        record.field(1) = name;
        // failure_of gives nullopt when nothing was thrown, so this expects the save to succeed
        // over the bad file.
        EXPECT_EQ(failure_of([&] { save(); }), std::nullopt) << name;
    }
}

TEST_F(DataFileTest, LoadOnADriveThatIsNotReady) {
    // The file is put there first, so that the failure can only come from the drive and not from a
    // missing file.
    save();
    drives.set_not_ready('B');
    Loaded got;
    EXPECT_EQ(failure_of([&] {
                  load_record(drives, s350, "B:", "00000017", got.record, got.settings, got.suffix,
                              5);
              }),
              FailureCode::not_ready);
}

// --- probe -----------------------------------------------------------------

TEST_F(DataFileTest, TheProbeCreatesOrEmptiesItsFile) {
    // No INTAL.350 exists yet, so this call has to create it. INTAL.100 below is planted with old
    // content and has to be emptied instead.
    create_probe_file(drives, s350, "B:", 3);
    EXPECT_EQ(on_disk("INTAL.350"), "");
    write_host_file(data_dir() / "INTAL.100", "OLD CONTENT");
    create_probe_file(drives, p100, "B:", 3);
    EXPECT_EQ(on_disk("INTAL.100"), "");
    EXPECT_EQ(host_tree(data_dir()), (std::set<std::string>{"INTAL.100", "INTAL.350"}));
}

TEST_F(DataFileTest, TheProbeFailsOnADriveThatCannotBeWritten) {
    drives.set_write_protected('B');
    EXPECT_EQ(failure_of([&] { create_probe_file(drives, s220, "B:", 3); }),
              FailureCode::write_protected);
    drives.set_write_protected('B', false);
    drives.set_not_ready('B');
    EXPECT_EQ(failure_of([&] { create_probe_file(drives, s220, "B:", 3); }),
              FailureCode::not_ready);
    // The fixture has no drive D:, and a missing drive reports the same code as one that is not
    // ready.
    EXPECT_EQ(failure_of([&] { create_probe_file(drives, s220, "D:", 3); }),
              FailureCode::not_ready);
    drives.set_not_ready('B', false);
    EXPECT_TRUE(host_tree(data_dir()).empty());
}

// --- the load listing ------------------------------------------------------

class LoadListingTest : public ::testing::Test, public kadrix::testing::Scenario {
protected:
    LoadListingTest() {
        fs::create_directory(data_dir());
        vpc.drives.change_directory("B:\\SLIDES", 1);
        vpc.console.set_colours(14, 0);
        // Every cell starts as '#', so a blank shows where the listing cleared and a remaining '#'
        // shows where it did not reach.
        for (int row = 1; row <= 25; ++row) {  // the load screen's cells, to see what changes
            vpc.console.locate(row, 1);
            vpc.console.print(std::string(80, '#'));
        }
        vpc.console.set_colours(14, 0);
    }
    fs::path data_dir() { return host('B', "SLIDES"); }
    void make(const std::string& name) { write_host_file(data_dir() / name, "x"); }
    std::string row(int r) { return vpc.console.grid().row_text(r); }
};

TEST_F(LoadListingTest, ListsOnlyTheProgramsFilesFromColumn5) {
    // Made out of order on purpose: the listing is expected to sort 00000002 before 00000017, and
    // to leave out the files with the other programs' extensions.
    for (const char* name : {"00000017.350", "INTAL.350", "00000002.350", "OTHER.220", "X.100"}) {
        make(name);
    }
    // A directory with the right extension is listed too, ahead of the files and marked by a
    // backslash.
    fs::create_directory(data_dir() / "SUB.350");
    show_load_listing(pc(), s350, "B:", 30);
    // Columns 73 to 80 are the screen command's to restore; the names stay left of them.
    const std::string names = "    SUB.350\\      00000002.350  00000017.350  INTAL.350";
    EXPECT_EQ(row(3), names + std::string(80 - names.size(), ' '));
    EXPECT_EQ(row(4), std::string(80, ' '));
    // Columns 73 to 80 of rows 3 to 18 are copied back to their own place. The piece comes from
    // LOAD100 although the program here is 350.
    EXPECT_EQ(display.log(), std::vector<std::string>{"~X:S=LOAD100,(3,73),(18,80),(3,73)/"});
    EXPECT_FALSE(vpc.console.window_active());
    EXPECT_EQ(vpc.console.current_colours(), platform::colours(14, 0));
    // Rows 2 and 19 are the neighbours of the window, rows 3 to 18, and would be the first to
    // change if scrolling escaped it.
    EXPECT_EQ(row(2), std::string(80, '#'));  // nothing outside the window moved
    EXPECT_EQ(row(19), std::string(80, '#'));
}

TEST_F(LoadListingTest, ALongListLeavesItsLastLinesInView) {
    for (int n = 1; n <= 200; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%08d.220", n);
        make(name);
    }
    show_load_listing(pc(), s220, "B:", 30);
    // Five names of 12 characters to a line within 68 columns: 40 lines, the
    // last 16 in view.
    EXPECT_EQ(row(3).substr(4, 12), "00000121.220");
    EXPECT_EQ(row(18).substr(4, 68),
              "00000196.220  00000197.220  00000198.220  00000199.220  "
              "00000200.220");
}

TEST_F(LoadListingTest, AFailureLeavesTheWindowForTheTrapToLift) {
    vpc.drives.set_not_ready('B');
    EXPECT_EQ(failure_of([&] { show_load_listing(pc(), s350, "B:", 31); }), FailureCode::not_ready);
    // The failure leaves show_load_listing before the window is lifted. Lifting it falls to the
    // general error trap, so a caller that handles the failure in another way must do it itself.
    EXPECT_TRUE(vpc.console.window_active());
}

TEST(LoadListingLines, StayWithinColumns5To72) {
    std::vector<platform::DirEntry> entries;
    for (int n = 0; n < 23; ++n) entries.push_back({"NAME" + std::to_string(n) + ".350", false, 1});
    const auto lines = load_listing_lines(entries);
    for (const auto& line : lines) EXPECT_LE(line.size(), 68u);
    // Five names to a line: 23 names fill four lines and leave three for a fifth. The limit of 68
    // is the width of columns 5 to 72.
    EXPECT_EQ(lines.size(), 5u);
}

}  // namespace
}  // namespace kadrix::labels
