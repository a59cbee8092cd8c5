// The CSV reader on what spreadsheets save (a byte order mark, LF or CR LF,
// quoted fields across lines), on broken quoting and on rows over its
// bounds; the writer's quoting.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/records/csv_reader.h"
#include "tools/records/csv_writer.h"

namespace kadrix::records {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Reads text until next() returns false. A CsvSyntaxError is not caught here and reaches the
// caller, which the quoting test counts on. With lines given, lines[i] is the line rows[i] starts
// on.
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
    // A line end closes a row and opens none, so the last row is the same with or without one. A
    // blank line is a row of one empty field, while an empty text has no row. The literals with a
    // mark are split because a hex escape would take the a that follows as one more digit.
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
    const Case cases[] = {
        {"a quote never closed", "a,b\r\n1,\"2\r\n3\r\n", 2, 2},
        {"text after a closing quote", "a,b\r\n\"1\"x,2\r\n", 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read_all(c.text);
            ADD_FAILURE() << "no error";
        } catch (const CsvSyntaxError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.column(), c.column);
        }
    }
}

// What next() gives for each row: its fields, or the word of the bound it
// broke, with the line the row starts on.
struct RowOutcome {
    std::int64_t line;
    std::string fields_or_bound;
    friend bool operator==(const RowOutcome&, const RowOutcome&) = default;
};
// A failed comparison prints its rows through this. A row may be 64 KiB long, so 80 characters are
// shown.
std::ostream& operator<<(std::ostream& out, const RowOutcome& r) {
    return out << r.line << ": " << r.fields_or_bound.substr(0, 80);
}

// The try stands inside the loop, so after a CsvRowTooLarge the same reader goes on with the next
// row. The loop ends only if next() has moved past the refused row before it throws. A
// CsvSyntaxError is let through to the caller.
std::vector<RowOutcome> outcomes(std::string_view text, std::int64_t first_line = 1) {
    CsvReader reader(text, first_line);
    std::vector<RowOutcome> rows;
    CsvRow row;
    for (;;) {
        try {
            if (!reader.next(row)) {
                return rows;
            }
            std::string joined;
            for (const auto& f : row.fields) {
                joined += (joined.empty() ? "" : "|") + f;
            }
            rows.push_back({row.line, joined});
        } catch (const CsvRowTooLarge& e) {
            rows.push_back({e.line(), e.what()});
        }
    }
}

TEST(CsvReader, ARowOverTheBoundsIsToldByItsLineAndTheNextRowIsRead) {
    const std::string many = "a" + std::string(64, ',');    // 65 fields
    const std::string enough = "a" + std::string(63, ',');  // 64 fields
    const std::string long_field(csv_row_bytes_limit + 1, 'x');
    const std::string full_row(csv_row_bytes_limit, 'x');
    const std::string fields_word = "the row has more than 64 values";
    const std::string bytes_word = "the row is longer than 64 KiB";
    struct Case {
        const char* name;
        std::string text;
        std::vector<RowOutcome> rows;
    };
    const Case cases[] = {
        {"64 fields",
         "h\n" + enough + "\nz\n",
         {{1, "h"}, {2, "a" + std::string(63, '|')}, {3, "z"}}},
        {"65 fields", "h\n" + many + "\nz\n", {{1, "h"}, {2, fields_word}, {3, "z"}}},
        {"a row of 64 KiB", "h\r\n" + full_row + "\r\nz", {{1, "h"}, {2, full_row}, {3, "z"}}},
        {"a byte more", "h\r\n" + long_field + "\r\nz", {{1, "h"}, {2, bytes_word}, {3, "z"}}},
        {"a long quoted value over several lines",
         "h\n\"" + long_field + "\n\n,\"\"\",b\nz\n",
         {{1, "h"}, {2, bytes_word}, {5, "z"}}},
        {"sixteen megabytes of commas",
         "h\n" + std::string(16 << 20, ',') + "\nz",
         {{1, "h"}, {2, fields_word}, {3, "z"}}},
        {"the last row", "h\n" + many, {{1, "h"}, {2, fields_word}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcomes(c.text), c.rows);
    }
}

TEST(CsvReader, LinesCountPastTwoToTheThirtyFirst) {
    constexpr std::int64_t last_int = 2147483647;
    // The quoted value covers two lines, so d is at last_int + 3, a sum that needs 64 bits.
    EXPECT_EQ(
        outcomes("a\n\"b\r\nc\"\nd\n", last_int),
        (std::vector<RowOutcome>{{last_int, "a"}, {last_int + 1, "b\r\nc"}, {last_int + 3, "d"}}));
    try {
        outcomes("a\nb\n\"open", last_int);
        ADD_FAILURE() << "no error";
    } catch (const CsvSyntaxError& e) {
        EXPECT_EQ(e.line(), last_int + 2);
    }
}

TEST(CsvWriter, QuotesWherePlainWouldNotReadBack) {
    struct Case {
        std::string text;
        std::string field;
    };
    // A quote inside a plain field would read back, yet the writer quotes such a field and doubles
    // the quote. Blanks at either end are quoted too; a letter outside ASCII is not.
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
        // The line end matters for the empty text: without it the reader would see an empty file
        // and give no row.
        EXPECT_EQ(read_all(out + "\r\n"), (Rows{{c.text}})) << c.text;
    }
    std::ostringstream row;
    const std::vector<std::string> fields{"a", "b,c", ""};
    write_csv_row(row, fields);
    EXPECT_EQ(row.str(), "a,\"b,c\",\r\n");
}

}  // namespace
}  // namespace kadrix::records
