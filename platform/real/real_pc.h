// The real PC, assembled for a program's main: the PC settings, drives on
// host folders, the display service with the installed libraries, the
// terminal, the printer destination and program switching by exec. It takes
// over the state a previous program handed over, or starts fresh.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/pc.h"
#include "platform/programs/hand_over.h"

namespace kadrix::platform {

// What a program's main hands to the program: the PC, the record it was
// started with, and the DOS directory that CONFIG.DRV lives in.
struct ProgramStart {
    Pc& pc;
    HandOverRecord record;
    std::string start_directory;
};

using ProgramBody = std::function<ProgramEnd(ProgramStart&)>;

// Runs one program of the system on the real PC and returns the process's
// exit status. A bad PC settings file or a missing terminal gives a clear
// message on standard error before anything is drawn. The terminal is left
// as it was found whatever happens.
int run_on_real_pc(const ProgramBody& body);

}  // namespace kadrix::platform
