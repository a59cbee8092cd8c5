// Library root look-up relative to the executable.
#include "platform/display/library_root.h"

#include <system_error>

#include "platform/data_folders.h"
#include "platform/install_layout.h"
#include "platform/private/host_data_search.h"

namespace kadrix::platform {

// Maps an executable's path to the first of its candidate library folders, and the running
// program's own path by the same rule.
std::optional<std::filesystem::path> find_library_root_for(
    const std::filesystem::path& executable) {
    const auto folders = data_folders({{}, layout::library_dir()}, host_data_search(executable));
    if (folders.empty()) {
        return std::nullopt;
    }
    return folders.front();
}

std::optional<std::filesystem::path> find_library_root() {
    std::error_code ec;
    // The error_code form reports a failed read in ec instead of throwing, so an unreadable link
    // just means no root.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return std::nullopt;
    }
    return find_library_root_for(executable);
}

}  // namespace kadrix::platform
