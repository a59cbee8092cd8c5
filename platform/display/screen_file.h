// The library screen file: a whole 80 x 25 picture as UTF-8 text with a
// colour layer keyed by a legend. Parsing reports the first broken rule with
// its line; writing gives the canonical text that parses back to the same
// picture.
//
//   # comments and blank lines
//   [legend]
//   . 7 0          key, foreground 0-15, background 0-15; the first is the default
//   [text]
//   25 lines of at most 80 characters that code page 437 shows
//   [colours]
//   25 lines of at most 80 legend keys (a blank or a short line: the default)
#pragma once

#include "platform/private/host_side.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cell_grid.h"
#include "platform/colour.h"

namespace kadrix::platform {

// A library screen has the shape of the screen itself.
using ScreenImage = CellGrid;

struct LegendEntry {
    char key = '.';
    Colours colours{};
    friend bool operator==(const LegendEntry&, const LegendEntry&) = default;
};

struct ScreenFile {
    std::vector<std::string> comments;  // the '#' lines before [legend], '#' removed
    std::vector<LegendEntry> legend;    // in file order; the first is the default
    ScreenImage image;
};

struct ScreenFileError {
    int line = 0;  // 1-based line of the file; 0 when the file as a whole is at fault
    std::string message;
    // "line 12: ..." (or the message alone for line 0).
    std::string text() const;
};

// The parsed file, or the first rule it breaks.
struct ScreenFileResult {
    std::optional<ScreenFile> file;
    ScreenFileError error;
    bool ok() const { return file.has_value(); }
};

// Keys a legend may use: printable ASCII except blank and '#'.
bool is_legend_key(char c);

// Parses file text. A leading UTF-8 byte order mark and a CR before each LF
// are tolerated; a text larger than any screen file can be is an error at
// line 0, unparsed. Never throws except std::bad_alloc.
ScreenFileResult parse_screen_file(std::string_view text);

// Reads and parses a file. A file that cannot be read, is no regular file
// (also one swapped for a FIFO while it is opened: never waited on) or is
// larger than any screen file can be, is an error at line 0. Never throws except
// std::bad_alloc.
ScreenFileResult read_screen_file(const std::filesystem::path& path);

// Writes the canonical text of `file`: its comments, a legend, the 25 text
// lines and the 25 colour lines, trailing blanks and trailing default keys
// (and a comment's trailing CRs) left out, LF line ends. The legend is
// file.legend (its first entry stays the default; an empty legend takes the
// image's most used pair as default), extended by a key for every colour pair
// of the image that it lacks. Byte 0 is written as a blank. Gives nothing
// only when the image uses more colour pairs than there are keys.
std::optional<std::string> write_screen_file(const ScreenFile& file);

}  // namespace kadrix::platform
