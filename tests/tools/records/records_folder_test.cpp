// Export, import and find over real folders: the round trip of files the
// DOS system wrote, an import that writes nothing when one row of a
// thousand is bad, clashes (every kind of entry named like a data file),
// the dry run, what export and find say of files that are no record and of
// links, files that appear or change between the check and the write (at a
// chosen step, and by a second writer at the same time), a table that
// changes meanwhile, a folder whose flush fails, and the printer bytes of a
// table's rows against those of the imported records.
#include <dlfcn.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>

#include "labels/common/data_file.h"
#include "labels/common/print_run.h"
#include "labels/common/record_line.h"
#include "labels/formats/formats.h"
#include "platform/files/private/folder_drives.h"
#include "platform/files/private/output_file.h"
#include "platform/virtual/virtual_printer.h"
#include "tests/support/pc_test_support.h"
#include "tools/records/csv_records.h"
#include "tools/records/record_commands.h"
#include "tools/records/records_folder.h"

namespace {

// While set, the flush of a folder fails as a disk that stopped answering
// would make it fail; every other flush is the C library's.
std::atomic<bool> g_folder_flush_fails{false};

}  // namespace

// Defined in the test binary under the C library's own name, so calls to fsync that the dynamic
// linker resolves land here first. With the flag off it only forwards, so the other tests flush as
// usual.
extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    // RTLD_NEXT asks for the fsync that comes after this one in the search order; calling fsync by
    // name here would recurse without end. The static is looked up once, and its initialisation is
    // thread-safe, which matters because one test saves from two threads.
    static const auto next = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    struct stat st {};
    // The flag is tested first, so the extra fstat is made only while the fault is on. S_ISDIR
    // lets the flush of a data file through, so the fault strikes a record whose own bytes were
    // already flushed without error.
    if (g_folder_flush_fails && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        // A caller of fsync reads the reason from errno; EIO is what becomes "input/output error"
        // in the message the flush test compares word for word.
        errno = EIO;
        return -1;
    }
    return next(fd);
}

namespace kadrix::records {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempFolder;
using test::write_file;

// Data files as the DOS system wrote them: code page 437 above 127, empty
// values, a value with leading blanks, an empty suffix.
const std::pair<const char*, const char*> dos_files[] = {
    {"00000001.350", "00000001,RIVER \x82t\x82,DAWN,,,,,,,,,,2,1,SET \xAB\r\n"},
    {"00000002.350", "00000002,  HILLS,NOON,F4,F5,F6,F7,F8,F9,F10,F11,F12,4,2,\r\n"},
    {"00000003.220", "00000003,MOUNTAIN LAKE,SUMMER,,,,,,2,SLIDE SET 4\r\n"},
    {"00000004.100", "00000004,PRINT \xC9\xCD\xBB,ARTIST,1999,,,,,,,,,LL,3,33,\r\n"},
    {"0000000A.220", "0000000A,,,,,,,,1,\r\n"},
    {"00000003.100", "00000003,,\x9A\x8E,,,,,,,,,,LL,5,48,S\r\n"},
};

// GoogleTest builds a new fixture for each test, so a test starts with its own temporary root and
// two empty streams. Within one test the streams keep growing over several calls until
// clear_output() empties them.
class Folders : public ::testing::Test {
protected:
    // An existing folder is no error for create_directories, so a test may call this again with
    // the same name to get the same folder with its contents, as the round trip does with "to".
    fs::path dir(const std::string& name) {
        fs::create_directories(m_root / name);
        return m_root / name;
    }
    // Gives the path only and creates nothing. Tables and link targets named this way lie beside
    // the folders under test, so they are never counted among a folder's entries.
    fs::path file(const std::string& name) { return m_root / name; }

    void dos_folder(const fs::path& folder) {
        for (const auto& [name, line] : dos_files) {
            write_file(folder / name, line);
        }
        // Although it has a data file's extension, export passes over this empty file without a
        // word: the round trip expects exit_done and an empty m_err with it present. Any other
        // empty data file is told as a problem.
        write_file(folder / "INTAL.350", "");  // the load screen's probe file
    }

    int export_to(const fs::path& folder, const fs::path& csv,
                  std::vector<const labels::FormatTable*> formats = all()) {
        return export_records({folder, std::move(formats), csv}, m_out, m_err);
    }
    // The defaults are the strictest run: no replacing, real writes, no faults. The hook is handed
    // on as a bare pointer, so it has to live until this call returns.
    int import_from(const fs::path& csv, const fs::path& folder, bool replace = false,
                    bool dry_run = false, platform::FaultHook* hook = nullptr) {
        ImportRequest request;
        request.csv = csv;
        request.folder = folder;
        request.replace = replace;
        request.dry_run = dry_run;
        request.fault_hook = hook;
        return import_records(request, m_out, m_err);
    }
    void clear_output() {
        m_out.str("");
        m_err.str("");
    }
    // Copies the table pointers into the vector type the requests take; the FormatTable objects
    // themselves are not copied.
    static std::vector<const labels::FormatTable*> all() {
        const auto formats = labels::formats::all_formats();
        return {formats.begin(), formats.end()};
    }

