// Comma-separated text as spreadsheets save it (RFC 4180), read one row at a
// time so that a file of any length takes the memory of one row.
//
// - a field is plain text up to the next comma or line end, or text between
//   double quotes, where a doubled quote stands for one and commas and line
//   ends are text; after a closing quote only a comma or a line end may come;
// - rows end in CR LF, LF, or a CR alone; the end of the file ends the last
//   row whether a line end comes before it or not;
// - a UTF-8 byte order mark at the start of the file is skipped.
// Bytes are passed on as they are: the reader does not look at the encoding.
#pragma once

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kadrix::records {

struct CsvRow {
    std::vector<std::string> fields;
    std::vector<int> field_lines;  // the line each field starts on, from 1
    int line = 0;                  // the line the row starts on
};

// A quoted field that the file leaves open, or text after a closing quote.
class CsvSyntaxError : public std::runtime_error {
public:
    CsvSyntaxError(int line, int column, const std::string& what)
        : std::runtime_error(what), m_line(line), m_column(column) {}
    int line() const { return m_line; }
    int column() const { return m_column; }  // the field, from 1

private:
    int m_line = 0;
    int m_column = 0;
};

class CsvReader {
public:
    explicit CsvReader(std::istream& in);

    // The next row into `row`; false at the end of the file. Throws
    // CsvSyntaxError; the reader is then at an end.
    bool next(CsvRow& row);

private:
    int get();
    int peek();
    void read_quoted(std::string& field, int column);
    bool read_field(CsvRow& row);  // true when the row goes on after it

    std::streambuf* m_in = nullptr;
    int m_line = 1;
    bool m_at_end = false;
};

}  // namespace kadrix::records
