// What an executable's --help and --version tell, as data: a row of
// command_line.cpp, or for a label program one made from its format table.
#pragma once

#include "platform/private/host_side.h"

#include <cstddef>
#include <string_view>

namespace kadrix::platform {

struct ProgramUsage {
    std::string_view name;
    // What follows the name in the usage line of a run ("" for none).
    std::string_view operands;
    std::size_t max_operands = 0;
    // What the program is and how it is started, a few lines.
    std::string_view about;
    // The environment variables it heeds, one a line ("" for none said).
    std::string_view environment;
    // Started by KADRIX only (the label programs and HELP): --help says so.
    bool started_by_kadrix = false;
    // --help also says which PC settings are in force (KADRIX).
    bool shows_pc_settings = false;
};

}  // namespace kadrix::platform
