// Program switching: start another program of the system by name with the
// hand-over record, ending this one.
#pragma once

#include <string_view>

#include "platform/programs/hand_over.h"

namespace kadrix::platform {

enum class StartResult {
    started,    // the named program now runs; the caller ends its run
    not_found,  // no program of that name
    failed,     // found but could not be started
};

// How a program's run ended.
enum class ProgramEnd {
    shell,     // back to the shell: the system ends
    switched,  // another program of the system was started
};

class Programs {
public:
    virtual ~Programs() = default;
    // Starts program `name` (letters and digits only, e.g. "350", "KADRIX")
    // with `record` and the PC's own state. The real backend replaces this
    // process and returns only when that failed; the virtual one records the
    // switch and returns `started`. A result other than `started` leaves the
    // PC as it was, for the caller to show.
    virtual StartResult start(std::string_view name, const HandOverRecord& record) = 0;
};

}  // namespace kadrix::platform
