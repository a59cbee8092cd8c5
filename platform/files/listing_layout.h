// The directory-listing layout: listed entries as lines of text that fit a
// window of a given width.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/drives.h"

namespace kadrix::platform {

inline constexpr int listing_gap_chars = 2;

// Names in upper case, a directory marked by a trailing backslash
// ("SLIDES\"), in columns as wide as the longest name with two blanks
// between them, as many to a line as fit in `columns`, left to right and
// then down, in the order given. No line has trailing blanks or is longer
// than `columns` (a name that alone is longer is cut). With `free_bytes` a
// last line "123456789 Bytes free" follows. No entries give no name lines.
std::vector<std::string> listing_lines(const std::vector<DirEntry>& entries, int columns,
                                       std::optional<std::uint64_t> free_bytes = std::nullopt);

}  // namespace kadrix::platform
