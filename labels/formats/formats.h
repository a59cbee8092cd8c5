// The format tables of the three label programs. A program's main() builds
// LabelProgram(pc, record, format_350()) and so on.
#pragma once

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

}  // namespace kadrix::labels::formats
