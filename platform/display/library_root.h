// Where the screen libraries are: share/kadrix/libraries of the tree the
// running program was started from. The build tree mirrors the installed
// layout (programs in <prefix>/bin and <prefix>/libexec/kadrix), so one rule
// serves both.
#pragma once

#include <filesystem>
#include <optional>

namespace kadrix::platform {

// The library root for a program at `executable`: the first existing folder
// of <dir>/../share/kadrix/libraries and <dir>/../../share/kadrix/libraries,
// where <dir> is the executable's folder; nothing if neither exists. Never
// throws except std::bad_alloc.
std::optional<std::filesystem::path> find_library_root_for(const std::filesystem::path& executable);

// The same for the running program (found through /proc/self/exe); nothing
// when that cannot be read either.
std::optional<std::filesystem::path> find_library_root();

}  // namespace kadrix::platform