    TempFolder m_root;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

// Reads the whole folder, names with a leading dot included, so a temporary file left behind makes
// a comparison fail just as a wrong record would.
std::vector<std::pair<std::string, std::string>> contents(const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.emplace_back(entry.path().filename().string(), read_file(entry.path()));
    }
    // directory_iterator gives entries in no specified order; without the sort, two equal folders
    // could compare as different.
    std::sort(files.begin(), files.end());
    return files;
}

// Goes both ways of exporting: one table for each format, gathered by successive imports into
// "to", and one table of all formats imported into "all". Both must end byte for byte as the
// source folder.
TEST_F(Folders, ExportThenImportIntoAnEmptyFolderGivesTheSameBytes) {
    const fs::path from = dir("from");
    dos_folder(from);
    for (const labels::FormatTable* format : labels::formats::all_formats()) {
        SCOPED_TRACE(format->program_name);
        const std::string name(format->program_name);
        ASSERT_EQ(export_to(from, file(name + ".csv"), {format}), exit_done) << m_err.str();
        // The folder already holds the earlier formats' files here, yet no replace is needed:
        // 00000003.100 and 00000003.220 share an accession number but are two names.
        ASSERT_EQ(import_from(file(name + ".csv"), dir("to")), exit_done) << m_err.str();
    }
    ASSERT_EQ(export_to(from, file("all.csv")), exit_done) << m_err.str();
    ASSERT_EQ(import_from(file("all.csv"), dir("all")), exit_done) << m_err.str();
    // The probe file is no record, so no table carries it and no import recreates it. It is
    // removed only after the last export, so that the exports had to cope with it.
    fs::remove(from / "INTAL.350");
    EXPECT_EQ(contents(dir("to")), contents(from));
    EXPECT_EQ(contents(dir("all")), contents(from));
    EXPECT_EQ(m_err.str(), "");
}

// The rows mix the formats, which shows that the accession number and not the format decides the
// order; for the shared number 00000003 the .100 row precedes the .220 row.
TEST_F(Folders, ExportIsOrderedByAccessionNumberInUtf8) {
    const fs::path from = dir("from");
    dos_folder(from);
    ASSERT_EQ(export_to(from, file("all.csv")), exit_done);
    EXPECT_EQ(
        read_file(file("all.csv")),
        "format,accession,line 2,line 3,line 4,line 5,line 6,line 7,line 8,line 9,line 10,line 11,"
        "line 12,print option,label size,print marker,height,line width,suffix\r\n"
        "350,00000001,RIVER \xC3\xA9t\xC3\xA9,DAWN,,,,,,,,,,2,1,,,,SET \xC2\xBD\r\n"
        "350,00000002,\"  HILLS\",NOON,F4,F5,F6,F7,F8,F9,F10,F11,F12,4,2,,,,\r\n"
        "100,00000003,,\xC3\x9C\xC3\x84,,,,,,,,,,,,LL,5,48,S\r\n"
        "220,00000003,MOUNTAIN LAKE,SUMMER,,,,,,,,,,2,,,,,SLIDE SET 4\r\n"
        "100,00000004,PRINT \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97,ARTIST,1999,,,,,,,,,,,LL,"
        "3,33,\r\n"
        "220,0000000A,,,,,,,,,,,,1,,,,,\r\n");
}

// A bad file costs only its own row: the good record still reaches the table, while the exit
// status tells that something was left out.
TEST_F(Folders, ExportTellsOfFilesThatAreNoRecordAndGoesOn) {
    const fs::path from = dir("from");
    write_file(from / "00000001.220", "00000001,A,,,,,,,1,S\r\n");
    write_file(from / "SHORT.220", "SHORT,A,B\r\n");
    write_file(from / "BINARY.350", std::string("00000002,A\x01,,,,,,,,,,,1,1,\r\n"));
    write_file(from / "EMPTY.100", "");
    fs::create_directory(from / "DIR.350");
    EXPECT_EQ(export_to(from, file("out.csv")), exit_bad_input);
    const std::string err = m_err.str();
    // The position is line and column, counted from 1. "SHORT,A,B" has 9 characters, so the
    // missing values are told at column 10, just past the end. In BINARY.350 the number, a comma
    // and "A" fill 10 columns, which puts the control byte at 11.
    EXPECT_NE(err.find((from / "SHORT.220").string() +
                       ":1:10: the line ends after 3 values; a .220 data file holds 10"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find((from / "BINARY.350").string() + ":1:11: a control byte"), std::string::npos)
        << err;
    EXPECT_NE(err.find((from / "EMPTY.100").string() + ":1:1: the file is empty"),
              std::string::npos)
        << err;
    // A directory is not told at all, even with a data file's extension, unlike the links and
    // special files of a later test.
    EXPECT_EQ(err.find("DIR.350"), std::string::npos);
    EXPECT_NE(read_file(file("out.csv")).find("00000001,A"), std::string::npos);
}

// The bad row lies well inside the table, so an import that wrote while it checked would leave 637
// files behind. The empty folder proves that the whole table is checked before the first write.
TEST_F(Folders, OneBadRowInAThousandWritesNothingAndNamesThatRow) {
    std::string table =
        "accession,line 2,line 3,line 4,line 5,line 6,line 7,line 8,print option,suffix\r\n";
    for (int i = 0; i < 1000; ++i) {
        // Eight digits and the closing null byte fill this buffer exactly; an accession number has
        // no room to grow here.
        char accession[9];
        std::snprintf(accession, sizeof accession, "%08d", i);
        table += std::string(accession) + ",TITLE,,,,,,," + (i == 637 ? "9" : "1") + ",\r\n";
    }
    write_file(file("in.csv"), table);
    const fs::path to = dir("to");
    EXPECT_EQ(import_from(file("in.csv"), to), exit_bad_input);
    EXPECT_TRUE(fs::is_empty(to));
    EXPECT_EQ(m_err.str(), "kadrix-records: " + file("in.csv").string() +
                               ":639: column 9 (print option): \"9\" is none of 1, 2, 3 or 4\n"
                               "kadrix-records: " +
                               file("in.csv").string() + ": 1 problem; nothing was written\n");
}

// Runs the same table twice against the same folder, so the replace flag alone makes the
// difference. The first run must leave the old bytes, or the second would prove nothing.
TEST_F(Folders, AnExistingRecordIsReplacedOnlyWithReplace) {
    const fs::path to = dir("to");
    write_file(to / "00000017.220", "00000017,OLD,,,,,,,1,\r\n");
    const std::string header =
        "accession,line 2,line 3,line 4,line 5,line 6,line 7,line 8,print option,suffix\r\n";
    write_file(file("in.csv"), header + "00000017,NEW,,,,,,,1,\r\n");
    EXPECT_EQ(import_from(file("in.csv"), to), exit_bad_input);
    EXPECT_NE(m_err.str().find(file("in.csv").string() + ":2: the record would replace " +
                               (to / "00000017.220").string()),
              std::string::npos)
        << m_err.str();
    EXPECT_EQ(read_file(to / "00000017.220"), "00000017,OLD,,,,,,,1,\r\n");
    EXPECT_EQ(import_from(file("in.csv"), to, true), exit_done) << m_err.str();
    EXPECT_EQ(read_file(to / "00000017.220"), "00000017,NEW,,,,,,,1,\r\n");
}

TEST_F(Folders, TwoRowsOfOneNameAreAClashEvenWithReplace) {
    const std::string header =
        "accession,line 2,line 3,line 4,line 5,line 6,line 7,line 8,print option,suffix\r\n";
    write_file(file("in.csv"), header +
                                   "00000017,A,,,,,,,1,\r\nabcdefgh,B,,,,,,,1,\r\n"
                                   "00000017,C,,,,,,,1,\r\n");
    EXPECT_EQ(import_from(file("in.csv"), dir("to"), true), exit_bad_input);
    EXPECT_NE(m_err.str().find(":4: 00000017.220 is also the record of line 2"), std::string::npos)
        << m_err.str();
    EXPECT_TRUE(fs::is_empty(dir("to")));
}

// One row has a file in the folder and the other has none, so both wordings appear, in the order
// of the table. The final sum counts replaced and new records together.
TEST_F(Folders, ADryRunTellsWhatWouldBeWrittenAndWritesNothing) {
    const fs::path to = dir("to");
    write_file(to / "00000001.220", "00000001,OLD,,,,,,,1,\r\n");
    const std::string header =
        "accession,line 2,line 3,line 4,line 5,line 6,line 7,line 8,print option,suffix\r\n";
    write_file(file("in.csv"), header + "00000001,A,,,,,,,1,\r\n00000002,B,,,,,,,1,\r\n");
    EXPECT_EQ(import_from(file("in.csv"), to, true, true), exit_done) << m_err.str();
    EXPECT_EQ(m_out.str(), "would replace " + (to / "00000001.220").string() + "\nwould write " +
                               (to / "00000002.220").string() + "\n2 records would be written to " +
                               to.string() + "\n");
    EXPECT_EQ(contents(to).size(), 1u);
    EXPECT_EQ(read_file(to / "00000001.220"), "00000001,OLD,,,,,,,1,\r\n");
}

TEST_F(Folders, FindTakesEveryTextInAnyCaseAndShowsTheFirstLine) {
    const fs::path from = dir("from");
    dos_folder(from);
    struct Case {
        std::vector<std::string> texts;
        std::string found;
    };
    const Case cases[] = {
        {{"summer"}, "00000003.220  MOUNTAIN LAKE\n"},  // a word of the second line
        {{"lake", "set 4"}, "00000003.220  MOUNTAIN LAKE\n"},
        {{"lake", "winter"}, ""},
        {{"\xC3\xA9T\xC3\xA9"}, "00000001.350  RIVER \xC3\xA9t\xC3\xA9\n"},  // É folds to é
        {{"\xC3\xBC\xC3\xA4"}, "00000003.100  \n"},                          // üä finds ÜÄ
        {{"00000004"}, "00000004.100  PRINT \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n"},
    };
    for (const auto& c : cases) {
        // A stream for each case, as m_out would still hold the lines found by the cases before
        // it.
        std::ostringstream out;
        EXPECT_EQ(find_records({from, c.texts, all()}, out, m_err), exit_done);
        EXPECT_EQ(out.str(), c.found) << c.texts[0];
    }
}

const std::string header_220 =
    "accession,line 2,line 3,line 4,line 5,line 6,line 7,line 8,print option,suffix\r\n";

// A .220 row and the line of the data file it makes.
std::string row_220(const std::string& accession, const std::string& title) {
    return accession + "," + title + ",,,,,,,1,\r\n";
}

// Runs `act` when a step of the drives is reached for the `nth` time.
class AtStep : public platform::FaultHook {
public:
    AtStep(platform::DriveStep step, int nth, std::function<void()> act)
        : m_step(step), m_nth(nth), m_act(std::move(act)) {}
    std::optional<platform::FailureCode> fault(platform::DriveStep step, char) override {
        // Only the wanted step raises the count, because && stops at the first false test.
        // Comparing with == makes the action run once, on the nth arrival and not on later ones.
        if (step == m_step && ++m_seen == m_nth) {
            m_act();
        }
        // No fault is reported, so the step goes on as usual; the hook serves only to change the
        // folder or the table at a known moment.
        return std::nullopt;
    }

private:
    platform::DriveStep m_step;
    int m_nth;
    std::function<void()> m_act;
    int m_seen = 0;
};

// Fails every step `step` with `code`.
class FailStep : public platform::FaultHook {
public:
    FailStep(platform::DriveStep step, platform::FailureCode code) : m_step(step), m_code(code) {}
    std::optional<platform::FailureCode> fault(platform::DriveStep step, char) override {
        // The code is wrapped because an enum value and std::nullopt have no common type for the
        // conditional.
        return step == m_step ? std::optional(m_code) : std::nullopt;
    }

private:
    platform::DriveStep m_step;
    platform::FailureCode m_code;
};

// Names with a leading dot are the import's own: kept versions, or a temporary file left behind.
// Callers check each name with is_kept_version() to tell the two apart.
std::vector<std::string> hidden_names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".")) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

