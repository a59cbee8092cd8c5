// The command lines of the system's executables: --help and --version,
// answered on standard output before anything else happens (no terminal
// touched, no hand-over value needed; only KADRIX --help reads the PC
// settings, to name them); an unknown option or a stray argument refused
// with one line on standard error. The usage texts are data: one row per
// executable in command_line.cpp, and KADRIX's and the label programs' rows
// made from the format tables.
#pragma once

#include "platform/private/host_side.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/real/program_usage.h"

namespace kadrix::platform {

// The row of `name` (HELP, kadrix-view); a row without texts for a name
// the table lacks. KADRIX's and the label programs' rows name the formats
// and are made from the format tables (menu/kadrix_usage.h,
// labels/label_usage.h).
ProgramUsage usage_of(std::string_view name);

struct CommandLine {
    enum class Action { run, help, version, refuse };
    Action action = Action::run;
    std::vector<std::string> operands;  // for a run
    std::string refusal;                // for a refusal: the line, without its end
};

// Reads the arguments after the program's name, in order: --help or
// --version decides at once; "--" ends the options; any other word starting
// with "-" (but "-" alone) is an unknown option; more operands than the
// program takes are refused. Pure.
CommandLine read_command_line(const ProgramUsage& usage, std::span<char* const> arguments);

// "Usage: ..." and the texts of --help (without the PC settings).
std::string help_text(const ProgramUsage& usage);
// "KADRIX 0.1", or "350 (KADRIX) 0.1" for the other executables.
std::string version_text(const ProgramUsage& usage);

// Reads the command line of the program `usage` describes and answers it:
// the help (with the PC settings in force where the program shows them) or
// the version on standard output, status 0 (1 if it cannot be written); a
// refusal on standard error, status 2. Nothing when the program is to run:
// then `operands` (if given) gets the operands.
std::optional<int> answer_command_line(const ProgramUsage& usage, int argc, char** argv,
                                       std::vector<std::string>* operands = nullptr);
// The same for the row of `name`.
std::optional<int> answer_command_line(std::string_view name, int argc, char** argv,
                                       std::vector<std::string>* operands = nullptr);

}  // namespace kadrix::platform
