// Greedy filling: a word goes on the line when it fits, else it opens the
// next one.
#include "platform/filled_text.h"

#include <algorithm>

namespace kadrix::platform {

std::string filled_text(std::string_view text, std::size_t width, std::string_view first,
                        std::string_view rest) {
    std::string out;
    std::string line(first);
    // Tells a line holding only its prefix from one with words, so no blank follows the prefix and
    // an overlong word leaves no empty line before it.
    bool line_has_words = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(" \n", at);
        if (start == std::string_view::npos) {
            break;
        }
        // At the last word the search gives npos, the largest value, so min picks the text's end.
        const std::size_t end = std::min(text.find_first_of(" \n", start), text.size());
        const std::string_view word = text.substr(start, end - start);
        at = end;
        // With width 10 and "aaaa" on the line, a five-letter word fits (4 + 1 + 5) and a
        // six-letter one wraps.
        if (line_has_words && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line = rest;
            line_has_words = false;
        }
        line += line_has_words ? " " : "";
        line += word;
        line_has_words = true;
    }
    return line_has_words ? out + line + "\n" : out;
}

}  // namespace kadrix::platform
