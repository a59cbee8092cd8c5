// KADRIX on a pseudo-terminal of 80 x 25 of its own, as a terminal would
// run it: the session leader with the terminal as its controlling one.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/private/unique_fd.h"

namespace kadrix::web {

struct PtyProcess {
    platform::UniqueFd master;
    pid_t pid = -1;
};

// Starts `program` in `folder` with exactly `environment`, on a new
// pseudo-terminal of 80 x 25, with the signal dispositions and mask reset,
// the file mode mask `umask_bits` and no descriptor of the server but the
// terminal. Throws std::runtime_error if no terminal or process can be had;
// a program that cannot be executed ends with status 127.
PtyProcess start_on_pty(const std::filesystem::path& program, const std::filesystem::path& folder,
                        const std::vector<std::string>& environment, unsigned umask_bits);

// A hang-up, as a terminal that goes away gives: SIGHUP to the program's
// process group. The programs save nothing half and end.
void hang_up(pid_t pid);

}  // namespace kadrix::web
