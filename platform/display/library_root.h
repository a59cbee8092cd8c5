// Where the screen libraries are: the library directory (share/kadrix/libraries
// unless configured otherwise, platform/install_layout.h) of the tree the
// running program was started from. The build tree mirrors the installed
// layout, so one rule serves both.
#pragma once

#include "platform/private/host_side.h"

#include <filesystem>
#include <optional>

namespace kadrix::platform {

// The library root for a program at `executable`: the first existing folder
// of <dir>/../LIBRARIES, <dir>/../../LIBRARIES and <prefix>/LIBRARIES, where
// <dir> is the executable's folder, <prefix> the prefix it lies in and
// LIBRARIES the library directory; nothing if none exists. Never throws
// except std::bad_alloc.
std::optional<std::filesystem::path> find_library_root_for(const std::filesystem::path& executable);

// The same for the running program (found through /proc/self/exe); nothing
// when that cannot be read either.
std::optional<std::filesystem::path> find_library_root();

}  // namespace kadrix::platform
