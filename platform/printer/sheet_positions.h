// The next free label position of each sheet, by the sheet's name: the PC's
// own state, carried through program switches in the switch value and kept
// between runs of the system in a small text file. Here are the list, the
// text of that file and the choice of a program's first position; reading
// and writing the file are the host side's (sheet_position_file.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kadrix::platform {

struct SheetPosition {
    std::string sheet;  // a sheet name (is_sheet_name)
    int next = 1;       // 1 to max_sheet_position
    friend bool operator==(const SheetPosition&, const SheetPosition&) = default;
};

// One entry a sheet, the one written longest ago first.
using SheetPositions = std::vector<SheetPosition>;

// The largest position a sheet is taken to have (and the start setting's).
inline constexpr int max_sheet_position = 10000;
// The most sheets kept, in the file and in the switch value: setting one
// more drops the one written longest ago.
inline constexpr std::size_t max_kept_sheets = 64;

// A sheet template's name: 1 to 100 letters, digits, "-", "_" and ".", not
// starting with "."; it names a file, so nothing else.
bool is_sheet_name(std::string_view name);

// The position kept for `sheet`, if any.
std::optional<int> sheet_position(const SheetPositions& positions, std::string_view sheet);

// Sets the position of `sheet` (a sheet name, 1 to max_sheet_position) and
// makes it the last written; past max_kept_sheets the first entries go.
void set_sheet_position(SheetPositions& positions, std::string_view sheet, int next);

// The file's text: a comment line, then "NAME POSITION" a line, in the
// order of `positions`.
std::string sheet_positions_text(const SheetPositions& positions);

// What a file's text holds. Blank lines and lines starting with "#" say
// nothing; a line that is not a sheet name, one blank and a position from 1
// to max_sheet_position (decimal, no sign, no leading zero) is ignored, so
// that a damaged or foreign file gives no position rather than a wrong one;
// a name given twice takes its later line; CR LF line ends are read too.
// Pure.
SheetPositions read_sheet_positions(std::string_view text);

// The position the first label of a program takes on a sheet of
// `positions` labels: the one `carried` from the program before in this run
// of the system; else, for `start` = start_at_next, the one `kept` in the
// file; else `start` itself (the last position where `start` lies past the
// sheet's end). 1 where none is known, and where the one carried or kept
// lies past the sheet's end (its file was changed since).
int first_sheet_position(std::optional<int> carried, std::optional<int> kept, int start,
                         int positions);

}  // namespace kadrix::platform
