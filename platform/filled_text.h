// Words filled into lines of a usage text: the help of a program and the
// tools' usage texts, where a list of names may grow.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kadrix::platform {

// The words of `text` (separated by blanks or line ends, which are not kept)
// filled into lines of at most `width` characters, each ended by "\n": as
// many words on a line as fit, one blank between two. The first line starts
// with `first`, every other with `rest`, as an option table's entry starts
// with the option and goes on under its description. A word too long for a
// line stands on a line of its own. No words: "".
std::string filled_text(std::string_view text, std::size_t width, std::string_view first = {},
                        std::string_view rest = {});

}  // namespace kadrix::platform