// The check has passed by the time the file appears, so only the save itself can notice it. The
// import must then stop: the first record stays written, the operator's file is untouched and the
// third row is never reached.
TEST_F(Folders, AFileThatAppearsAfterTheCheckStopsTheImportAndIsKept) {
    using platform::DriveStep;
    const std::string operators = "00000002,THE OPERATOR'S,,,,,,,1,\r\n";
    struct Case {
        const char* name;
        DriveStep step;
        int nth;  // of the step, from the first record on
        int written_before;
    };
    const Case cases[] = {
        // Saved by a label program between the check and the open of the save.
        {"before its save opens", DriveStep::open_output, 2, 1},
        // Saved while the import writes its temporary file.
        {"while it is written", DriveStep::close_output, 2, 1},
    };
    write_file(file("in.csv"), header_220 + row_220("00000001", "A") + row_220("00000002", "B") +
                                   row_220("00000003", "C"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_output();
        const fs::path to = dir(std::string("to-") + c.name);
        // With nth 2 the action waits for the second record's save, the one whose name it takes.
        // Record 1 has been written by then, which is why the message counts one record before it.
        AtStep hook(c.step, c.nth, [&] { write_file(to / "00000002.220", operators); });
        EXPECT_EQ(import_from(file("in.csv"), to, false, false, &hook), exit_bad_input);
        EXPECT_EQ(m_err.str(), "kadrix-records: " + (to / "00000002.220").string() +
                                   ": the file appeared after the check (another program saved "
                                   "it); it is left as it is and the import stops here. " +
                                   std::to_string(c.written_before) +
                                   " record was written before it\n");
        // The comparison covers hidden names too, so it also proves that the temporary file of the
        // refused save was removed.
        EXPECT_EQ(contents(to),
                  (std::vector<std::pair<std::string, std::string>>{
                      {"00000001.220", "00000001,A,,,,,,,1,\r\n"}, {"00000002.220", operators}}));
    }
}

// Replace lets the table win, but only over what the check saw. A version that came later is moved
// aside under a hidden name, so neither the table's record nor the other program's is lost.
TEST_F(Folders, WithReplaceAVersionSavedAfterTheCheckIsKeptBesideTheRecord) {
    using platform::DriveStep;
    const fs::path to = dir("to");
    write_file(to / "00000001.220", "00000001,OLD,,,,,,,1,\r\n");
    write_file(file("in.csv"), header_220 + row_220("00000001", "A") + row_220("00000002", "B"));
    // One changed where the check saw a file, one saved where it saw none.
    AtStep hook(DriveStep::open_output, 1, [&] {
        write_file(to / "00000001.220", "00000001,CHANGED,,,,,,,1,\r\n");
        write_file(to / "00000002.220", "00000002,NEW ELSEWHERE,,,,,,,1,\r\n");
    });
    EXPECT_EQ(import_from(file("in.csv"), to, true, false, &hook), exit_done) << m_err.str();
    EXPECT_EQ(read_file(to / "00000001.220"), "00000001,A,,,,,,,1,\r\n");
    EXPECT_EQ(read_file(to / "00000002.220"), "00000002,B,,,,,,,1,\r\n");
    std::vector<std::string> kept;
    for (const auto& name : hidden_names(to)) {
        EXPECT_TRUE(platform::is_kept_version(name)) << name;
        kept.push_back(read_file(to / name));
    }
    // The order of the hidden names is not known, so the kept contents are sorted before they are
    // compared.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"00000001,CHANGED,,,,,,,1,\r\n",
                                              "00000002,NEW ELSEWHERE,,,,,,,1,\r\n"}));
    // Only the start of the kept name is compared; what follows the last dash is left open by this
    // test.
    EXPECT_NE(m_out.str().find("kept " + (to / ".kadrix-kept-00000001.220-").string()),
              std::string::npos)
        << m_out.str();
    EXPECT_NE(m_out.str().find("2 records written to " + to.string() +
                               ", 2 versions that had changed since the check kept beside their "
                               "records\n"),
              std::string::npos)
        << m_out.str();
}

