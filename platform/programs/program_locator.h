// Finds the executable of a program of the system by name. The build tree
// mirrors the installed layout: KADRIX in <prefix>/bin, the label programs
// and the help program in <prefix>/libexec/kadrix.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace kadrix::platform {

// True for names the system starts: 1 to 8 letters and digits.
bool valid_program_name(std::string_view name);

// Looks beside `running` (the running executable), then in the program
// directory and the bin directory of the prefix `running` lies in.
std::optional<std::filesystem::path> locate_program(const std::filesystem::path& running,
                                                    std::string_view name);

// The running executable's own path (/proc/self/exe).
std::filesystem::path running_executable();

}  // namespace kadrix::platform
