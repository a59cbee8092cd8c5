// The executables as a user runs them: kadrix-records' command line and exit
// statuses, a semicolon table refused by name, and kadrix-labels --csv
// drawing the same PDF as the imported records.
#include <gtest/gtest.h>

#include "platform/version.h"
#include "tests/pc/pc_test_support.h"
#include "tests/printing/run_program.h"

namespace kadrix::test {
namespace {

namespace fs = std::filesystem;

// Takes the list by value, so putting the tool's path at the front as the program to run leaves
// the caller's copy as it was; c.arguments is still what SCOPED_TRACE reported.
ProgramResult records(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), KADRIX_RECORDS);
    return run_program(arguments);
}

// A PDF less the second it was made in.
std::string without_creation_date(std::string pdf) {
    // The opening parenthesis is part of the key, so the search for ')' that starts from here
    // finds the end of the date.
    const std::string key = "/CreationDate (";
    const auto at = pdf.find(key);
    if (at != std::string::npos) {
        // The count runs from the key through its ')': with the key at 10 and a three-character
        // date, ')' stands at 28 and 28 + 1 - 10 = 19 characters go. Without a ')' the sum wraps
        // to a huge count, and erase cuts to the end of the text.
        pdf.erase(at, pdf.find(')', at) + 1 - at);
    }
    return pdf;
}

// Runs the tool once for each row of a table. Status 2 goes with a command line that can't be
// understood, 1 with a well-formed command that fails at its work, and 0 with help and version.
TEST(KadrixRecordsTool, CommandLineAndExitStatus) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        // Compared as a prefix, since the help text goes on after its first words. An empty prefix
        // matches any output, so the refused rows are judged by status and err.
        std::string out_starts;
        std::string err;
    };
    // Ends the message of the status 2 rows; the missing folder, a failure of the work itself, is
    // told without it.
    const std::string see = " (see kadrix-records --help)\n";
    const Case cases[] = {
        {{"--help"}, 0, "Usage: kadrix-records export DIR", ""},
        {{"import", "--help"}, 0, "Usage: kadrix-records export DIR", ""},
        {{"--version"}, 0, "kadrix-records " + std::string(kadrix::version) + "\n", ""},
        {{"--frobnicate"}, 2, "", "kadrix-records: unknown option '--frobnicate'" + see},
        {{"export", "--frobnicate", "x"},
         2,
         "",
         "kadrix-records: unknown option '--frobnicate'" + see},
        {{}, 2, "", "kadrix-records: no command given (export, import or find)" + see},
        {{"merge"}, 2, "", "kadrix-records: unknown command 'merge'" + see},
        {{"import", "x.csv"},
         2,
         "",
         "kadrix-records: import needs --to DIR, the folder of the data files" + see},
        {{"export", "x", "--format", "351"},
         2,
         "",
         "kadrix-records: --format 351: the formats are 350, 220 and 100" + see},
        {{"find", "x"}, 2, "", "kadrix-records: missing DIR and TEXT" + see},
        {{"export", "/nonexistent/kadrix"},
         1,
         "",
         "kadrix-records: /nonexistent/kadrix: no such folder\n"},
    };
    for (const auto& c : cases) {
        // The row without arguments has no element 0 to name, hence the check for empty.
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
        const auto result = records(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.out.starts_with(c.out_starts)) << result.out;
        EXPECT_EQ(result.err, c.err);
    }
}

