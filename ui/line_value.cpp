// The value rule of comma-separated lines: a small scan over one value.
#include "ui/line_value.h"

namespace kadrix::ui {

namespace {

constexpr auto npos = std::string_view::npos;

// After a closing quote: blanks, then a comma or the line end? Gives where
// the value ends, or npos when the quotes are text of a literal value.
std::size_t end_after_closing_quote(std::string_view line, std::size_t close) {
    const std::size_t next = line.find_first_not_of(' ', close + 1);
    if (next == npos) {
        return line.size();
    }
    return line[next] == ',' ? next : npos;
}

}  // namespace

LineValue scan_line_value(std::string_view line, std::size_t pos) {
    while (pos < line.size() && line[pos] == ' ') {
        ++pos;
    }
    const std::size_t start = pos;
    if (pos < line.size() && line[pos] == '"') {
        const std::size_t close = line.find('"', pos + 1);
        if (close != npos) {
            const std::size_t end = end_after_closing_quote(line, close);
            if (end != npos) {
                return LineValue{line.substr(start + 1, close - start - 1), end, true};
            }
            pos = close + 1;  // literal: the quoted stretch, commas and all, is text
        }
    }
    const std::size_t comma = line.find(',', pos);
    const std::size_t end = comma == npos ? line.size() : comma;
    return LineValue{line.substr(start, end - start), end, false};
}

std::string written_line_value(std::string_view value) {
    const LineValue plain = scan_line_value(value, 0);
    if (plain.text == value && plain.end == value.size()) {
        return std::string(value);
    }
    if (value.find('"') != npos) {
        return std::string(value);  // no form carries it; plain loses least
    }
    return '"' + std::string(value) + '"';
}

}  // namespace kadrix::ui
