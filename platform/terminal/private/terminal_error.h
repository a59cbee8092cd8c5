// Why the terminal could not be taken over: no terminal, an unknown terminal
// type, or a failing system call. The message is for the user.
#pragma once

#include "platform/private/host_side.h"

#include <stdexcept>

namespace kadrix::platform {

class TerminalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kadrix::platform
