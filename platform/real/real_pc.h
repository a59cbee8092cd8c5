// The real PC, assembled for a program's main: the PC settings, drives on
// host folders, the display service with the installed libraries, the
// terminal, the printer destination and program switching by exec. It takes
// over the state a previous program handed over, or starts fresh.
#pragma once

#include "platform/private/host_side.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/pc.h"
#include "platform/programs/hand_over.h"
#include "platform/real/program_usage.h"

namespace kadrix::platform {

// What a program's main hands to the program: the PC, the record it was
// started with, and the DOS directory that CONFIG.DRV lives in.
struct ProgramStart {
    Pc& pc;
    HandOverRecord record;
    std::string start_directory;
};

using ProgramBody = std::function<ProgramEnd(ProgramStart&)>;

// Where a program may be started from. Only KADRIX starts the system from the
// shell; the label programs and HELP need what KADRIX hands over (the data
// drive, the library in force), so without it they would run blind.
enum class StartedFrom {
    shell_or_system,  // KADRIX
    system_only,      // the label programs, HELP
};

// Runs one program of the system on the real PC and returns the process's
// exit status. Its command line comes first (command_line.h), answered by
// `usage`: --help and --version are answered, and anything else refused,
// before anything below happens; a program switch hands over nothing on the
// command line. A bad PC settings file or a missing terminal gives a clear
// message on standard error before anything is drawn, and so does a program
// of `StartedFrom::system_only` started without a valid hand-over value
// (status 2, the terminal untouched). The terminal is left as it was found
// whatever happens.
int run_on_real_pc(int argc, char** argv, const ProgramUsage& usage, StartedFrom started_from,
                   const ProgramBody& body);
// The same with the usage of `program_name`'s row in command_line.cpp.
int run_on_real_pc(int argc, char** argv, std::string_view program_name, StartedFrom started_from,
                   const ProgramBody& body);

}  // namespace kadrix::platform
