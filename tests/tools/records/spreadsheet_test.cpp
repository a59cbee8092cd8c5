// Registers in spreadsheets: export to XLSX, ODS and spreadsheet-safe CSV and
// back to the same bytes; the round trips through real spreadsheet programs
// (a cell edited by openpyxl, gnumeric's ssconvert between XLSX and ODS);
// registers of only the columns they use; accession numbers that lost their
// leading zeros; formula, date and number cells; Windows-1252 tables; and
// the bounds that stop a workbook that unpacks or repeats into too much.
//
// The tests that need /usr/bin/python3 with openpyxl, or ssconvert, fail
// where those are missing and say so (scripts/install-deps.sh installs
// both), unless KADRIX_ALLOW_SKIP names them.
#include <gtest/gtest.h>

#include <sstream>

#include "labels/formats/formats.h"
#include "tests/support/facility.h"
#include "tests/support/pc_test_support.h"
#include "tests/support/run_program.h"
#include "tools/records/record_commands.h"
#include "tools/records/zip_archive.h"

namespace kadrix::records {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempFolder;
using test::write_file;

// Data files as the label programs write them: code page 437 above 127
// (é, Ü, ½, box drawing), values a spreadsheet would compute (=, -, +, @),
// blanks in front and inside, empty values.
const std::pair<const char*, const char*> dos_files[] = {
    {"00000001.350", "00000001,RIVER \x82t\x82,  DAWN  AT  SEA,,,,,,,,,,2,1,SET \xAB\r\n"},
    {"00000002.350", "00000002,=1+2,-5,+X,@HOME,F6,F7,F8,F9,F10,F11,F12,4,2,\r\n"},
    {"00000003.220", "00000003,MOUNTAIN LAKE,SUMMER,,,,,,2,SLIDE SET 4\r\n"},
    {"00000004.100", "00000004,PRINT \xC9\xCD\xBB,ARTIST,1999,,,,,,,,,LL,3,33,\r\n"},
    {"0000000A.220", "0000000A,,,,,,,,1,\r\n"},
    {"00000003.100", "00000003,,\x9A\x8E,,,,,,,,,,,5,48,S\r\n"},
};

// A directory is listed in no fixed order, so the pairs of name and bytes are sorted before they
// are returned. Two folders then compare equal exactly when they hold the same names with the same
// bytes: a missing file, an extra one or a changed byte all fail the comparison.
std::vector<std::pair<std::string, std::string>> contents(const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.emplace_back(entry.path().filename().string(), read_file(entry.path()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The interpreter is looked for first, so that nothing is started where it is missing. Python
// leaves with status 0 when the import succeeds and with another status when the module is not
// there.
bool has_openpyxl() {
    return fs::exists("/usr/bin/python3") &&
           test::run_program({"/usr/bin/python3", "-c", "import openpyxl"}).status == 0;
}

bool has_ssconvert() {
    return !test::find_program("ssconvert").empty();
}

// GoogleTest makes a new fixture object for each test, so no files or messages pass from one test
// to the next. Within a test the two streams go on growing from call to call; a test that looks
// for a message of its latest call has to clear them first.
class Spreadsheets : public ::testing::Test {
protected:
    // Making a folder that is there already does nothing and keeps its files. The same call can
    // therefore make the target of an import and name it again afterwards for the comparison.
    fs::path dir(const std::string& name) {
        fs::create_directories(m_root / name);
        return m_root / name;
    }
    // Gives a path and creates nothing, so it serves for outputs still to be written as well as
    // for files to read.
    fs::path file(const std::string& name) { return m_root / name; }

    // The six files cover three formats, told by their extensions. 00000003 occurs both as .220
    // and as .100, so a round trip that went by the accession number alone would lose or mix up a
    // record.
    fs::path dos_folder() {
        const fs::path folder = dir("dos");
        for (const auto& [name, line] : dos_files) {
            write_file(folder / name, line);
        }
        return folder;
    }

    int export_to(const fs::path& folder, const fs::path& output, bool for_spreadsheet = false,
                  std::vector<const labels::FormatTable*> formats = all()) {
        ExportRequest request{folder, std::move(formats), output};
        // The kind of table follows from the output's name, so a test picks XLSX, ODS or CSV by
        // the extension it passes. The tab for spreadsheets is a separate choice and has to be
        // asked for.
        request.kind = table_kind_of(output);
        request.for_spreadsheet = for_spreadsheet;
        return export_records(request, m_out, m_err);
    }
    // The request is taken by value: its table and folder are filled in here, while the caller's
    // own copy keeps its options and can be used again for another import. The csv member takes
    // workbooks too.
    int import_from(const fs::path& table, const fs::path& folder, ImportRequest request = {}) {
        request.csv = table;
        request.folder = folder;
        return import_records(request, m_out, m_err);
    }
    // A Python script run in the test's folder; its standard error on failure.
    void python(const std::string& script) {
        // The change of folder lets scripts use bare file names. It is a line of its own in front
        // of the script, so a script has to start at the left margin, or Python stops at the
        // indentation.
        const auto result =
            test::run_program({"/usr/bin/python3", "-c",
                               "import os; os.chdir('" + m_root.path().string() + "')\n" + script});
        // A fatal assertion in a helper returns from the helper and not from the test that called
        // it. The test is marked as failed but goes on, so a failing import after this one may be
        // a mere consequence; the script's error is the one to read first.
        ASSERT_EQ(result.status, 0) << result.err;
    }
    // ssconvert picks the format it writes from the extension of the target, so the names passed
    // here decide the direction of the conversion.
    void ssconvert(const fs::path& from, const fs::path& to) {
        const auto result = test::run_program({test::find_program("ssconvert"), from, to});
        ASSERT_EQ(result.status, 0) << result.err;
    }
    // Needed between two steps that may print the same message; otherwise a search would find the
    // text of the earlier step and pass without the later one having printed it.
    void clear_output() {
        m_out.str("");
        m_err.str("");
    }
    // Static because export_to calls it in a default argument, where there is no object to call a
    // member function on.
    static std::vector<const labels::FormatTable*> all() {
        const auto formats = labels::formats::all_formats();
        return {formats.begin(), formats.end()};
    }

    TempFolder m_root;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(Spreadsheets, ExportThenImportGivesTheSameBytesInEveryKindOfTable) {
    const fs::path from = dos_folder();
    // The CSV is the one kind exported with the tab in front of values such as =1+2, so this row
    // also shows that the import takes that tab off again.
    const struct {
        const char* name;
        bool for_spreadsheet;
    } kinds[] = {{"t.xlsx", false}, {"t.ods", false}, {"t.csv", true}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // First a table for each format by itself. All of them are imported into one folder for
        // this kind of table, so a later import also has to leave alone what an earlier one wrote
        // there.
        for (const labels::FormatTable* format : labels::formats::all_formats()) {
            SCOPED_TRACE(format->program_name);
            const fs::path table = file(std::string(format->program_name) + kind.name);
            ASSERT_EQ(export_to(from, table, kind.for_spreadsheet, {format}), exit_done)
                << m_err.str();
            ASSERT_EQ(import_from(table, dir(std::string("one") + kind.name)), exit_done)
                << m_err.str();
        }
        // Then one table with the records of all formats together, which the import has to sort
        // back into the right kind of file: 00000003 must come out twice, as .220 and as .100.
        ASSERT_EQ(export_to(from, file(kind.name), kind.for_spreadsheet), exit_done) << m_err.str();
        ASSERT_EQ(import_from(file(kind.name), dir(std::string("all") + kind.name)), exit_done)
            << m_err.str();
        // Both ways must give the whole set of six files. The folders carry the name of the kind,
        // for example "onet.xlsx", so files left by one kind cannot stand in for those another
        // kind failed to write.
        EXPECT_EQ(contents(dir(std::string("one") + kind.name)), contents(from));
        EXPECT_EQ(contents(dir(std::string("all") + kind.name)), contents(from));
    }
    // The stream is not cleared in the loops, so a single warning from one of the exports or
    // imports is enough to fail here, even where the exit code was exit_done.
    EXPECT_EQ(m_err.str(), "");
}

TEST_F(Spreadsheets, ASpreadsheetSafeCsvPutsATabBeforeWhatASpreadsheetWouldCompute) {
    const fs::path from = dos_folder();
    ASSERT_EQ(export_to(from, file("safe.csv"), true, {&labels::formats::format_350()}), exit_done);
    ASSERT_EQ(export_to(from, file("plain.csv"), false, {&labels::formats::format_350()}),
              exit_done);
    // The tab stands inside the quotes, as part of the value, and is put before all four first
    // characters: =, -, + and @. The accession number in front of them stays as it is.
    EXPECT_NE(read_file(file("safe.csv")).find("00000002,\"\t=1+2\",\"\t-5\",\"\t+X\",\"\t@HOME\""),
              std::string::npos);
    // The same record without the option has neither tab nor quotes, which shows that the option
    // makes the difference and not the values alone.
    EXPECT_NE(read_file(file("plain.csv")).find("00000002,=1+2,-5,+X,@HOME,"), std::string::npos);
}

TEST_F(Spreadsheets, AnXlsxEditedWithOpenpyxlImportsWithOnlyTheEditedValueChanged) {
    KADRIX_NEED_FACILITY("python3-openpyxl", has_openpyxl(),
                         "/usr/bin/python3 cannot import openpyxl");
    const fs::path from = dos_folder();
    ASSERT_EQ(export_to(from, file("register.xlsx")), exit_done) << m_err.str();
    // What a spreadsheet user sees: a sheet a program, text cells, the
    // header bold and frozen, lists on the settings' cells.
    python(R"(
import openpyxl
wb = openpyxl.load_workbook('register.xlsx')
assert wb.sheetnames == ['350', '220', '100'], wb.sheetnames
ws = wb['350']
assert ws.freeze_panes == 'A2', ws.freeze_panes
assert ws['A1'].value == 'accession' and ws['A1'].font.b
assert ws['A2'].value == '00000001' and ws['A2'].data_type == 's'
assert ws['A2'].number_format == '@'
assert ws['B3'].value == '=1+2' and ws['B3'].data_type == 's', (ws['B3'].value, ws['B3'].data_type)
assert ws.column_dimensions['C'].width >= len('  DAWN  AT  SEA')
lists = [v.formula1 for v in ws.data_validations.dataValidation]
assert '"1,2,3,4"' in lists and '"1,2"' in lists, lists
wb['220']['C2'] = 'EDITED IN PYTHON'
wb.save('edited.xlsx')
)");
    // openpyxl writes the whole workbook anew, not just the edited cell. The import therefore
    // reads another program's file, in which blanks in front, empty cells and text such as =1+2
    // must have survived in all three sheets.
    ASSERT_EQ(import_from(file("edited.xlsx"), dir("to")), exit_done) << m_err.str();
    auto expected = contents(from);
    // Bound by reference, so that the change below goes into the expected list itself. In sheet
    // 220, row 2 is the first record and column C its third value: SUMMER in 00000003.220 is what
    // the script replaced.
    for (auto& [name, bytes] : expected) {
        // The full name is compared, because 00000003.100 has the same accession number and must
        // stay unchanged.
        if (name == "00000003.220") {
            bytes = "00000003,MOUNTAIN LAKE,EDITED IN PYTHON,,,,,,2,SLIDE SET 4\r\n";
        }
    }
    EXPECT_EQ(contents(dir("to")), expected);
}

TEST_F(Spreadsheets, SsconvertBetweenXlsxAndOdsKeepsEveryByte) {
    KADRIX_NEED_FACILITY("gnumeric", has_ssconvert(), "ssconvert is missing");
    const fs::path from = dos_folder();
    ASSERT_EQ(export_to(from, file("ours.xlsx")), exit_done) << m_err.str();
    ASSERT_EQ(export_to(from, file("ours.ods")), exit_done) << m_err.str();
    // The conversions cross over: gnumeric reads our XLSX and writes an ODS, and reads our ODS and
    // writes an XLSX. Both our writers and both our readers are so tried against a program that is
    // not ours.
    ssconvert(file("ours.xlsx"), file("gnumeric.ods"));
    ssconvert(file("ours.ods"), file("gnumeric.xlsx"));
    // A folder for each direction, so that files imported from one workbook cannot hide a loss in
    // the other.
    ASSERT_EQ(import_from(file("gnumeric.ods"), dir("from-ods")), exit_done) << m_err.str();
    ASSERT_EQ(import_from(file("gnumeric.xlsx"), dir("from-xlsx")), exit_done) << m_err.str();
    EXPECT_EQ(contents(dir("from-ods")), contents(from));
    EXPECT_EQ(contents(dir("from-xlsx")), contents(from));
}

TEST_F(Spreadsheets, ARegisterOfOnlyTheColumnsItUsesTakesTheFormsStartingSettings) {
    write_file(file("register.csv"),
               "accession,line 2,line 3,print option,suffix\r\n"
               "00000017,MOUNTAIN LAKE,SUMMER,2,SET 4\r\n");
    ImportRequest request;
    // The format is named because this header has no label size. The second table below has that
    // column and is imported without a format.
    request.format = &labels::formats::format_350();
    request.dry_run = true;
    ASSERT_EQ(import_from(file("register.csv"), dir("to"), request), exit_done) << m_err.str();
    // The setting that was filled in is told on the normal output and the exit code stays
    // exit_done: it is a notice, not an error. The dry run and the real import must both give it
    // in the same words.
    const std::string told =
        "the table has no column label size: its 350 records take 1 (7/16 X 1 7/8 inch), as the "
        "form starts with\n";
    EXPECT_NE(m_out.str().find(told), std::string::npos) << m_out.str();
    // A dry run goes through the table and reports, but leaves the folder empty.
    EXPECT_TRUE(fs::is_empty(dir("to")));
    // Without this the notice of the dry run would still be in the stream and would satisfy the
    // search after the real import.
    clear_output();
    request.dry_run = false;
    ASSERT_EQ(import_from(file("register.csv"), dir("to"), request), exit_done) << m_err.str();
    EXPECT_NE(m_out.str().find(told), std::string::npos) << m_out.str();
    // A 350 record has fifteen values. Here the first three come from the table, values 4 to 12
    // are the nine empty ones, the print option 2 is the thirteenth, the label size 1 is the one
    // filled in, and SET 4 ends the line.
    EXPECT_EQ(read_file(dir("to") / "00000017.350"),
              "00000017,MOUNTAIN LAKE,SUMMER,,,,,,,,,,2,1,SET 4\r\n");
    // The columns of 350 alone tell the format.
    write_file(file("only350.csv"),
               "accession,line 2,print option,label size\r\n00000018,RIVER,1,2\r\n");
    ASSERT_EQ(import_from(file("only350.csv"), dir("to")), exit_done) << m_err.str();
    // The label size 2 comes from the table this time, so the starting setting 1 must not replace
    // it. The missing suffix gives an empty last value, and its comma is still written.
    EXPECT_EQ(read_file(dir("to") / "00000018.350"), "00000018,RIVER,,,,,,,,,,,1,2,\r\n");
}

TEST_F(Spreadsheets, LostLeadingZerosAreNamedAndPaddedOnRequest) {
    write_file(file("register.csv"),
               "accession,line 2,print option,label size,suffix\r\n101,LAKE,1,1,\r\n");
    // By default the number is refused rather than guessed at: 101 could be a mistyped number as
    // well as a shortened 00000101.
    ASSERT_EQ(import_from(file("register.csv"), dir("to")), exit_bad_input);
    EXPECT_NE(m_err.str().find(file("register.csv").string() +
                               ":2: column 1 (accession): \"101\" looks like a number that lost "
                               "its leading zeros: format the column as text, or use "
                               "--pad-accession\n"),
              std::string::npos)
        << m_err.str();
    // A refused table leaves no record behind, not even in part.
    EXPECT_TRUE(fs::is_empty(dir("to")));
    ImportRequest request;
    request.pad_accession = true;
    ASSERT_EQ(import_from(file("register.csv"), dir("to"), request), exit_done) << m_err.str();
    // 101 is padded to eight digits both in the record and in the name of its file, which have to
    // agree.
    EXPECT_EQ(read_file(dir("to") / "00000101.350"), "00000101,LAKE,,,,,,,,,,,1,1,\r\n");
}

TEST_F(Spreadsheets, NumberFormulaAndDateCellsAreTakenOrRefusedByTheirCell) {
    KADRIX_NEED_FACILITY("python3-openpyxl", has_openpyxl(),
                         "/usr/bin/python3 cannot import openpyxl");
    python(R"(
import openpyxl, datetime
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Register'
ws.append(['accession', 'line 2', 'line 3', 'print option', 'label size'])
ws.append([101, 'LAKE', 1999, 2, 1])
ws.append([12345678, 'RIVER', 1.5, '2', '1'])
wb.save('numbers.xlsx')
ws['B3'] = '=1+2'
ws['C2'] = datetime.date(2024, 1, 5)
notes = wb.create_sheet('Notes')
notes.append(['written by the registrar'])
wb.save('refused.xlsx')
)");
    // The script saved numbers.xlsx before it put in the formula and the date, so the accession
    // 101 in A2 is what stops this import. 12345678 in the next row has its eight digits although
    // it is a number cell too.
    ASSERT_EQ(import_from(file("numbers.xlsx"), dir("to")), exit_bad_input);
    EXPECT_NE(m_err.str().find(": sheet Register, cell A2 (accession): \"101\" looks like a "
                               "number that lost its leading zeros"),
              std::string::npos)
        << m_err.str();
    clear_output();
    ImportRequest request;
    request.pad_accession = true;
    ASSERT_EQ(import_from(file("numbers.xlsx"), dir("to"), request), exit_done) << m_err.str();
    // Number cells are taken as their plain text: 1999 stays "1999" without a decimal point, and
    // 1.5 below keeps its fraction. The settings are numbers in this row and text in the next, and
    // give the same record.
    EXPECT_EQ(read_file(dir("to") / "00000101.350"), "00000101,LAKE,1999,,,,,,,,,,2,1,\r\n");
    EXPECT_EQ(read_file(dir("to") / "12345678.350"), "12345678,RIVER,1.5,,,,,,,,,,2,1,\r\n");

    clear_output();
    // The request still pads accession numbers, so A2 is no reason to refuse this workbook and the
    // two changed cells are. The folder is a new one, since "to" holds the records of the import
    // above.
    ASSERT_EQ(import_from(file("refused.xlsx"), dir("none"), request), exit_bad_input);
    const std::string table = file("refused.xlsx").string();
    EXPECT_NE(m_err.str().find(table + ": sheet Register, cell B3 (line 2): the formula =1+2: "
                                       "save the values only"),
              std::string::npos)
        << m_err.str();
    // The date in row 2 and the formula in row 3 are both looked for in the output of one run: the
    // import must not stop at the first bad cell, so that a user can mend all of them at once.
    EXPECT_NE(m_err.str().find(table + ": sheet Register, cell C2 (line 3): a date or a time, "
                                       "not text"),
              std::string::npos)
        << m_err.str();
    EXPECT_TRUE(fs::is_empty(dir("none")));
}

TEST_F(Spreadsheets, AFormulaInAnOdsIsRefusedByItsCell) {
    KADRIX_NEED_FACILITY("python3-openpyxl", has_openpyxl(),
                         "/usr/bin/python3 cannot import openpyxl");
    KADRIX_NEED_FACILITY("gnumeric", has_ssconvert(), "ssconvert is missing");
    python(R"(
import openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = '350'
ws.append(['accession', 'line 2'])
for i in range(5):
    ws.append(['0000000%d' % i, 'ROW'])
ws['B7'] = '=UPPER("lake")'
wb.save('formula.xlsx')
)");
    // The loop filled rows 2 to 6, so the formula stands in row 7, which has no accession number.
    // It must be refused all the same, and not passed over as an empty row.
    ssconvert(file("formula.xlsx"), file("formula.ods"));
    ASSERT_EQ(import_from(file("formula.ods"), dir("to")), exit_bad_input);
    // The search ends before the formula itself, so the test does not depend on how the converted
    // file spells it; the end of the message is looked for separately.
    EXPECT_NE(m_err.str().find(file("formula.ods").string() +
                               ": sheet 350, cell B7 (line 2): the formula "),
              std::string::npos)
        << m_err.str();
    EXPECT_NE(m_err.str().find("save the values only"), std::string::npos);
}

TEST_F(Spreadsheets, AWindows1252TableIsToldAndReadWithTheEncodingNamed) {
    // "été" and "½" as Excel on Windows saves plain "CSV".
    write_file(file("register.csv"),
               "accession,line 2,print option,label size,suffix\r\n"
               "00000001,RIVER,1,1,\r\n"
               "00000002,\xE9t\xE9,1,1,SET \xBD\r\n");
    ASSERT_EQ(import_from(file("register.csv"), dir("to")), exit_bad_input);
    EXPECT_NE(m_err.str().find(file("register.csv").string() +
                               ":3: the table is not UTF-8 text but reads as Windows-1252, as "
                               "Excel saves plain \"CSV\": save it as \"CSV UTF-8\", or give "
                               "--encoding cp1252\n"),
              std::string::npos)
        << m_err.str();
    ImportRequest request;
    request.windows_1252 = true;
    ASSERT_EQ(import_from(file("register.csv"), dir("to"), request), exit_done) << m_err.str();
    // The text goes from Windows-1252 to the code page of the data files: é from E9 to 82, and ½
    // from BD to AB.
    EXPECT_EQ(read_file(dir("to") / "00000002.350"),
              "00000002,\x82t\x82,,,,,,,,,,,1,1,SET \xAB\r\n");
    // A table in UTF-8 is not read as Windows-1252.
    write_file(file("utf8.csv"), "accession,line 2\r\n00000003,\xC3\xA9t\xC3\xA9\r\n");
    request.format = &labels::formats::format_350();
    // Read as Windows-1252, the two bytes C3 A9 of one é would become two wrong characters without
    // an error, so the option is refused where the text is valid UTF-8.
    EXPECT_EQ(import_from(file("utf8.csv"), dir("to"), request), exit_bad_input);
    EXPECT_NE(m_err.str().find("UTF-8 text already"), std::string::npos);
}

TEST_F(Spreadsheets, AWorkbookNamedLikeCsvAndDamagedWorkbooksAreTold) {
    const fs::path from = dos_folder();
    ASSERT_EQ(export_to(from, file("book.xlsx")), exit_done);
    // The extension says CSV but the content is a zip archive. The import has to look at the
    // bytes, or it would complain about a strange header instead of the real mistake.
    fs::copy_file(file("book.xlsx"), file("book.csv"));
    EXPECT_EQ(import_from(file("book.csv"), dir("to")), exit_bad_input);
    EXPECT_NE(m_err.str().find("the file is a spreadsheet workbook, not CSV text"),
              std::string::npos)
        << m_err.str();
    clear_output();
    write_file(file("plain.xlsx"), "accession,line 2\r\n");
    EXPECT_EQ(import_from(file("plain.xlsx"), dir("to")), exit_bad_input);
    EXPECT_NE(m_err.str().find("cannot be read as an XLSX workbook: the file is no zip archive"),
              std::string::npos)
        << m_err.str();
    clear_output();
    // A zip archive keeps its directory at the end, so cutting off the second half takes away the
    // list of what is inside. The content came from an XLSX, but the message speaks of
    // OpenDocument because the name ends in .ods.
    std::string damaged = read_file(file("book.xlsx"));
    damaged.resize(damaged.size() / 2);
    write_file(file("cut.ods"), damaged);
    EXPECT_EQ(import_from(file("cut.ods"), dir("to")), exit_bad_input);
    EXPECT_NE(m_err.str().find("cannot be read as an OpenDocument spreadsheet"), std::string::npos)
        << m_err.str();
    EXPECT_TRUE(fs::is_empty(dir("to")));
}

TEST_F(Spreadsheets, BoundsStopWhatUnpacksOrRepeatsIntoTooMuch) {
    KADRIX_NEED_FACILITY("python3", fs::exists("/usr/bin/python3"),
                         "/usr/bin/python3 is missing, which makes the archives");
    // 4 MiB of blanks in a few KiB, and an ODS whose one row is repeated
    // into more cells than a workbook may hold.
    python(R"(
import zipfile
with zipfile.ZipFile('bomb.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('content.xml', ' ' * (4 << 20))
content = ('<?xml version="1.0"?><office:document-content '
  'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
  'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
  'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet>'
  '<table:table table:name="350"><table:table-row><table:table-cell office:value-type="string">'
  '<text:p>accession</text:p></table:table-cell></table:table-row>'
  '<table:table-row table:number-rows-repeated="1000000"><table:table-cell '
  'office:value-type="string" table:number-columns-repeated="9"><text:p>X</text:p>'
  '</table:table-cell></table:table-row></table:table></office:spreadsheet></office:body>'
  '</office:document-content>')
with zipfile.ZipFile('repeated.ods', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('mimetype', 'application/vnd.oasis.opendocument.spreadsheet')
    z.writestr('content.xml', content)
laughs = ('<?xml version="1.0"?><!DOCTYPE x [<!ENTITY a "aaaaaaaaaa">'
  '<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]><x>&b;</x>')
with zipfile.ZipFile('laughs.ods', 'w') as z:
    z.writestr('content.xml', laughs)
)");
    const std::string bomb = read_file(file("bomb.zip"));
    // The bound is 1 MiB, 1048576 bytes, while content.xml unpacks to 4194304. The small size of
    // the archive itself must not let it through.
    ZipArchive zip(bomb, std::uint64_t{1} << 20);
    // Caught by hand instead of with EXPECT_THROW, because the message is checked as well.
    // ADD_FAILURE is reached when nothing was thrown.
    try {
        zip.read("content.xml", [](std::string_view) {});
        ADD_FAILURE() << "4 MiB unpacked under a bound of 1 MiB";
    } catch (const ArchiveError& e) {
        EXPECT_STREQ(e.what(),
                     "the workbook unpacks to more than 1 MiB; split it into smaller tables");
    }
    // The repeats multiply: 1000000 rows of 9 cells are 9000000, over the limit of 8388608, though
    // the XML holds just two cells. The count has to be made from the repeat numbers.
    EXPECT_EQ(import_from(file("repeated.ods"), dir("to")), exit_bad_input);
    EXPECT_NE(m_err.str().find("the workbook holds more than 8388608 cells; split it into "
                               "smaller tables"),
              std::string::npos)
        << m_err.str();
    clear_output();
    // The entity would grow to a mere 100 letters, ten times ten, far below any bound on size.
    // What is refused is the declaration itself, before its entities matter.
    EXPECT_EQ(import_from(file("laughs.ods"), dir("to")), exit_bad_input);
    EXPECT_NE(m_err.str().find("document type declaration"), std::string::npos) << m_err.str();
    EXPECT_TRUE(fs::is_empty(dir("to")));
}

}  // namespace
}  // namespace kadrix::records
