// Words listed in a sentence, as a message or a usage text names several
// things: "350, 220 or 100".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kadrix::platform {

// The words joined by `joint`, the last two by `last_joint`: " or " gives
// "350, 220 or 100", "|" and "|" give "350|220|100"; one word alone, no
// words "".
std::string listed(const std::vector<std::string>& words, std::string_view last_joint,
                   std::string_view joint = ", ");

}  // namespace kadrix::platform