// The rows written must be those that were checked. Were the table read again for writing,
// 00000009 would meet the operator's file and 00000003 would be written unchecked; instead
// 00000002 is written though the saved table no longer has it.
TEST_F(Folders, ATableSavedAgainDuringTheImportBringsNoUncheckedRow) {
    const fs::path to = dir("to");
    write_file(to / "00000009.220", "00000009,THE OPERATOR'S,,,,,,,1,\r\n");
    write_file(file("in.csv"), header_220 + row_220("00000001", "A") + row_220("00000002", "B"));
    // A spreadsheet saves the table again once the import has begun to write.
    AtStep hook(platform::DriveStep::open_output, 1, [&] {
        write_file(file("in.csv"), header_220 + row_220("00000001", "A") +
                                       row_220("00000009", "OVER THE OPERATOR'S") +
                                       row_220("00000003", "C"));
    });
    EXPECT_EQ(import_from(file("in.csv"), to, false, false, &hook), exit_done) << m_err.str();
    EXPECT_EQ(contents(to), (std::vector<std::pair<std::string, std::string>>{
                                {"00000001.220", "00000001,A,,,,,,,1,\r\n"},
                                {"00000002.220", "00000002,B,,,,,,,1,\r\n"},
                                {"00000009.220", "00000009,THE OPERATOR'S,,,,,,,1,\r\n"}}));
}

