// Comma-separated text as spreadsheets save it (RFC 4180), read one row at a
// time from a table held in memory:
//
// - a field is plain text up to the next comma or line end, or text between
//   double quotes, where a doubled quote stands for one and commas and line
//   ends are text; after a closing quote only a comma or a line end may come;
// - rows end in CR LF, LF, or a CR alone; the end of the text ends the last
//   row whether a line end comes before it or not;
// - a UTF-8 byte order mark at the start of the text is skipped;
// - a row may be at most 64 KiB long (its bytes in the text, quotes and line
//   ends inside quotes included) and hold at most 64 fields. A longer row is
//   kept no further than the bound: the reader goes on to its end keeping
//   nothing, and reports it, so that a row of any length takes the memory of
//   one row within the bounds.
// Bytes are passed on as they are: the reader does not look at the encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kadrix::records {

inline constexpr std::size_t csv_row_bytes_limit = std::size_t{64} * 1024;
inline constexpr std::size_t csv_fields_limit = 64;

// A value the table's reader could not take as text, by its field (from 0):
// a spreadsheet's formula or date cell. The field itself is then empty.
struct RefusedValue {
    std::size_t field = 0;
    std::string why;
};

struct CsvRow {
    std::vector<std::string> fields;
    std::vector<std::int64_t> field_lines;  // the line each field starts on, from 1
    std::int64_t line = 0;                  // the line the row starts on
    std::vector<RefusedValue> refused;      // none in a CSV table
};

// A quoted field that the text leaves open, or text after a closing quote.
class CsvSyntaxError : public std::runtime_error {
public:
    CsvSyntaxError(std::int64_t line, int column, const std::string& what)
        : std::runtime_error(what), m_line(line), m_column(column) {}
    std::int64_t line() const { return m_line; }
    int column() const { return m_column; }  // the field, from 1

private:
    std::int64_t m_line = 0;
    int m_column = 0;
};

// A row over the bounds, read to its end and left out. The reading may go
// on with the next row.
class CsvRowTooLarge : public std::runtime_error {
public:
    CsvRowTooLarge(std::int64_t line, const std::string& what)
        : std::runtime_error(what), m_line(line) {}
    std::int64_t line() const { return m_line; }  // the line the row starts on

private:
    std::int64_t m_line = 0;
};

class CsvReader {
public:
    // `text` must outlive the reader. `first_line` is the number of its
    // first line, for a text that is the part of a larger one.
    explicit CsvReader(std::string_view text, std::int64_t first_line = 1);

    // The next row into `row`; false at the end of the text. Throws
    // CsvSyntaxError, after which the reader is at the end, and
    // CsvRowTooLarge, after which it is at the next row.
    bool next(CsvRow& row);

private:
    bool at_end() const { return m_pos >= m_text.size(); }
    std::string* start_field(CsvRow& row);
    void keep(std::string* field, CsvRow& row, std::string_view bytes);
    void count_lines(std::string_view bytes);
    void read_quoted(std::string* field, CsvRow& row, int column);
    bool read_field(CsvRow& row);  // true when the row goes on after it

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_row_start = 0;
    std::int64_t m_line = 1;
    const char* m_over = nullptr;  // why the row under way is over its bounds
};

}  // namespace kadrix::records
