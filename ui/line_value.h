// One value of a comma-separated text line, as the label data files and
// CONFIG.DRV hold them: the one rule for where a value ends and when double
// quotes belong to it, and the form a value is written in so that the rule
// gives it back.
//
// Reading, from a position in a line that holds no line end:
// - blanks in front of the value are skipped;
// - a value that opens with a double quote is a quoted value when the next
//   double quote is followed by nothing but blanks and then a comma or the
//   line end: the value is the text between the two quotes, commas and
//   blanks included;
// - otherwise the value is read literally, quotes included: from its first
//   byte up to the next comma or the line end, where a comma between the
//   opening quote and the next quote belongs to the value ("A, B" and C is
//   one value). A quote that no other quote closes on the line is literal
//   text too, and the value ends at the next comma.
// There is no escape for a quote inside quotes: a quoted value holds none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kadrix::ui {

struct LineValue {
    std::string_view text;  // the value, a view into the line
    std::size_t end = 0;    // where the value ends: its comma, or the line's size
    bool quoted = false;    // taken from between quotes
};

// The value starting at `pos` (at or before the line's end) of `line`.
LineValue scan_line_value(std::string_view line, std::size_t pos);

// `value` as it is written between the commas of a line: plain when
// scan_line_value() reads the plain form back unchanged, else in double
// quotes. A value that neither form carries (one holding a double quote that
// would also need quotes, such as a,"b) is written plain; no value
// scan_line_value() gives is such a value.
std::string written_line_value(std::string_view value);

}  // namespace kadrix::ui