// A label program saves one record of the table while a long import runs,
// as soon as the import has begun to write: before the import reaches that
// record, or after. Whichever comes first, the program's record is never
// replaced unseen: without --replace it stays, with --replace it stays or is
// kept beside the record.
TEST_F(Folders, ASecondWriterAtTheSameTimeNeverLosesItsRecord) {
    // The import writes 300 records before it reaches the target, which gives the program time to
    // save in between. Rounds end early once three have met that window, and at 20 in any case.
    constexpr int rows = 400;
    constexpr int target = 300;
    constexpr int rounds = 20;
    std::string table = header_220;
    char accession[16];
    for (int i = 0; i < rows; ++i) {
        std::snprintf(accession, sizeof accession, "%08d", i);
        table += row_220(accession, "FROM THE TABLE");
    }
    write_file(file("in.csv"), table);
    std::snprintf(accession, sizeof accession, "%08d", target);
    const std::string target_name = std::string(accession) + ".220";
    const std::string programs = std::string(accession) + ",SAVED BY THE PROGRAM,,,,,,,1,\r\n";
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "--replace" : "no --replace");
        int in_the_window = 0;  // rounds where the program saved after the check
        for (int round = 0; round < rounds && in_the_window < 3; ++round) {
            // A fresh folder for each round: without replace, the records of an earlier round
            // would already be clashes for the check.
            const fs::path to = dir("to-" + std::to_string(replace) + "-" + std::to_string(round));
            std::ostringstream out;
            std::ostringstream err;
            // The value -1 stands for an import that still runs. It is atomic because the importer
            // thread stores it while this thread polls it.
            std::atomic<int> status{-1};
            // No ASSERT may leave the test between here and the join: destroying a std::thread
            // that is still joinable ends the whole process. The lambda also holds references to
            // this round's locals, which have to outlive the thread.
            std::thread importer([&] {
                ImportRequest request;
                request.csv = file("in.csv");
                request.folder = to;
                request.replace = replace;
                status = import_records(request, out, err);
            });
            // The first record's file shows that the check is over and the writing has begun. The
            // test of status ends the wait if the import returns without writing that file;
            // otherwise the loop would never end.
            while (!fs::exists(to / "00000000.220") && status == -1) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            // The program saves through drives of its own on the same folder, as a separate
            // process would, and so shares no state in memory with the import.
            platform::FolderDrives program({{'C', to.string()}}, 'C');
            const auto file = program.open_output("C:" + target_name, 0);
            program.write(file, programs, 0);
            program.close(file, 0);
            // The join comes before any look at err or the folder: until then the importer may
            // still be writing to both.
            importer.join();
            const std::string now = read_file(to / target_name);
            bool kept = false;
            for (const auto& name : hidden_names(to)) {
                ASSERT_TRUE(platform::is_kept_version(name)) << name;
                kept = kept || read_file(to / name) == programs;
            }
            // Without replace the program's bytes must be in the record's place, whether the
            // import stopped at them or the program saved over the import's record. With replace
            // they may instead be in a kept version.
            EXPECT_TRUE(now == programs || (replace && kept)) << err.str();
            // In this folder the program's file is the only thing that should stop the import, so
            // a status other than exit_done counts as a round that met the window, and the message
            // has to say so.
            if (!replace && status != exit_done) {
                EXPECT_NE(err.str().find(target_name + ": the file appeared after the check"),
                          std::string::npos)
                    << err.str();
                ++in_the_window;
            }
            if (replace && kept) {
                ++in_the_window;
            }
        }
        // Whether a round met the window between the check and the write is
        // up to the scheduler: the fault-hook test makes that case for sure,
        // so a round that missed it is no failure, only said.
        if (in_the_window == 0) {
            std::cout << "no round saved between the check and the write\n";
        }
    }
}

