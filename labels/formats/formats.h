// The format tables of the label programs, one per file
// labels/formats/format_<NAME>.cpp. A program's main() builds
// LabelProgram(pc, record, *format_named("350")) and so on; a tool lists the
// formats, or looks one up by the name it was given, here; platform::listed
// puts the names in a sentence.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "labels/common/format_table.h"
#include "labels/formats/table_functions.h"  // format_350() ..., one per table file

namespace kadrix::labels::formats {

// Every table, in the order lists show the formats (350, 220, 100).
std::span<const FormatTable* const> all_formats();

// The table of the program started by `name` ("350"), or nullptr for any
// other name.
const FormatTable* format_named(std::string_view name);

// The program names of all_formats(), in its order: "350", "220", "100".
std::vector<std::string> program_names();

// The data file names of all_formats() with the stem `stem`, in its order:
// "NAME.350", ...; ".350", ... for no stem.
std::vector<std::string> data_file_names(std::string_view stem = {});

}  // namespace kadrix::labels::formats
