/*
 * Splits a command line in one pass over its characters, gathering plain characters and quoted
 * parts into a pending word that a blank or the end of the text completes.
 */
#include "platform/settings/command_words.h"

namespace kadrix::platform {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

CommandWords split_command_words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word.empty() so that an empty quoted part still counts: a "" b gives three
    // words, the middle one empty.
    bool in_word = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (is_blank(c)) {
            if (in_word) {
                words.push_back(std::move(word));
                word.clear();
                in_word = false;
            }
        } else if (c == '"' || c == '\'') {
            const std::size_t close = text.find(c, i + 1);
            if (close == std::string_view::npos) {
                return std::string("unterminated ") + c + " quote";
            }
            word.append(text.substr(i + 1, close - i - 1));
            in_word = true;
            i = close;
        } else {
            word.push_back(c);
            in_word = true;
        }
    }
    if (in_word) {
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace kadrix::platform