// These clashes are refused with replace and in a dry run as well: replace is leave to overwrite a
// plain writable file, not to remove a directory, follow a link or override a read-only mark.
TEST_F(Folders, EveryEntryNamedLikeADataFileIsAClashFoundByTheCheck) {
    const fs::path outside = file("outside.220");
    write_file(outside, "00000001,OUTSIDE,,,,,,,1,\r\n");
    struct Case {
        const char* name;
        std::string host_name;
        std::function<void(const fs::path&)> make;
        std::string why;
    };
    const Case cases[] = {
        {"a directory", "00000001.220", [](const fs::path& p) { fs::create_directory(p); },
         "is a directory"},
        {"a symbolic link", "00000001.220",
         [&](const fs::path& p) { fs::create_symlink(outside, p); }, "is a symbolic link"},
        {"a FIFO", "00000001.220",
         [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "is no regular file (a device, a FIFO or a socket)"},
        {"a read-only file", "00000001.220",
         [](const fs::path& p) {
             write_file(p, "00000001,READ ONLY,,,,,,,1,\r\n");
             fs::permissions(p, fs::perms::owner_read | fs::perms::group_read);
         },
         "is read-only"},
        {"a link in lower case", "abcdefgh.220",
         [&](const fs::path& p) { fs::create_symlink(outside, p); }, "is a symbolic link"},
    };
    for (const auto& c : cases) {
        const std::string accession = c.host_name.substr(0, 8);
        write_file(file("in.csv"),
                   header_220 + row_220("00000000", "A") +
                       row_220(c.host_name == "abcdefgh.220" ? "ABCDEFGH" : accession, "B"));
        for (const auto& [replace, dry_run] :
             {std::pair{false, false}, {true, false}, {true, true}}) {
            SCOPED_TRACE(std::string(c.name) + (replace ? " --replace" : "") +
                         (dry_run ? " --dry-run" : ""));
            clear_output();
            const fs::path to = dir(std::string("to-") + c.name + std::to_string(replace) +
                                    std::to_string(dry_run));
            c.make(to / c.host_name);
            EXPECT_EQ(import_from(file("in.csv"), to, replace, dry_run), exit_bad_input);
            EXPECT_EQ(m_err.str(),
                      "kadrix-records: " + file("in.csv").string() +
                          ":3: the record cannot be written: " + (to / c.host_name).string() + " " +
                          c.why + "\nkadrix-records: " + file("in.csv").string() +
                          ": 1 problem; nothing was written\n");
            EXPECT_EQ(m_out.str(), "");
            EXPECT_FALSE(fs::exists(to / "00000000.220"));
            // The entry made by the case must be the only one left, which rules out temporary
            // files as well as records.
            EXPECT_EQ(std::distance(fs::directory_iterator(to), fs::directory_iterator()), 1);
        }
    }
    // The links point at this file, so a write that followed one of them would have changed it.
    EXPECT_EQ(read_file(outside), "00000001,OUTSIDE,,,,,,,1,\r\n");
}

// The refusal is injected at open_output, so it can only be told if a dry run really opens a file
// in the folder. The second run, without the fault, shows that this trial file is gone afterwards.
TEST_F(Folders, ADryRunProvesTheFolderTakesANewFileAndLeavesNothing) {
    const fs::path to = dir("to");
    write_file(file("in.csv"), header_220 + row_220("00000001", "A"));
    FailStep refused(platform::DriveStep::open_output, platform::FailureCode::write_protected);
    EXPECT_EQ(import_from(file("in.csv"), to, false, true, &refused), exit_bad_input);
    EXPECT_EQ(m_err.str(), "kadrix-records: " + (to / "00000001.220").string() +
                               ": cannot be written: the folder is write-protected\n"
                               "kadrix-records: " +
                               file("in.csv").string() + ": 1 problem; nothing was written\n");
    clear_output();
    EXPECT_EQ(import_from(file("in.csv"), to, false, true), exit_done) << m_err.str();
    EXPECT_TRUE(fs::is_empty(to));
}

TEST_F(Folders, AFolderThatCannotBeFlushedLeavesTheRecordWrittenAndSaysWhatThatMeans) {
    const fs::path to = dir("to");
    write_file(file("in.csv"), header_220 + row_220("00000001", "A") + row_220("00000002", "B"));
    // Set only around the import, and cleared before the first EXPECT, so that no later flush of a
    // folder in this process meets the fault.
    g_folder_flush_fails = true;
    const int status = import_from(file("in.csv"), to);
    g_folder_flush_fails = false;
    EXPECT_EQ(status, exit_bad_input);
    EXPECT_EQ(m_err.str(),
              "kadrix-records: " + (to / "00000001.220").string() +
                  ": the record is written, but the flush of its folder failed (cannot be read "
                  "or written: input/output error): the file holds the new record, yet until the "
                  "folder reaches the disk a power cut may bring back what was there before; the "
                  "import stops here. 0 records were written before it, 1 in all\n");
    // The record whose folder flush failed stays in place, and the second row is not tried. That
    // is the difference between the message's "0 records before it" and "1 in all".
    EXPECT_EQ(contents(to), (std::vector<std::pair<std::string, std::string>>{
                                {"00000001.220", "00000001,A,,,,,,,1,\r\n"}}));
}

// The link's target holds "LAKE OUTSIDE", so it would show up in the table and in the search if
// the link were followed. Opening the FIFO for reading could block for good, as nothing writes to
// it. Both commands tell the same text and the same status, and still give the plain record.
TEST_F(Folders, ExportAndFindNameTheLinksAndSpecialFilesTheyLeaveOut) {
    const fs::path from = dir("from");
    write_file(from / "00000001.220", "00000001,LAKE,,,,,,,1,\r\n");
    write_file(file("outside.220"), "00000002,LAKE OUTSIDE,,,,,,,1,\r\n");
    fs::create_symlink(file("outside.220"), from / "00000002.220");
    ASSERT_EQ(::mkfifo((from / "00000003.350").c_str(), 0644), 0);
    const std::string told = "kadrix-records: " + (from / "00000002.220").string() +
                             ": skipped: it is a symbolic link\n"
                             "kadrix-records: " +
                             (from / "00000003.350").string() +
                             ": skipped: it is no regular file (a device, a FIFO or a socket)\n";
    EXPECT_EQ(export_to(from, file("out.csv")), exit_bad_input);
    EXPECT_EQ(m_err.str(), told);
    EXPECT_EQ(
        read_file(file("out.csv")),
        "format,accession,line 2,line 3,line 4,line 5,line 6,line 7,line 8,line 9,line 10,line 11,"
        "line 12,print option,label size,print marker,height,line width,suffix\r\n"
        "220,00000001,LAKE,,,,,,,,,,,1,,,,,\r\n");
    clear_output();
    EXPECT_EQ(find_records({from, {"lake"}, all()}, m_out, m_err), exit_bad_input);
    EXPECT_EQ(m_out.str(), "00000001.220  LAKE\n");
    EXPECT_EQ(m_err.str(), told);
}

// What a read through the walk gives, beside what the drives' own read of
// the same name gives: the record's values or the problem, word for word.
std::string read_as_text(const RecordsFolder::Read& read) {
    if (!read.record) {
        return "problem: " + read.problem;
    }
    const auto& saved = *read.record;
    return labels::write_record_line(saved.table->record_values, saved.record, saved.settings,
                                     saved.accessionSuffix);
}

// Names the walk must list and read exactly as the drives do, although it
// opens only the plain ones itself: lower case, a trailing dot, one DOS
// name under two host names, a directory, a link and a FIFO named like data
// files, and an empty file.
TEST_F(Folders, TheWalkListsAndReadsEveryFileAsTheDrivesDo) {
    const fs::path from = dir("from");
    dos_folder(from);
    write_file(from / "abcdefgh.350", "ABCDEFGH,LOWER,,,,,,,,,,,2,1,\r\n");
    write_file(from / "ABCDEFGH.350", "ABCDEFGH,UPPER,,,,,,,,,,,2,1,\r\n");
    write_file(from / "bcdefghi.220", "BCDEFGHI,ONLY LOWER,,,,,,,1,\r\n");
    write_file(from / "00000009.350.", "00000009,DOTTED,,,,,,,,,,,2,1,\r\n");
    write_file(from / "00000010.100", "");
    fs::create_directory(from / "00000011.220");
    // The link's target is not created in this test, so the link leads nowhere; walk and drives
    // have to agree on that too.
    fs::create_symlink(file("outside.220"), from / "00000012.220");
    ASSERT_EQ(::mkfifo((from / "00000013.350").c_str(), 0644), 0);
    write_file(from / "NOTES.TXT", "not a data file");

    RecordsFolder folder(from);
    platform::FolderDrives drives({{'C', from.string()}}, 'C');
    std::vector<std::string> listed;
    for (const auto& entry : drives.list("C:*.*", platform::EntrySizes::skip, 0)) {
        // Directories and files without a format's extension are taken out of the drives' list, as
        // the walk does not give them; the rest has to match in names and in order.
        if (!entry.is_directory && entry.name != "NOTES.TXT") {
            listed.push_back(entry.name);
        }
    }
    const auto walk = folder.walk(all());
    std::vector<std::string> walked;
    std::vector<std::string> direct;
    walk.for_each_file([&](const platform::FolderWalk::File& f) {
        walked.emplace_back(f.name);
        if (f.direct) {
            direct.emplace_back(f.name);
        }
        EXPECT_EQ(read_as_text(folder.read(walk, f)), read_as_text(folder.read(f.name))) << f.name;
    });
    EXPECT_EQ(walked, listed);
    // Only names that stand in the folder exactly as DOS would show them, and without a rival, are
    // direct. ABCDEFGH.350 is missing because abcdefgh.350 gives the same DOS name. The empty
    // 00000010.100 is listed, since its contents play no part in this.
    EXPECT_EQ(direct, (std::vector<std::string>{"00000001.350", "00000002.350", "00000003.100",
                                                "00000003.220", "00000004.100", "0000000A.220",
                                                "00000010.100", "INTAL.350"}));
}

// A file listed as a plain data file and then swapped for a link, a FIFO or
// a directory, removed or emptied before it is read is told as the drives
// tell it, never followed, and a FIFO does not block the read.
TEST_F(Folders, AFileSwappedAfterTheFolderWasReadIsToldAsTheDrivesTellIt) {
    write_file(file("outside.350"), "00000001,OUTSIDE,,,,,,,,,,,2,1,\r\n");
    const struct {
        const char* what;
        std::function<void(const fs::path&)> swap;
        std::string told;  // after the file's own name
    } cases[] = {
        {"link", [&](const fs::path& p) { fs::create_symlink(file("outside.350"), p); }, ": "},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, ": "},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }, ": "},
        {"removed", [](const fs::path&) {}, ": "},
        {"emptied", [](const fs::path& p) { write_file(p, ""); }, ":1:1: the file is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path from = dir(c.what);
        const fs::path data = from / "00000001.350";
        write_file(data, "00000001,INSIDE,,,,,,,,,,,2,1,\r\n");
        RecordsFolder folder(from);
        // The walk has to be made before the swap, or it would list the new entry and the case
        // under test would not arise.
        const auto walk = folder.walk(all());
        // The name is freed first because creating a link, a FIFO or a directory fails on a name
        // that exists. The "removed" case needs nothing more.
        fs::remove(data);
        c.swap(data);
        walk.for_each_file([&](const platform::FolderWalk::File& f) {
            const auto read = folder.read(walk, f);
            EXPECT_FALSE(read.record);
            EXPECT_EQ(read.problem, folder.read(f.name).problem);
            EXPECT_TRUE(read.problem.starts_with(data.string() + c.told)) << read.problem;
        });
    }
}

