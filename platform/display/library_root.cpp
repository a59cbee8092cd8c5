// Library root look-up relative to the executable.
#include "platform/display/library_root.h"

#include <system_error>

#include "platform/install_layout.h"

namespace kadrix::platform {

// Tries three places for the library folder and returns the first that is a directory;
// find_library_root() feeds it the running program's own path.
std::optional<std::filesystem::path> find_library_root_for(
    const std::filesystem::path& executable) {
    const std::filesystem::path dir = executable.parent_path();
    const std::filesystem::path candidates[] = {
        dir / ".." / layout::library_dir(),
        dir / "../.." / layout::library_dir(),
        layout::prefix_of(executable) / layout::library_dir(),
    };
    for (const auto& candidate : candidates) {
        // Resolves the ".." parts in the text alone: /opt/k/bin/../share becomes /opt/k/share.
        const std::filesystem::path normal = candidate.lexically_normal();
        // With an error code, a candidate that cannot be examined counts as absent instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::is_directory(normal, ec)) {
            return normal;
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
