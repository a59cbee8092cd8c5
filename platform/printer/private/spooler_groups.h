// The process groups of the spooler commands and filters running now, so
// that they end with the program however it ends: the fatal-signal handlers
// of the terminal and exit() stop them, as the destructor of a finished run
// does.
#pragma once

#include "platform/private/host_side.h"

#include <sys/types.h>

namespace kadrix::platform {

// Notes the group `pgid` (a command's own group, its leader's pid). False
// when every place is taken; the group then ends only with its object (and
// its leader with the program, by the parent-death signal). The first call
// registers stop_spooler_groups() to run at exit().
bool note_spooler_group(pid_t pgid);
// The group's command was reaped: never signal it again.
void forget_spooler_group(pid_t pgid);
// Sends SIGKILL to every noted group. Async-signal-safe: only atomic loads
// and kill(), so a signal handler may call it at any moment.
void stop_spooler_groups() noexcept;

}  // namespace kadrix::platform
