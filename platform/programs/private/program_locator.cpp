/*
 * Turns a bare name into the path of an executable file near the running one. locate_program()
 * adds the strict name rule and leaves the search to locate_executable(), which tries three places
 * in order and returns the first hit. Nothing is cached, so each call looks at the disk afresh.
 */
#include "platform/programs/private/program_locator.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/install_layout.h"

namespace kadrix::platform {

namespace fs = std::filesystem;

bool valid_program_name(std::string_view name) {
    return !name.empty() && name.size() <= 8 &&
           std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

namespace {

bool is_executable_file(const fs::path& p) {
    std::error_code ec;
    // With the error_code overload a missing or unreachable path counts as no match instead of
    // throwing.
    return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<fs::path> locate_program(const fs::path& running, std::string_view name) {
    if (!valid_program_name(name)) {
        return std::nullopt;
    }
    return locate_executable(running, name);
}

std::optional<fs::path> locate_executable(const fs::path& running, std::string_view file_name) {
    // A slash or a dot name would let the joined path lead out of the three directories below.
    if (file_name.empty() || file_name.find('/') != std::string_view::npos || file_name == "." ||
        file_name == "..") {
        return std::nullopt;
    }
    const fs::path prefix = layout::prefix_of(running);
    const fs::path candidates[] = {
        running.parent_path() / file_name,
        prefix / layout::program_dir() / file_name,
        prefix / layout::bin_dir() / file_name,
    };
    for (const auto& candidate : candidates) {
        if (is_executable_file(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

fs::path running_executable() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path{} : p;
}

}  // namespace kadrix::platform
