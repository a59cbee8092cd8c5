// The checks of a row: each kind of bad value named by its line and column,
// the header's problems (semicolons among them), how a row's format is told,
// and records as rows.
#include <gtest/gtest.h>

#include <sstream>

#include "labels/formats/formats.h"
#include "tools/records/record_columns.h"
#include "tools/records/record_rows.h"

namespace kadrix::records {
namespace {

// Tests compare a record's table with the address of one of these, so the reader has to hand on
// the table itself and not an equal copy.
const labels::FormatTable& s350 = labels::formats::format_350();
const labels::FormatTable& s220 = labels::formats::format_220();
const labels::FormatTable& p100 = labels::formats::format_100();

// Parses the first row of text and moves it to the given line. The lines of the fields are set
// too, so that a problem in any value is expected on that same line. What next() returns is not
// looked at, so text must hold a row.
CsvRow row_from(const std::string& text, std::int64_t line = 1) {
    CsvReader reader(text);
    CsvRow row;
    reader.next(row);
    row.line = line;
    std::fill(row.field_lines.begin(), row.field_lines.end(), line);
    return row;
}

// In both headers line n is column n. In 220 the print option is column 9 and the suffix 10; in
// 100 the print marker, height, line width and suffix are columns 13 to 16.
const std::string header_220 =
    "accession,line 2,line 3,line 4,line 5,line 6,line 7,line 8,print option,suffix";
const std::string header_100 =
    "accession,line 2,line 3,line 4,line 5,line 6,line 7,line 8,line 9,line 10,line 11,line 12,"
    "print marker,height,line width,suffix";

RowRead read_row(const std::string& header, const std::string& row, RowOptions options = {}) {
    auto reader = RowReader::from_header(row_from(header), options);
    if (auto* problems = std::get_if<std::vector<Problem>>(&reader)) {
        ADD_FAILURE() << "header: " << problems->front().message;
        return {};
    }
    return std::get<RowReader>(reader).read(row_from(row, 7));
}

std::vector<Problem> header_problems(const std::string& header, RowOptions options = {}) {
    auto reader = RowReader::from_header(row_from(header), options);
    auto* problems = std::get_if<std::vector<Problem>>(&reader);
    return problems != nullptr ? *problems : std::vector<Problem>{};
}

TEST(RecordRows, AGoodRowIsTheRecordItsDataFileHolds) {
    const RowRead read = read_row(header_220, "00000017,  MOUNTAIN LAKE,\xC3\xA9t\xC3\xA9,,,,,,2,");
    ASSERT_TRUE(read.record) << read.problems.front().message;
    EXPECT_EQ(read.record->table, &s220);
    EXPECT_EQ(read.record->record.field(2), "  MOUNTAIN LAKE");  // as the file keeps it
    EXPECT_EQ(read.record->record.field(3), "\x82t\x82");        // code page 437
    EXPECT_EQ(read.record->settings.print_option, "2");
    EXPECT_EQ(read.record->accessionSuffix, "");
}

TEST(RecordRows, EachBadValueIsNamedByItsColumn) {
    struct Case {
        const char* name;
        std::string header;
        std::string row;
        int column;
        std::string message_part;
    };
    // Commas that carry a row past its line columns: the accession, these seven and ",1," put the
    // 1 in column 9, the print option of 220. Eleven and ",LL" put LL in column 13, the print
    // marker of 100.
    const std::string lines7 = ",,,,,,,";
    const std::string lines11 = ",,,,,,,,,,,";
    // A short accession of digits gets its own message, as a spreadsheet that takes 00000017 for a
    // number drops the zeros. The 24 characters in a 100 row are refused because the row itself
    // gives a line width of 23. E0 81 81 would decode to U+0041 and F4 90 80 80 to U+110000, so
    // the shortest form and the range have to be checked besides the bit pattern. The smiling face
    // is in code page 437, but as byte 1.
    const Case cases[] = {
        {"accession too short", header_220, "A017" + lines7 + ",1,", 1, "no accession number"},
        {"accession of digits too short", header_220, "0017" + lines7 + ",1,", 1,
         "\"0017\" looks like a number that lost its leading zeros: format the column as text, "
         "or use --pad-accession"},
        {"accession a wildcard", header_220, "********" + lines7 + ",1,", 1, "no accession number"},
        {"accession with a dot", header_220, "0000.017" + lines7 + ",1,", 1, "no accession number"},
        {"accession with a blank", header_220, "0000 017" + lines7 + ",1,", 1,
         "no accession number"},
        {"value longer than its field", header_220,
         "00000017," + std::string(42, 'A') + ",,,,,,,1,", 2,
         "42 characters long; the field holds 41"},
        {"suffix longer than its field", header_220, "00000017" + lines7 + ",1,SIXTEEN CHARS...",
         10, "the field holds 15"},
        {"100 field wider than the line width", header_100,
         "00000017," + std::string(24, 'A') + ",,,,,,,,,,,LL,1,23,", 2, "the field holds 23"},
        {"wrapped in double quotes", header_220, "00000017,\"\"\"LAKE\"\"\",,,,,,,1,", 2,
         "reads back the same"},
        {"a line end", header_220, "00000017,\"A\nB\",,,,,,,1,", 2, "a line end"},
        {"a control character", header_220, "00000017,A\tB,,,,,,,1,", 2,
         "control character U+0009"},
        {"a glyph whose byte is a control code", header_220, "00000017,\xE2\x98\xBA,,,,,,,1,", 2,
         "control code"},
        {"a character code page 437 lacks", header_220, "00000017,\xE2\x82\xAC,,,,,,,1,", 2,
         "U+20AC), which code page 437 cannot hold"},
        {"not UTF-8", header_220, "00000017,\xE9t\xE9,,,,,,,1,", 2, "not UTF-8"},
        {"an overlong slash", header_220, "00000017,A\xC0\xAF,,,,,,,1,", 2, "not UTF-8"},
        {"an overlong A in three bytes", header_220, "00000017,\xE0\x81\x81,,,,,,,1,", 2,
         "not UTF-8"},
        {"a surrogate", header_220, "00000017,\xED\xA0\x80,,,,,,,1,", 2, "not UTF-8"},
        {"beyond U+10FFFF", header_220, "00000017,\xF4\x90\x80\x80,,,,,,,1,", 2, "not UTF-8"},
        {"print option outside the list", header_220, "00000017" + lines7 + ",7,", 9,
         "none of 1, 2, 3 or 4"},
        {"height outside the list", header_100, "00000017" + lines11 + ",LL,6,33,", 14,
         "none of 1, 2, 3, 4 or 5"},
        {"line width outside the list", header_100, "00000017" + lines11 + ",LL,1,30,", 15,
         "none of 23, 28, 33, 38 or 48"},
        {"print marker", header_100, "00000017" + lines11 + ",XX,1,33,", 13, "none of empty or LL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RowRead read = read_row(c.header, c.row);
        EXPECT_FALSE(read.record);
        // A value refused by one check is not named again by another. The ASSERT ends the test
        // here if the count differs, because problems[0] is read next.
        ASSERT_EQ(read.problems.size(), 1u);
        EXPECT_EQ(read.problems[0].line, 7);
        EXPECT_EQ(read.problems[0].column, c.column);
        EXPECT_NE(read.problems[0].message.find(c.message_part), std::string::npos)
            << read.problems[0].message;
    }
}

TEST(RecordRows, ProblemsReadAsFileLineColumnAndName) {
    EXPECT_EQ(describe("in.csv", Problem{12, 9, "print option", "\"7\" is none of 1, 2, 3 or 4"}),
              "in.csv:12: column 9 (print option): \"7\" is none of 1, 2, 3 or 4");
    // Column 0 stands for the row as a whole, and then neither a column nor a name is printed.
    EXPECT_EQ(describe("in.csv", Problem{3, 0, "", "the row has 2 values"}),
              "in.csv:3: the row has 2 values");
}

TEST(RecordRows, OutsideTextInAMessageHasItsControlsShownByName) {
    // On a terminal these sequences would set the window title and clear the screen. The control
    // codes ESC and BEL are written as U+001B and U+0007; the printable characters between them
    // stay as they are.
    const std::string controls = "\x1b]0;x\x07\x1b[2J";
    const std::string shown = "U+001B]0;xU+0007U+001B[2J";
    const auto header = header_problems(header_220 + "," + controls);
    ASSERT_EQ(header.size(), 1u);
    const auto all = labels::formats::all_formats();
    std::string all_header;
    for (const auto& c : columns_for(all)) {
        all_header += (all_header.empty() ? "" : ",") + c.name;
    }
    const RowRead format = read_row(all_header, controls + ",00000002,A,,,,,,,,,,,2,,,,,S");
    ASSERT_EQ(format.problems.size(), 1u);
    for (const Problem& problem : {header[0], format.problems[0]}) {
        const std::string line = describe("in" + controls + ".csv", problem);
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find('\x1b'), std::string::npos);
        EXPECT_EQ(line.find('\x07'), std::string::npos);
        EXPECT_TRUE(line.starts_with("in" + shown + ".csv:")) << line;
        // The file name's copy of the text starts at position 2, so a search from 10 can succeed
        // only on a second copy, the one in the problem's message.
        EXPECT_NE(line.find(shown, 10), std::string::npos);
    }
}

TEST(RecordRows, TheHeaderTellsTheFormatOrSaysWhatIsWrong) {
    struct Case {
        const char* name;
        std::string header;
        RowOptions options;
        std::string message_part;  // "" for none
    };
    const Case cases[] = {
        {"220 by its columns", header_220, {}, ""},
        {"100 by its columns, any order and case",
         "SUFFIX,Accession,line 2,line 3,line 4,line 5,line 6,"
         "line 7,line 8,line 9,line 10,line 11,line 12,"
         "print marker,height, line width ",
         {},
         ""},
        {"semicolons",
         "accession;line 2;line 3;print option;suffix",
         {},
         "separated by semicolons (;)"},
        {"unknown column", header_220 + ",notes", {}, "no such column"},
        {"unknown column ignored", header_220 + ",notes", {nullptr, true}, ""},
        {"column named twice", header_220 + ",line 2", {}, "named twice"},
        {"columns of no one format", "accession,label size,height", {}, "no one format"},
        {"columns several formats have",
         "accession,line 2,suffix",
         {},
         "the columns fit records of 350, 220 and 100: add a format column or give --format"},
        {"columns only 350 has", "accession,line 2,line 3,print option,label size,suffix", {}, ""},
        {"fewer columns of the named format", "accession,line 2,suffix", {&s220, false}, ""},
        {"no accession column", "line 2,suffix", {&s220, false}, "no column accession"},
        {"a column by its former name",
         header_220 + ",line1",
         {},
         "the column is called \"line 2\" now"},
        {"a former name also with --ignore-unknown",
         "accession,print_option",
         {nullptr, true},
         "the column is called \"print option\" now"},
        {"a format column", "format," + header_220, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto problems = header_problems(c.header, c.options);
        if (c.message_part.empty()) {
            // The message after << is built when the check fails, so front() is not called on the
            // empty list of a header that passed.
            EXPECT_TRUE(problems.empty()) << problems.front().message;
        } else {
            ASSERT_FALSE(problems.empty());
            EXPECT_NE(problems[0].message.find(c.message_part), std::string::npos)
                << problems[0].message;
        }
    }
}

TEST(RecordRows, AFormatColumnTellsEachRowsFormat) {
    const auto all = labels::formats::all_formats();
    std::string header;
    for (const auto& c : columns_for(all)) {
        header += (header.empty() ? "" : ",") + c.name;
    }
    // The order is part of the check, since the rows below are written by position: the print
    // option is value 14, the label size 15 and the suffix 19.
    EXPECT_EQ(
        header,
        "format,accession,line 2,line 3,line 4,line 5,line 6,line 7,line 8,line 9,line 10,line 11,"
        "line 12,print option,label size,print marker,height,line width,suffix");
    const std::string row_350 = "350,00000001,A,,,,,,,,,,,2,1,,,,S";
    const std::string row_220 = "220,00000002,A,,,,,,,,,,,2,,,,,S";
    EXPECT_EQ(read_row(header, row_350).record->table, &s350);
    EXPECT_EQ(read_row(header, row_220).record->table, &s220);
    // --format takes only its rows; the others are left out without a word.
    const RowRead other = read_row(header, row_350, {&s220, false});
    EXPECT_FALSE(other.record);
    EXPECT_TRUE(other.problems.empty());
    // A value in a column the row's format lacks, an unknown format.
    const RowRead extra = read_row(header, "220,00000002,A,,,,,,,,,,,2,1,,,,S");
    ASSERT_EQ(extra.problems.size(), 1u);
    EXPECT_EQ(extra.problems[0].column_name, "label size");
    const RowRead unknown = read_row(header, "351,00000002,A,,,,,,,,,,,2,,,,,S");
    ASSERT_EQ(unknown.problems.size(), 1u);
    EXPECT_EQ(unknown.problems[0].column, 1);
}

TEST(RecordRows, AColumnWithoutANameMayHoldNothing) {
    // The trailing comma makes an eleventh column with an empty name. An empty value there passes,
    // while NOTE is refused, having no field to go to.
    EXPECT_TRUE(read_row(header_220 + ",", "00000017,A,,,,,,,1,S,").record);
    const RowRead value = read_row(header_220 + ",", "00000017,A,,,,,,,1,S,NOTE");
    ASSERT_EQ(value.problems.size(), 1u);
    EXPECT_EQ(value.problems[0].column, 11);
}

TEST(RecordRows, BlankRowsAreLeftOutAndShortRowsAreBad) {
    const RowRead blank = read_row(header_220, ",,,,,,,,,");
    EXPECT_FALSE(blank.record);
    EXPECT_TRUE(blank.problems.empty());
    // Three values against ten columns are refused rather than filled up with empty ones, and the
    // row gets one problem, not one for each value it lacks.
    const RowRead shorter = read_row(header_220, "00000017,A,B");
    ASSERT_EQ(shorter.problems.size(), 1u);
    EXPECT_NE(shorter.problems[0].message.find("3 values"), std::string::npos);
}

TEST(RecordRows, ARecordIsARowOfItsColumnsInUtf8) {
    tools::SavedRecord saved;
    saved.table = &p100;
    saved.record.field(1) = "00000004";
    saved.record.field(2) = "PRINT \xC9\xCD\xBB";
    saved.settings.height_choice = "3";
    saved.settings.line_width = "33";
    saved.settings.print_marker = "LL";
    const auto all = labels::formats::all_formats();
    // The columns are those of all formats, so one that 100 lacks becomes an empty value and the
    // later ones keep their places. Column 14, the print option, is row[13].
    const auto row = row_of(saved, columns_for(all));
    EXPECT_EQ(row[0], "100");
    EXPECT_EQ(row[2], "PRINT \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");
    EXPECT_EQ(row[13], "");  // print option: 100 has none
    EXPECT_EQ(row[15], "LL");
}

TEST(RecordRows, ACellIsNamedByItsSheetAndItsPlace) {
    // With a sheet named, row 7 and column 2 become the cell B7, and column 0 again names just the
    // row. An empty sheet name gives the form of a CSV file.
    EXPECT_EQ(describe("in.xlsx", "350", Problem{7, 2, "line 2", "the formula =A1"}),
              "in.xlsx: sheet 350, cell B7 (line 2): the formula =A1");
    EXPECT_EQ(describe("in.xlsx", "A\x1B", Problem{3, 0, "", "the row has 2 values"}),
              "in.xlsx: sheet AU+001B, row 3: the row has 2 values");
    EXPECT_EQ(describe("in.csv", "", Problem{3, 1, "accession", "bad"}),
              "in.csv:3: column 1 (accession): bad");
    // Letters count in base 26 with digits 1 to 26 and no zero: 64 is 2 * 26 + 12, so BL; 702 is
    // 26 * 26 + 26, so ZZ; 703 needs a third letter.
    const std::pair<int, const char*> letters[] = {{1, "A"},   {26, "Z"},   {27, "AA"},
                                                   {64, "BL"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& [column, name] : letters) {
        EXPECT_EQ(column_letters(column), name) << column;
    }
}

TEST(RecordRows, ATabBeforeWhatASpreadsheetComputesIsTakenOff) {
    // A spreadsheet may compute a cell that starts with =, -, + or @, and a tab in front keeps it
    // as text. A tab left on -5 or +X would be refused as a control character, so having a record
    // shows that those two were taken off as well.
    const RowRead read =
        read_row(header_220, "00000017,\"\t=1+2\",\"\t-5\",\"\t+X\",\"\t@Y\",,,,1,");
    ASSERT_TRUE(read.record) << read.problems.front().message;
    EXPECT_EQ(read.record->record.field(2), "=1+2");
    EXPECT_EQ(read.record->record.field(5), "@Y");
    // Any other tab is a control character, as before.
    const RowRead other = read_row(header_220, "00000017,\"\tX\",,,,,,,1,");
    ASSERT_EQ(other.problems.size(), 1u);
    EXPECT_NE(other.problems[0].message.find("U+0009"), std::string::npos);
}

// kadrix-records --help names the columns from the tables: a column that
// not every format holds says which do, so a new format shows up in it.
TEST(RecordColumns, TheUsageNamesEachColumnWithTheFormatsThatHoldIt) {
    labels::FormatTable s221 = s220;
    s221.program_name = "221";
    const labels::FormatTable* three[] = {&s350, &s220, &p100};
    const labels::FormatTable* with_221[] = {&s350, &s221, &s220, &p100};
    const labels::FormatTable* slides[] = {&s350, &s220};
    const labels::FormatTable* only_220[] = {&s220};
    // A column held by all the formats given has no note: print option is marked (350, 220) among
    // three formats and bare among the slides. Neighbours held by the same formats share one note
    // after the last, as print marker, height and line width do. Names follow the order of the
    // list.
    const struct {
        const char* what;
        std::span<const labels::FormatTable* const> formats;
        const char* described;
    } cases[] = {
        {"350, 220 and 100", three,
         "accession, line 2 to line 12 (line 8 in 220), print option (350, 220), label size (350), "
         "print marker, height, line width (100), suffix"},
        {"a fourth format", with_221,
         "accession, line 2 to line 12 (line 8 in 221 and 220), print option (350, 221, 220), "
         "label size (350), print marker, height, line width (100), suffix"},
        {"the slides", slides,
         "accession, line 2 to line 12 (line 8 in 220), print option, label size (350), suffix"},
        {"one format", only_220, "accession, line 2 to line 8, print option, suffix"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(columns_described(c.formats), c.described) << c.what;
    }
}

// Which formats a header without a format column fits: the one whose
// columns it names exactly, else every one holding its columns; two formats
// of the same columns (a copy of 220 under another name) both, so that the
// table is refused rather than read as the first.
TEST(RecordColumns, AHeaderFitsTheFormatsWhoseColumnsItNames) {
    labels::FormatTable s221 = s220;
    s221.program_name = "221";
    const labels::FormatTable* three[] = {&s350, &s220, &p100};
    const labels::FormatTable* with_221[] = {&s350, &s221, &s220, &p100};
    // Splits at plain commas, enough for names without quotes. An empty name between two commas is
    // kept, as the case accession,,suffix needs; one after a last comma would be lost.
    const auto split = [](const std::string& header) {
        std::vector<std::string> named;
        std::istringstream in(header);
        for (std::string name; std::getline(in, name, ',');) {
            named.push_back(name);
        }
        return named;
    };
    using Tables = std::vector<const labels::FormatTable*>;
    const struct {
        const char* what;
        std::span<const labels::FormatTable* const> formats;
        std::string header;
        Tables fitting;
    } cases[] = {
        {"exactly 220's", three, header_220, {&s220}},
        {"exactly 100's", three, header_100, {&p100}},
        {"a part of 350's and 100's", three, "accession,line 12", {&s350, &p100}},
        {"a part of every format's", three, "accession,,suffix", {&s350, &s220, &p100}},
        {"no format's", three, "accession,height,label size", {}},
        {"exactly 220's and 221's", with_221, header_220, {&s221, &s220}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formats_fitting(c.formats, split(c.header)), c.fitting) << c.what;
    }
}

}  // namespace
}  // namespace kadrix::records
