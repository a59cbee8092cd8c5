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

// `values` below is the program's value order, FormatTable::record_values.

// The line as the programs write it: every value of the table, CP437 bytes as
// they are, joined by single commas, no added blanks, then CR LF. A value is
// written plain when it reads back so (less leading blanks, which reading
// drops), else in double quotes (see ui/line_value.h): a value holding a comma
// outside a quoted stretch, which only a loaded value can, since the editor
// refuses commas. So every value read_record_line() gives is written to read
// back as it is.
std::string write_record_line(RecordValues values, const LabelRecord& record,
                              const LabelSettings& settings, std::string_view accessionSuffix);

// Whether reading drops the blanks in front of a value, as a load does, or
// keeps them as the file holds them: a value typed with leading blanks is
// written with them, and a tool that copies records out and back in keeps
// the file's bytes so. Kept blanks are those before a plain value and those
// inside the quotes of a quoted one; blanks before an opening quote never
// belong to a value.
enum class LeadingBlanks { dropped, kept };

// Reads one line into every value of the table. The line is the text of a
// file up to its first CR, LF or Ctrl-Z (the DOS end-of-file mark): as
// Drives::read_line gives it, or raw file bytes, where those also end it.
// - a comma or the line end ends a value; blanks in front of a value are
//   skipped (unless `blanks` keeps them); an empty value, also an empty last
//   one, reads as empty;
// - double quotes by the rule of ui/line_value.h: "A, B" is the value A, B when
//   only blanks follow the closing quote up to the comma or line end, and
//   blanks in front of its text are dropped too; otherwise quotes are text,
//   so "Sunset" by Ann, 8" x 10" and a stray " are read as they stand;
// - reading stops after the table's last value; the rest is ignored.
// Only the first record_line_limit_bytes bytes are looked at. Throws
// Failure{62 input past end} if the line ends (or reaches that bound) before
// the table's last value, and Failure{57 input/output error, shown as FILE
// FORMATION ERROR} if a value holds a control byte (NUL and the other bytes
// below 32 but Ctrl-Z: a binary file). Changes nothing unless it succeeds.
void read_record_line(RecordValues values, std::string_view line, LabelRecord& record,
                      LabelSettings& settings, std::string& accessionSuffix, int location,
                      LeadingBlanks blanks = LeadingBlanks::dropped);

}  // namespace kadrix::labels
