// The RFC 4180 reader: a small state machine over the stream's buffer.
#include "tools/records/csv_reader.h"

#include <array>
#include <string_view>

namespace kadrix::records {

namespace {

constexpr int eof = std::char_traits<char>::eof();

// A line end is CR LF, LF or a CR alone; it is taken whole.
bool take_line_end(std::streambuf& in, int c) {
    if (c == '\r') {
        if (in.sgetc() == '\n') {
            in.sbumpc();
        }
        return true;
    }
    return c == '\n';
}

}  // namespace

CsvReader::CsvReader(std::istream& in) : m_in(in.rdbuf()) {
    // The byte order mark a spreadsheet writes before UTF-8 text. The file is
    // read from its start, so a head that is no mark is read again from there.
    static constexpr std::string_view bom = "\xEF\xBB\xBF";
    std::array<char, 3> head{};
    const auto got = m_in->sgetn(head.data(), head.size());
    if (std::string_view(head.data(), static_cast<std::size_t>(got)) != bom) {
        m_in->pubseekoff(0, std::ios::beg, std::ios::in);
    }
}

int CsvReader::get() {
    return m_in->sbumpc();
}

int CsvReader::peek() {
    return m_in->sgetc();
}

void CsvReader::read_quoted(std::string& field, int column) {
    const int opened_on = m_line;
    for (;;) {
        const int c = get();
        if (c == eof) {
            m_at_end = true;
            throw CsvSyntaxError(opened_on, column,
                                 "the double quote that opens this value is never closed");
        }
        if (c == '"') {
            if (peek() != '"') {
                return;
            }
            get();
        }
        if (c == '\n' || (c == '\r' && peek() != '\n')) {
            ++m_line;
        }
        field += static_cast<char>(c);
    }
}

bool CsvReader::read_field(CsvRow& row) {
    const int column = static_cast<int>(row.fields.size()) + 1;
    row.field_lines.push_back(m_line);
    std::string& field = row.fields.emplace_back();
    bool quoted = false;
    if (peek() == '"') {
        get();
        read_quoted(field, column);
        quoted = true;
    }
    for (;;) {
        const int c = get();
        if (c == eof) {
            m_at_end = true;
            return false;
        }
        if (c == ',') {
            return true;
        }
        if (take_line_end(*m_in, c)) {
            ++m_line;
            return false;
        }
        if (quoted) {
            m_at_end = true;
            throw CsvSyntaxError(m_line, column,
                                 "text follows the double quote that closes this value");
        }
        field += static_cast<char>(c);
    }
}

bool CsvReader::next(CsvRow& row) {
    row.fields.clear();
    row.field_lines.clear();
    if (m_at_end || peek() == eof) {
        m_at_end = true;
        return false;
    }
    row.line = m_line;
    while (read_field(row)) {
    }
    return true;
}

}  // namespace kadrix::records
