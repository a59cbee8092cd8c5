// Quoting by need, as the RFC allows and spreadsheets read.
#include "tools/records/csv_writer.h"

namespace kadrix::records {

namespace {

// Builds CSV text by appending to the caller's string: a row goes field by field through one
// quoting test, and the stream form sends a finished row.
bool needs_quotes(std::string_view text) {
    // The empty test guards front() and back(), undefined on an empty view; an empty field stays
    // unquoted.
    return text.find_first_of(",\"\r\n\t") != std::string_view::npos ||
           (!text.empty() && (text.front() == ' ' || text.back() == ' '));
}

}  // namespace

void append_csv_field(std::string& out, std::string_view text) {
    if (!needs_quotes(text)) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        // Doubled inside the quotes: a"b becomes "a""b".
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

void append_csv_row(std::string& out, std::span<const std::string> fields) {
    bool first = true;
    for (const auto& field : fields) {
        if (!first) {
            out += ',';
        }
        first = false;
        append_csv_field(out, field);
    }
    // Added even when there are no fields, which gives a blank line.
    out += "\r\n";
}

void write_csv_row(std::ostream& out, std::span<const std::string> fields) {
    std::string line;
    append_csv_row(line, fields);
    out << line;
}

}  // namespace kadrix::records
