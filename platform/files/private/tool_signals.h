// The signals of a command-line tool, which has no terminal of its own to
// put back: what a save under way leaves is cleaned up, as in the programs.
#pragma once

#include "platform/private/host_side.h"

namespace kadrix::platform {

// From now on SIGTERM, SIGINT and SIGHUP remove the temporary files of the
// outputs under way (remove_unfinished_temporaries) and then end the process
// by the same signal, so that its parent sees the usual status (128 + the
// signal in a shell); SIGXFSZ is ignored, so that a write past the file-size
// limit fails with EFBIG, which the outputs report as a full disk (61).
// Call it first in main.
void install_tool_signals();

}  // namespace kadrix::platform
