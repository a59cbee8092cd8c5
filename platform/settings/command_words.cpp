/*
 * Turns a printer command into words and back. split_command_words scans once from left to right,
 * with quotes doing nothing but grouping characters; join_command_words quotes each word so that
 * splitting gives it back. The two depend on the same blanks and quote characters, so a change to
 * the rules of one needs the same change in the other.
 */
#include "platform/settings/command_words.h"

#include <algorithm>

namespace kadrix::platform {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// One word, quoted where it must be.
std::string command_word_text(std::string_view word) {
    // An empty word must be quoted too: written bare, it would be lost when the text is split.
    if (!word.empty() && word.find_first_of(" \t\"'") == std::string_view::npos) {
        return std::string(word);
    }
    if (word.find('"') == std::string_view::npos) {
        return '"' + std::string(word) + '"';
    }
    if (word.find('\'') == std::string_view::npos) {
        return '\'' + std::string(word) + '\'';
    }
    // Both quotes: the part up to the first single quote in single quotes,
    // then the part up to the next double quote in double quotes, and so on.
    std::string out;
    // For a"b'c the first round writes 'a"b' and the second "'c".
    bool single = true;
    while (!word.empty()) {
        const char quote = single ? '\'' : '"';
        const std::size_t end = std::min(word.find(quote), word.size());
        out += quote;
        out.append(word.substr(0, end));
        out += quote;
        word.remove_prefix(end);
        single = !single;
    }
    return out;
}

}  // namespace

std::string join_command_words(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) {
        if (!out.empty()) {
            out.push_back(' ');
        }
        out += command_word_text(word);
    }
    return out;
}

CommandWords split_command_words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    // Not the same as word.empty(): a quoted empty part makes a word with nothing in it.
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
            // The loop steps past the closing quote, and the word stays open: a'b c'd becomes "ab
            // cd".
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
