// The RFC 4180 reader: a small state machine over the text, which takes the
// bytes between delimiters in one piece.
#include "tools/records/csv_reader.h"

#include <algorithm>

namespace kadrix::records {

namespace {

constexpr std::string_view bom = "\xEF\xBB\xBF";
// This text and the next do double duty: m_over points to one of them while the row is over its
// bounds, and next() throws it as the message. They repeat the limits of the header in words, so
// they change with them.
constexpr const char* too_long = "the row is longer than 64 KiB";
constexpr const char* too_many_fields = "the row has more than 64 values";

}  // namespace

CsvReader::CsvReader(std::string_view text, std::int64_t first_line)
    : m_text(text), m_line(first_line) {
    if (m_text.starts_with(bom)) {
        m_pos = bom.size();
    }
}

// The new field, or nothing once the row is over its bounds.
std::string* CsvReader::start_field(CsvRow& row) {
    // The 65th field trips this. m_over is tested first because the fields are emptied afterwards,
    // and their count would then start again.
    if (m_over == nullptr && row.fields.size() == csv_fields_limit) {
        m_over = too_many_fields;
    }
    if (m_over != nullptr) {
        row.fields.clear();
        row.field_lines.clear();
        return nullptr;
    }
    row.field_lines.push_back(m_line);
    return &row.fields.emplace_back();
}

// Adds `bytes`, which end at the reading position, to the field, unless
// the row is over its bounds by them.
void CsvReader::keep(std::string* field, CsvRow& row, std::string_view bytes) {
    // m_pos must already be past the bytes, as the length is measured from it: 65536 bytes still
    // pass, one more does not. Clearing the fields leaves `field` pointing at nothing, and the
    // test of m_over below is what keeps it from being used.
    if (m_over == nullptr && m_pos - m_row_start > csv_row_bytes_limit) {
        m_over = too_long;
        row.fields.clear();
        row.field_lines.clear();
    }
    if (m_over == nullptr && field != nullptr) {
        field->append(bytes);
    }
}

// Line ends inside a quoted value: LF, CR LF, or a CR alone.
void CsvReader::count_lines(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
            ++m_line;
        }
    }
}

void CsvReader::read_quoted(std::string* field, CsvRow& row, int column) {
    // Remembered because count_lines moves m_line on, while an unclosed quote is reported where it
    // opened.
    const std::int64_t opened_on = m_line;
    for (;;) {
        const std::size_t quote = m_text.find('"', m_pos);
        if (quote == std::string_view::npos) {
            // At the end, so that a call of next() after the error returns false.
            m_pos = m_text.size();
            throw CsvSyntaxError(opened_on, column,
                                 "the double quote that opens this value is never closed");
        }
        const std::string_view text = m_text.substr(m_pos, quote - m_pos);
        count_lines(text);
        const bool doubled = quote + 1 < m_text.size() && m_text[quote + 1] == '"';
        // Past both quotes of a pair: a""b is read as the piece a, one quote added below, then the
        // piece b.
        m_pos = doubled ? quote + 2 : quote + 1;
        keep(field, row, text);
        if (!doubled) {
            return;
        }
        keep(field, row, "\"");
    }
}

bool CsvReader::read_field(CsvRow& row) {
    const int column = static_cast<int>(row.fields.size()) + 1;
    std::string* field = start_field(row);
    bool quoted = false;
    if (!at_end() && m_text[m_pos] == '"') {
        ++m_pos;
        read_quoted(field, row, column);
        quoted = true;
    }
    // Without a delimiter the last field runs to the end of the text. A quote inside a field that
    // did not begin with one is plain text.
    const std::size_t end = std::min(m_text.find_first_of(",\r\n", m_pos), m_text.size());
    if (quoted && end != m_pos) {
        m_pos = m_text.size();
        throw CsvSyntaxError(m_line, column,
                             "text follows the double quote that closes this value");
    }
    const std::string_view text = m_text.substr(m_pos, end - m_pos);
    m_pos = end;
    keep(field, row, text);
    if (at_end()) {
        return false;
    }
    const char c = m_text[m_pos++];
    // True even when the comma ends the text, so "a," gives a second, empty field.
    if (c == ',') {
        return true;
    }
    if (c == '\r' && !at_end() && m_text[m_pos] == '\n') {
        ++m_pos;
    }
    ++m_line;
    return false;
}

bool CsvReader::next(CsvRow& row) {
    row.fields.clear();
    row.field_lines.clear();
    row.refused.clear();
    if (at_end()) {
        return false;
    }
    row.line = m_line;
    m_row_start = m_pos;
    m_over = nullptr;
    // Goes on through a row over its bounds as well, so the throw below leaves the reader at the
    // next row. An empty line is a row with one empty field.
    while (read_field(row)) {
    }
    if (m_over != nullptr) {
        throw CsvRowTooLarge(row.line, m_over);
    }
    return true;
}

}  // namespace kadrix::records
