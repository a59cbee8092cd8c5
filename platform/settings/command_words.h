// Splitting a printer command from the PC settings into its words, as a
// shell would for the simple cases, but interpreting nothing else.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kadrix::platform {

// Words are separated by blanks (spaces, tabs). A part in double or single
// quotes keeps its blanks and everything else in it literally; parts next
// to each other join into one word ("-o" 'a b' is two words, -o'a b' one).
// There are no escapes, variables, globs or redirections. The error is a
// message for an unterminated quote.
using CommandWords = std::variant<std::vector<std::string>, std::string>;
CommandWords split_command_words(std::string_view text);

// The words as the settings file writes them, which split_command_words
// reads back as the same words: a word of no blank and no quote as it is,
// any other in quotes, a word that holds both kinds of quote as parts in
// the quote each part lacks ("o'clock", 'a"b', 'a"b'"'c").
std::string join_command_words(const std::vector<std::string>& words);

}  // namespace kadrix::platform
