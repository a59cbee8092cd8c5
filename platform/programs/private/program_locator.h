// Finds the executable of a program of the system by name. The build tree
// mirrors the installed layout (platform/install_layout.h): KADRIX in the
// bin directory, the label programs, HELP and the PDF filter in the program
// directory.
#pragma once

#include "platform/private/host_side.h"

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

// The same look-up for an executable of the system that is no program of
// its own (the PDF filter kadrix-pdf): any plain file name.
std::optional<std::filesystem::path> locate_executable(const std::filesystem::path& running,
                                                       std::string_view file_name);

// The running executable's own path (/proc/self/exe).
std::filesystem::path running_executable();

}  // namespace kadrix::platform
