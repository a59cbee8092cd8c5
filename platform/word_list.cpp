/*
 * Joins words into one phrase in a single pass, putting a joint before each word but the first.
 */
#include "platform/word_list.h"

namespace kadrix::platform {

std::string listed(const std::vector<std::string>& words, std::string_view last_joint,
                   std::string_view joint) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) {
            // Two words use `last_joint` alone: "350 or 220".
            text += i + 1 == words.size() ? last_joint : joint;
        }
        text += words[i];
    }
    return text;
}

}  // namespace kadrix::platform
