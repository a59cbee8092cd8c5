// The load listing: the program's data files listed in the rows 3 to 18
// window of the load screen, from column 5, left of the screen's right edge.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "labels/common/format_table.h"
#include "platform/files/drives.h"
#include "platform/pc.h"

namespace kadrix::labels {

inline constexpr int listing_top_row = 3;
inline constexpr int listing_bottom_row = 18;
inline constexpr int listing_first_col = 5;
inline constexpr int listing_last_col = 72;  // 73 to 80 belong to the screen's right edge

// The listing's lines: names with their extensions (a directory with a
// trailing backslash), several to a line in columns, in the order given,
// each line within columns 5 to 72.
std::vector<std::string> load_listing_lines(const std::vector<platform::DirEntry>& entries);

// The listing of the load, after its trap is installed: blanks the message
// row (row 18 from column 20, the table's listing_message_blanks), makes rows
// 3 to 18 the text window and clears it, lists driveSpec "*.350" (the table's
// data file extension) there from column 5 (a list longer than the window
// leaves its last 16 lines in view, as if scrolled), lifts the window, sends
// "~X:S=LOAD100,(3,73),(18,80),(3,73)/" and sets yellow on black. A failure
// of the listing propagates with the window still set (the trap lifts it).
void show_load_listing(platform::Pc& pc, const FormatTable& table, std::string_view driveSpec,
                       int location);

}  // namespace kadrix::labels
