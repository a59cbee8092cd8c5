// Export, import and find over real folders: the round trip of files the
// DOS system wrote, an import that writes nothing when one row of a
// thousand is bad, clashes, the dry run, what export says of files that are
// no record, and the printer bytes of a table's rows against those of the
// imported records.
#include <gtest/gtest.h>

#include <sstream>

#include "labels/common/data_file.h"
#include "labels/common/print_run.h"
#include "labels/formats/formats.h"
#include "platform/files/private/folder_drives.h"
#include "platform/virtual/virtual_printer.h"
#include "tests/pc/pc_test_support.h"
#include "tools/records/csv_records.h"
#include "tools/records/record_commands.h"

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

// Each test gets a fresh fixture, so its folder starts empty and its two streams hold no text of
// other tests.
class Folders : public ::testing::Test {
protected:
    // Makes the folder on the first call and leaves it as it is on later ones, so a test may ask
    // for the same name again and find its files.
    fs::path dir(const std::string& name) {
        fs::create_directories(m_root / name);
        return m_root / name;
    }
    // Only names the path; nothing is created.
    fs::path file(const std::string& name) { return m_root / name; }

    void dos_folder(const fs::path& folder) {
        for (const auto& [name, line] : dos_files) {
            write_file(folder / name, line);
        }
        // It has a record's extension but is empty. Export must pass over it without a word,
        // whereas another empty file, such as EMPTY.100 below, is reported.
        write_file(folder / "INTAL.350", "");  // the load screen's probe file
    }

    int export_to(const fs::path& folder, const fs::path& csv,
                  std::vector<const labels::FormatTable*> formats = all()) {
        return export_records({folder, std::move(formats), csv}, m_out, m_err);
    }
    int import_from(const fs::path& csv, const fs::path& folder, bool replace = false,
                    bool dry_run = false) {
        ImportRequest request;
        request.csv = csv;
        request.folder = folder;
        request.replace = replace;
        request.dry_run = dry_run;
        return import_records(request, m_out, m_err);
    }
    // The commands take a vector of pointers to the formats, so this copies the pointers, not the
    // tables.
    static std::vector<const labels::FormatTable*> all() {
        const auto formats = labels::formats::all_formats();
        return {formats.begin(), formats.end()};
    }

    TempFolder m_root;
    // Both streams gather the text of all calls in one test and are not emptied in between. A test
    // that compares a whole stream has to do so before another command adds to it.
    std::ostringstream m_out;
    std::ostringstream m_err;
};

