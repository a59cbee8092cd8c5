// The record line of a label data file: the record's fields, its settings and
// accessionSuffix in the program's order, as one line of comma-separated
// CP437 values ended by CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "labels/common/label_record.h"

namespace kadrix::labels {

// How much of a line is read: the longest line the programs write is under
// 600 bytes (100: 8 + 11 x 48 + 2 + 1 + 2 + 15 and 15 commas), so 4 KiB
// leaves room for blanks in files written elsewhere and bounds the work.
inline constexpr std::size_t record_line_limit_bytes = 4096;

// How many values the line of a program holds: 15 (350), 10 (220), 16 (100).
std::size_t record_value_count(LabelFormat format);

// The line as the programs write it: every value of the table, CP437 bytes as
// they are, joined by single commas, no quotes, no added blanks, then CR LF.
// A value holding a comma (never one typed, since the editor refuses commas)
// is written in double quotes so that it reads back whole.
std::string write_record_line(LabelFormat format, const LabelRecord& record,
                              const LabelSettings& settings, std::string_view accessionSuffix);

// Reads one line (as Drives::read_line gives it; a CR or LF in it also ends
// it) into every value of the table:
// - a comma or the line end ends a value; blanks in front of a value are
//   skipped; an empty value, also an empty last one, reads as empty;
// - a value opening with a double quote runs to the next double quote (or
//   the line end) and is taken without the quotes, commas included; what
//   follows it up to the next comma is ignored;
// - reading stops after the table's last value; the rest is ignored.
// Only the first record_line_limit_bytes bytes are looked at. Throws
// Failure{62 input past end} if the line ends (or reaches that bound) before
// the table's last value, and Failure{57 input/output error, shown as FILE
// FORMATION ERROR} if a value holds a control byte (NUL and the other bytes
// below 32: a binary file). Changes nothing unless it succeeds.
void read_record_line(LabelFormat format, std::string_view line, LabelRecord& record,
                      LabelSettings& settings, std::string& accessionSuffix, int location);

}  // namespace kadrix::labels