// What the printer gets for each record: from the rows of a table, and from
// the data files an import of the same table wrote, loaded by the label
// programs' own load.
TEST_F(Folders, ATablesRowsPrintAsTheImportedRecordsDo) {
    const fs::path from = dir("from");
    dos_folder(from);
    ASSERT_EQ(export_to(from, file("all.csv")), exit_done);
    const fs::path to = dir("to");
    ASSERT_EQ(import_from(file("all.csv"), to), exit_done);

    std::ostringstream err;
    const CsvRecords rows = records_of_csv(file("all.csv"), err);
    ASSERT_EQ(rows.problems, 0) << err.str();
    // Without this count, a table that lost rows would simply be compared less often and still
    // pass.
    ASSERT_EQ(rows.read.size(), std::size(dos_files));
    platform::FolderDrives drives({{'C', to.string()}}, 'C');
    for (const auto& row : rows.read) {
        // The table must be chosen before the load, which is called with it and fills in the
        // record, settings and suffix; field 1 is the accession number that names the file.
        tools::SavedRecord loaded;
        loaded.table = row.table;
        labels::load_record(drives, *row.table, "C:", row.record.field(1), loaded.record,
                            loaded.settings, loaded.accessionSuffix, 0);
        EXPECT_EQ(loaded.record, row.record);
        EXPECT_EQ(loaded.settings, row.settings);
        platform::VirtualPrinter from_row;
        platform::VirtualPrinter from_file;
        // The row is const in this loop, so print_run gets a copy of its settings to work on.
        auto row_settings = row.settings;
        labels::print_run(from_row, *row.table, row.record, row.accessionSuffix, row_settings, 2,
                          0);
        labels::print_run(from_file, *loaded.table, loaded.record, loaded.accessionSuffix,
                          loaded.settings, 2, 0);
        EXPECT_EQ(from_row.bytes(), from_file.bytes()) << row.record.field(1);
        // Two empty outputs would also be equal, so the comparison above means something only if
        // bytes were printed.
        EXPECT_FALSE(from_row.bytes().empty());
    }
}

}  // namespace
}  // namespace kadrix::records
