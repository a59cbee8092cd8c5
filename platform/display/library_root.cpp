// Library root look-up relative to the executable.
#include "platform/display/library_root.h"

#include <system_error>

#ifndef KADRIX_LIBRARY_SUBDIR
#define KADRIX_LIBRARY_SUBDIR "share/kadrix/libraries"
#endif

namespace kadrix::platform {

std::optional<std::filesystem::path> find_library_root_for(
    const std::filesystem::path& executable) {
    const std::filesystem::path dir = executable.parent_path();
    for (const char* up : {"..", "../.."}) {
        const std::filesystem::path candidate =
            (dir / up / KADRIX_LIBRARY_SUBDIR).lexically_normal();
        std::error_code ec;
        if (std::filesystem::is_directory(candidate, ec)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> find_library_root() {
    std::error_code ec;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return std::nullopt;
    }
    return find_library_root_for(executable);
}

}  // namespace kadrix::platform
