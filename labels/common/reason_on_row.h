// A printer's reason for a failed run as the bottom row shows it: code page
// 437 text, one byte a column, cut where it must be at a word.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kadrix::labels {

// What ends a reason that is cut: three full stops, code page 437 having no
// ellipsis.
inline constexpr std::string_view cut_mark = "...";

// `reason` in at most `cols` columns. A reason that fits is left whole.
// Otherwise it keeps the words that fit with the cut mark after them, so
// the row never ends inside a word; the blanks, commas, colons and
// semicolons before the mark go. A first word that leaves no room for the
// mark is cut inside itself; a row narrower than the mark holds the start
// of the reason alone.
std::string reason_on_row(std::string_view reason, std::size_t cols);

}  // namespace kadrix::labels
