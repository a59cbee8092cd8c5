// What a label program's --help says it is, from its format table.
#pragma once

#include <cstddef>
#include <string>

#include "labels/common/format_table.h"

namespace kadrix::labels::formats {

// The lines of a label program's help texts run to at most this many
// characters, as KADRIX's own do.
inline constexpr std::size_t help_width = 74;

// "350 prints the labels of 35mm (2 x 2) slides and saves each record in a
// file named after its accession number, with the extension .350.", filled
// to help_width, each line ended by "\n".
std::string program_about(const FormatTable& table);

}  // namespace kadrix::labels::formats