// Name and bytes of each file in the folder. The sort is needed because a directory is listed in
// no fixed order; with it two folders compare equal exactly when they hold the same names with the
// same bytes.
std::vector<std::pair<std::string, std::string>> contents(const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.emplace_back(entry.path().filename().string(), read_file(entry.path()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(Folders, ExportThenImportIntoAnEmptyFolderGivesTheSameBytes) {
    const fs::path from = dir("from");
    dos_folder(from);
    // First one table for each format, all imported into the same folder, then a single table with
    // the records of all formats. Both ways must give back the files of the DOS system.
    for (const labels::FormatTable* format : labels::formats::all_formats()) {
        SCOPED_TRACE(format->program_name);
        const std::string name(format->program_name);
        ASSERT_EQ(export_to(from, file(name + ".csv"), {format}), exit_done) << m_err.str();
        ASSERT_EQ(import_from(file(name + ".csv"), dir("to")), exit_done) << m_err.str();
    }
    ASSERT_EQ(export_to(from, file("all.csv")), exit_done) << m_err.str();
    ASSERT_EQ(import_from(file("all.csv"), dir("all")), exit_done) << m_err.str();
    // Export left the probe file out, so it must go from the source before the folders can match.
    fs::remove(from / "INTAL.350");
    // The bytes went from code page 437 to UTF-8 and back, so this also checks that both
    // conversions agree.
    EXPECT_EQ(contents(dir("to")), contents(from));
    EXPECT_EQ(contents(dir("all")), contents(from));
    EXPECT_EQ(m_err.str(), "");
}

TEST_F(Folders, ExportIsOrderedByAccessionNumberInUtf8) {
    const fs::path from = dir("from");
    dos_folder(from);
    ASSERT_EQ(export_to(from, file("all.csv")), exit_done);
    // The formats are mixed because the number comes first in the order; for the shared number
    // 00000003 the 100 stands before the 220. The columns cover all formats, and a format leaves
    // those it lacks empty. Byte 82 of code page 437 comes out as C3 A9, and the leading blanks of
    // HILLS bring quotes.
    EXPECT_EQ(read_file(file("all.csv")),
              "format,accession,line1,line2,line3,line4,line5,line6,line7,line8,line9,line10,"
              "line11,print_option,label_size,print_marker,height,line_width,suffix\r\n"
              "350,00000001,RIVER \xC3\xA9t\xC3\xA9,DAWN,,,,,,,,,,2,1,,,,SET \xC2\xBD\r\n"
              "350,00000002,\"  HILLS\",NOON,F4,F5,F6,F7,F8,F9,F10,F11,F12,4,2,,,,\r\n"
              "100,00000003,,\xC3\x9C\xC3\x84,,,,,,,,,,,,LL,5,48,S\r\n"
              "220,00000003,MOUNTAIN LAKE,SUMMER,,,,,,,,,,2,,,,,SLIDE SET 4\r\n"
              "100,00000004,PRINT \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97,ARTIST,1999,,,,,,,,,,,LL,"
              "3,33,\r\n"
              "220,0000000A,,,,,,,,,,,,1,,,,,\r\n");
}

TEST_F(Folders, ExportTellsOfFilesThatAreNoRecordAndGoesOn) {
    const fs::path from = dir("from");
    write_file(from / "00000001.220", "00000001,A,,,,,,,1,S\r\n");
    // Three values where ten are due. The line has 9 characters, so the message points to column
    // 10, just behind them.
    write_file(from / "SHORT.220", "SHORT,A,B\r\n");
    // The number takes columns 1 to 8, the comma 9 and the A 10, which puts the control byte at
    // column 11.
    write_file(from / "BINARY.350", std::string("00000002,A\x01,,,,,,,,,,,1,1,\r\n"));
    write_file(from / "EMPTY.100", "");
    // A folder whose name looks like a record is passed over and not reported.
    fs::create_directory(from / "DIR.350");
    // The exit code tells of the bad files, but the good record is still exported, as the last
    // check shows.
    EXPECT_EQ(export_to(from, file("out.csv")), exit_bad_input);
    const std::string err = m_err.str();
    EXPECT_NE(err.find((from / "SHORT.220").string() +
                       ":1:10: the line ends after 3 values; a .220 data file holds 10"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find((from / "BINARY.350").string() + ":1:11: a control byte"), std::string::npos)
        << err;
    EXPECT_NE(err.find((from / "EMPTY.100").string() + ":1:1: the file is empty"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("DIR.350"), std::string::npos);
    EXPECT_NE(read_file(file("out.csv")).find("00000001,A"), std::string::npos);
}

TEST_F(Folders, OneBadRowInAThousandWritesNothingAndNamesThatRow) {
    std::string table =
        "accession,line1,line2,line3,line4,line5,line6,line7,print_option,suffix\r\n";
    for (int i = 0; i < 1000; ++i) {
        // Eight digits and the closing NUL; `i` stays below 1000, so the number always fits.
        char accession[9];
        std::snprintf(accession, sizeof accession, "%08d", i);
        table += std::string(accession) + ",TITLE,,,,,,," + (i == 637 ? "9" : "1") + ",\r\n";
    }
    write_file(file("in.csv"), table);
    const fs::path to = dir("to");
    EXPECT_EQ(import_from(file("in.csv"), to), exit_bad_input);
    // The 637 good rows before the bad one must not leave files either, so the whole table has to
    // be checked before the first write.
    EXPECT_TRUE(fs::is_empty(to));
    // The whole stream is compared: one message for the row and one closing count, with nothing
    // said of the 999 good rows.
    EXPECT_EQ(m_err.str(), "kadrix-records: " + file("in.csv").string() +
                               ":639: column 9 (print_option): \"9\" is none of 1, 2, 3 or 4\n"
                               "kadrix-records: " +
                               file("in.csv").string() + ": 1 problem; nothing was written\n");
}

TEST_F(Folders, AnExistingRecordIsReplacedOnlyWithReplace) {
    const fs::path to = dir("to");
    write_file(to / "00000017.220", "00000017,OLD,,,,,,,1,\r\n");
    // There is no format column, yet the rows become .220 records, as the file names below show.
    const std::string header =
        "accession,line1,line2,line3,line4,line5,line6,line7,print_option,suffix\r\n";
    write_file(file("in.csv"), header + "00000017,NEW,,,,,,,1,\r\n");
    EXPECT_EQ(import_from(file("in.csv"), to), exit_bad_input);
    EXPECT_NE(m_err.str().find(file("in.csv").string() + ":2: the record would replace " +
                               (to / "00000017.220").string()),
              std::string::npos)
        << m_err.str();
    // The refused import must leave the old record untouched; the same table then goes through
    // with `replace` set.
    EXPECT_EQ(read_file(to / "00000017.220"), "00000017,OLD,,,,,,,1,\r\n");
    EXPECT_EQ(import_from(file("in.csv"), to, true), exit_done) << m_err.str();
    EXPECT_EQ(read_file(to / "00000017.220"), "00000017,NEW,,,,,,,1,\r\n");
}

TEST_F(Folders, TwoRowsOfOneNameAreAClashEvenWithReplace) {
    const std::string header =
        "accession,line1,line2,line3,line4,line5,line6,line7,print_option,suffix\r\n";
    write_file(file("in.csv"), header +
                                   "00000017,A,,,,,,,1,\r\nabcdefgh,B,,,,,,,1,\r\n"
                                   "00000017,C,,,,,,,1,\r\n");
    // `replace` allows overwriting a file that was there before the import. It does not let one
    // row of a table overwrite another, and the row between the two is not written either.
    EXPECT_EQ(import_from(file("in.csv"), dir("to"), true), exit_bad_input);
    EXPECT_NE(m_err.str().find(":4: 00000017.220 is also the record of line 2"), std::string::npos)
        << m_err.str();
    EXPECT_TRUE(fs::is_empty(dir("to")));
}

TEST_F(Folders, ADryRunTellsWhatWouldBeWrittenAndWritesNothing) {
    const fs::path to = dir("to");
    write_file(to / "00000001.220", "00000001,OLD,,,,,,,1,\r\n");
    const std::string header =
        "accession,line1,line2,line3,line4,line5,line6,line7,print_option,suffix\r\n";
    write_file(file("in.csv"), header + "00000001,A,,,,,,,1,\r\n00000002,B,,,,,,,1,\r\n");
    // `replace` is set as well, as without it the first row would be a clash; the dry run then
    // tells a replaced file from a new one.
    EXPECT_EQ(import_from(file("in.csv"), to, true, true), exit_done) << m_err.str();
    EXPECT_EQ(m_out.str(), "would replace " + (to / "00000001.220").string() + "\nwould write " +
                               (to / "00000002.220").string() + "\n2 records would be written to " +
                               to.string() + "\n");
    // Still one file: 00000002.220 was announced but not made.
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
    // All texts of a case must occur in the record, though not in the same value: "lake" is in the
    // first line and "set 4" in the suffix. The accession number is searched too.
    const Case cases[] = {
        {{"summer"}, "00000003.220  MOUNTAIN LAKE\n"},  // a word of the second line
        {{"lake", "set 4"}, "00000003.220  MOUNTAIN LAKE\n"},
        {{"lake", "winter"}, ""},
        {{"\xC3\xA9T\xC3\xA9"}, "00000001.350  RIVER \xC3\xA9t\xC3\xA9\n"},  // É folds to é
        {{"\xC3\xBC\xC3\xA4"}, "00000003.100  \n"},                          // üä finds ÜÄ
        {{"00000004"}, "00000004.100  PRINT \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n"},
    };
    for (const auto& c : cases) {
        // A stream for each case, because m_out would carry the finds of the cases before.
        std::ostringstream out;
        // Finding nothing is no error: the case with "winter" also ends with exit_done.
        EXPECT_EQ(find_records({from, c.texts, all()}, out, m_err), exit_done);
        EXPECT_EQ(out.str(), c.found) << c.texts[0];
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
    // One row for each DOS file; the probe file adds none. Without this check an empty table would
    // skip the loop and pass.
    ASSERT_EQ(rows.read.size(), std::size(dos_files));
    // Shows the import's folder to the label programs as drive C, which is where load_record looks
    // below.
    platform::FolderDrives drives({{'C', to.string()}}, 'C');
    for (const auto& row : rows.read) {
        tools::SavedRecord loaded;
        // The table is taken from the row, as the load is told which format to read.
        loaded.table = row.table;
        labels::load_record(drives, *row.table, "C:", row.record.field(1), loaded.record,
                            loaded.settings, loaded.accessionSuffix, 0);
        EXPECT_EQ(loaded.record, row.record);
        EXPECT_EQ(loaded.settings, row.settings);
        platform::VirtualPrinter from_row;
        platform::VirtualPrinter from_file;
        // Printing works on a copy, so the row itself stays as it was read.
        auto row_settings = row.settings;
        // Both runs get the same last two arguments, so a difference in the bytes can come only
        // from the data. The suffix has no comparison of its own above; it is checked through the
        // printed bytes.
        labels::print_run(from_row, *row.table, row.record, row.accessionSuffix, row_settings, 2,
                          0);
        labels::print_run(from_file, *loaded.table, loaded.record, loaded.accessionSuffix,
                          loaded.settings, 2, 0);
        EXPECT_EQ(from_row.bytes(), from_file.bytes()) << row.record.field(1);
        // Two empty outputs would also be equal, so each record must print something.
        EXPECT_FALSE(from_row.bytes().empty());
    }
}

}  // namespace
}  // namespace kadrix::records
