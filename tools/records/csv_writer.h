// Comma-separated text as RFC 4180 has it: a field in double quotes where
// plain text would not read back, doubled quotes inside, rows ended by CR LF.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace kadrix::records {

// `text` as one field: in quotes when it holds a comma, a double quote, a CR,
// an LF or a tab, or begins or ends with a blank (which some spreadsheets trim
// from a plain field), else as it is.
void append_csv_field(std::string& out, std::string_view text);

// The fields joined by commas and ended by CR LF.
void append_csv_row(std::string& out, std::span<const std::string> fields);
void write_csv_row(std::ostream& out, std::span<const std::string> fields);

}  // namespace kadrix::records
