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

}  // namespace kadrix::platform
