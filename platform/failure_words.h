// What a failed file operation means, in words a tool's message can put
// after the name of the file: "DIR/00000017.350: does not exist".
#pragma once

#include <string>

#include "platform/failure.h"

namespace kadrix::platform {

// The words for `code`; a code without words of its own is named by number.
std::string failure_words(FailureCode code);

}  // namespace kadrix::platform
