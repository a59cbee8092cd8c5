/*
 * Finds a program's executable by name, starting from where the running one lies. locate_program()
 * turns down a bad name before touching the disk, derives the prefix from the running path, and
 * returns the first of three candidates that is_executable_file() accepts.
 */
#include "platform/programs/program_locator.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <system_error>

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
    return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<fs::path> locate_program(const fs::path& running, std::string_view name) {
    if (!valid_program_name(name)) {
        return std::nullopt;
    }
    // For /usr/libexec/kadrix/350 the directory ends in kadrix, so two steps up give /usr; for
    // /usr/bin/KADRIX one step up gives /usr as well.
    const fs::path dir = running.parent_path();
    // <prefix>/bin/X or <prefix>/libexec/kadrix/X
    const fs::path prefix = dir.filename() == "kadrix" ? dir.parent_path().parent_path()
                                                       : dir.parent_path();
    const fs::path candidates[] = {
        dir / name,
        prefix / "libexec" / "kadrix" / name,
        prefix / "bin" / name,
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
