// The format tables of the three label programs. A program's main() builds
// LabelProgram(pc, record, format_350()) and so on; a tool that knows a
// program by its name or its LabelFormat looks its table up here.
#pragma once

#include <span>
#include <string_view>

#include "labels/common/format_table.h"

namespace kadrix::labels::formats {

// 35mm (2 x 2) slides: two label sizes, four labels per record.
const FormatTable& format_350();
// 2 1/4 x 2 1/4 slides: one label size, four labels per record.
const FormatTable& format_220();
// Prints and flats: one label of five widths and five heights.
const FormatTable& format_100();

// The table of the program started by `name` ("350", "220", "100"), or
// nullptr for any other name.
const FormatTable* format_named(std::string_view name);

// The table of `format`.
const FormatTable& table_of(LabelFormat format);

// The three tables, 350, 220, 100.
std::span<const FormatTable* const> all_formats();

}  // namespace kadrix::labels::formats