TEST(KadrixRecordsTool, ASemicolonTableIsRefusedByItsSeparator) {
    const TempFolder dir;
    // Made before the run because fs::is_empty throws for a path that doesn't exist.
    fs::create_directory(dir / "to");
    // The byte order mark is a literal of its own: a hex escape takes in all hex digits that
    // follow, and "accession" begins with some. The mark must not keep the tool from recognising
    // the header.
    write_file(dir / "in.csv",
               "\xEF\xBB\xBF"
               "accession;line1;line2;line3;line4;line5;line6;line7;print_option;suffix\n"
               "00000017;A;;;;;;;1;\n");
    const auto result =
        records({"import", (dir / "in.csv").string(), "--to", (dir / "to").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find((dir / "in.csv").string() +
                              ":1: column 1: the columns are separated by semicolons (;)"),
              std::string::npos)
        << result.err;
    // A refused table leaves no data file behind, not even for the row below the header.
    EXPECT_TRUE(fs::is_empty(dir / "to"));
}

TEST(KadrixRecordsTool, UnicodeTextIsToldToBeSavedAsUtf8) {
    const TempFolder dir;
    fs::create_directory(dir / "to");
    // The length is given because the text holds zero bytes, at which a plain C string would end:
    // two bytes of mark and two for each of two letters make 6. The literal is split so that the
    // 'a' isn't read as part of the escape before it.
    write_file(dir / "in.csv", std::string("\xFF\xFE"
                                           "a\0c\0",
                                           6));
    const auto result =
        records({"import", (dir / "in.csv").string(), "--to", (dir / "to").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find((dir / "in.csv").string() + ":1: the file is UTF-16 text"),
              std::string::npos)
        << result.err;
}

TEST(KadrixRecordsTool, LabelsFromATableAreThePdfOfTheImportedRecords) {
    const TempFolder dir;
    fs::create_directory(dir / "to");
    // The rows differ in format and in the optional columns they fill, and the first has leading
    // spaces and accented letters, so a value lost or trimmed on one path alone would show in the
    // PDF.
    write_file(dir / "in.csv",
               "format,accession,line1,line2,line3,line4,line5,line6,line7,line8,line9,line10,"
               "line11,print_option,label_size,print_marker,height,line_width,suffix\r\n"
               "350,00000001,\"  RIVER \xC3\xA9t\xC3\xA9\",DAWN,,,,,,,,,,4,2,,,,SET \xC2\xBD\r\n"
               "220,00000003,MOUNTAIN LAKE,SUMMER,,,,,,,,,,2,,,,,SLIDE SET 4\r\n"
               "100,00000004,PRINT,ARTIST,1999,,,,,,,,,,,LL,3,33,\r\n");
    const auto imported =
        records({"import", (dir / "in.csv").string(), "--to", (dir / "to").string()});
    // Stops the test here, as the second drawing reads the folder this import fills.
    ASSERT_EQ(imported.status, 0) << imported.err;
    // Both drawings get the same home and configuration folders inside the temporary one, so the
    // settings of whoever runs the tests can't change the result.
    const std::vector<std::string> environment = {"HOME=" + dir.path().string(),
                                                  "XDG_CONFIG_HOME=" + (dir / "config").string()};
    const auto from_csv = run_program(
        {KADRIX_LABELS, "--csv", (dir / "in.csv").string(), "-o", (dir / "csv.pdf").string()},
        environment);
    const auto from_files = run_program(
        {KADRIX_LABELS, "--from", (dir / "to").string(), "-o", (dir / "files.pdf").string()},
        environment);
    ASSERT_EQ(from_csv.status, 0) << from_csv.err;
    ASSERT_EQ(from_files.status, 0) << from_files.err;
    // The records come in the same order: the table's is the folder's. The
    // two documents may be made in different seconds.
    EXPECT_EQ(without_creation_date(read_file(dir / "csv.pdf")),
              without_creation_date(read_file(dir / "files.pdf")));
}

TEST(KadrixRecordsTool, LabelsFromATableTellBadRowsAndDrawTheOthers) {
    const TempFolder dir;
    write_file(dir / "in.csv",
               "accession,line1,line2,line3,line4,line5,line6,line7,print_option,suffix\r\n"
               "00000017,A,,,,,,,1,\r\n"
               "00000018,B,,,,,,,7,\r\n");
    const auto result = run_program(
        {KADRIX_LABELS, "--csv", (dir / "in.csv").string(), "-o", (dir / "out.pdf").string()},
        {"HOME=" + dir.path().string(), "XDG_CONFIG_HOME=" + (dir / "config").string()});
    // One bad row is enough for status 1, although the good row is still drawn.
    EXPECT_EQ(result.status, 1);
    // The line, first on the standard error (a sanitizer's summary may follow).
    const std::string told = "kadrix-labels: " + (dir / "in.csv").string() +
                             ":3: column 9 (print_option): \"7\" is none of 1, 2, 3 or 4\n";
    EXPECT_TRUE(result.err.starts_with(told)) << result.err;
    EXPECT_EQ(result.out, "1 record drawn into " + (dir / "out.pdf").string() + "\n");
}

}  // namespace
}  // namespace kadrix::test
