// The CSV reader on what spreadsheets save (a byte order mark, LF or CR LF,
// quoted fields across lines) and on broken quoting; the writer's quoting.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/records/csv_reader.h"
#include "tools/records/csv_writer.h"

namespace kadrix::records {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Reads until `next` says there is no further row. If `lines` is given, it gets the starting line
// of each row, in step with the rows returned. A CsvSyntaxError passes through to the caller, and
// the rows read so far are lost.
Rows read_all(const std::string& text, std::vector<std::int64_t>* lines = nullptr) {
    CsvReader reader(text);
    Rows rows;
    CsvRow row;
    while (reader.next(row)) {
        rows.push_back(row.fields);
        if (lines != nullptr) {
            lines->push_back(row.line);
        }
    }
    return rows;
}

TEST(CsvReader, ReadsWhatSpreadsheetsSave) {
    struct Case {
        const char* name;
        std::string text;
        Rows rows;
    };
    // A line end closes a row and does not open another, so a text reads the same with or without
    // its last one. A blank line is a row of one empty field, while an empty file has no row at
    // all.
    const Case cases[] = {
        {"CR LF", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
        {"LF", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        {"a CR alone", "a,b\r1,2\r", {{"a", "b"}, {"1", "2"}}},
        {"no line end at the end", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "a,b\r\n",
         {{"a", "b"}}},
        {"empty fields", ",,\r\n", {{"", "", ""}}},
        {"a blank line", "a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}},
        {"quoted comma and line end", "\"x,y\",\"1\r\n2\"\r\n", {{"x,y", "1\r\n2"}}},
        {"doubled quote", "\"say \"\"hi\"\"\",b\r\n", {{"say \"hi\"", "b"}}},
        {"empty quoted field", "\"\",b\r\n", {{"", "b"}}},
        {"a quote inside a plain field is text", "8\" x 10\",b\r\n", {{"8\" x 10\"", "b"}}},
        {"UTF-8 passes as it is", "\xC3\xA9,\xE2\x95\x94\r\n", {{"\xC3\xA9", "\xE2\x95\x94"}}},
        {"a head like a mark is text",
         "\xEF\xBB"
         "a\r\n",
         {{"\xEF\xBB"
           "a"}}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_all(c.text), c.rows);
    }
}

TEST(CsvReader, RowsKnowTheLineTheyStartOn) {
    std::vector<std::int64_t> lines;
    read_all("h\r\n\"a\r\nb\"\r\nc\nd\r\n", &lines);
    EXPECT_EQ(lines, (std::vector<std::int64_t>{1, 2, 4, 5}));
}

TEST(CsvReader, BrokenQuotingNamesItsLineAndColumn) {
    struct Case {
        const char* name;
        std::string text;
        int line;
        int column;
    };
    // The column counts fields, not characters: in the first text the open quote is the third
    // character of its line but belongs to field 2. The line is the one where that field starts,
    // although the reader ran on to the end of the text.
    const Case cases[] = {
        {"a quote never closed", "a,b\r\n1,\"2\r\n3\r\n", 2, 2},
        {"text after a closing quote", "a,b\r\n\"1\"x,2\r\n", 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read_all(c.text);
            // Without this a text that is wrongly accepted would pass the test unseen.
            ADD_FAILURE() << "no error";
        } catch (const CsvSyntaxError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.column(), c.column);
        }
    }
}

TEST(CsvWriter, QuotesWherePlainWouldNotReadBack) {
    struct Case {
        std::string text;
        std::string field;
    };
    // The writer quotes more than the reader needs: the reader takes 8" x 10" unquoted as text,
    // yet here it is quoted with its quotes doubled.
    const Case cases[] = {
        {"plain", "plain"},       {"", ""},
        {"a,b", "\"a,b\""},       {"8\" x 10\"", "\"8\"\" x 10\"\"\""},
        {"  lead", "\"  lead\""}, {"trail ", "\"trail \""},
        {"a\nb", "\"a\nb\""},     {"\xC3\xA9", "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        std::string out;
        append_csv_field(out, c.text);
        EXPECT_EQ(out, c.field) << c.text;
        // The field must come back as one row of one field. That holds for the empty text too,
        // because a blank line reads as one empty field.
        EXPECT_EQ(read_all(out + "\r\n"), (Rows{{c.text}})) << c.text;
    }
    std::ostringstream row;
    const std::vector<std::string> fields{"a", "b,c", ""};
    write_csv_row(row, fields);
    // The empty last field shows only as the comma before the line end.
    EXPECT_EQ(row.str(), "a,\"b,c\",\r\n");
}

}  // namespace
}  // namespace kadrix::records
