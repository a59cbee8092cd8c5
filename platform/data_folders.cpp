/*
 * Builds the ordered list of folders to search for one kind of data, the user's own before the
 * installed one. Environment values count only when they are absolute, and an empty path stands
 * for "not known" between the helpers. The environment and the folder test come in as functions,
 * so the result depends on the arguments alone.
 */
#include "platform/data_folders.h"

#include <utility>

#include "platform/install_layout.h"

namespace kadrix::platform {

namespace fs = std::filesystem;

namespace {

fs::path absolute_or_empty(const std::optional<std::string>& value) {
    return value && fs::path(*value).is_absolute() ? fs::path(*value) : fs::path{};
}

std::optional<fs::path> installed_folder(const fs::path& below_prefix, const DataSearch& search) {
    const fs::path dir = search.executable.parent_path();
    const fs::path candidates[] = {
        dir / ".." / below_prefix,
        dir / "../.." / below_prefix,
        layout::prefix_of(search.executable) / below_prefix,
    };
    // The first hit wins. For /usr/bin/x and share/y the first candidate, /usr/bin/../share/y, is
    // tested and returned as /usr/share/y.
    for (const fs::path& candidate : candidates) {
        fs::path normal = candidate.lexically_normal();
        if (search.is_folder(normal)) {
            return normal;
        }
    }
    return std::nullopt;
}

}  // namespace

fs::path home_folder(const EnvironmentLookup& variable) {
    return absolute_or_empty(variable("HOME"));
}

fs::path user_folder(const EnvironmentLookup& variable, std::string_view xdg_variable,
                     const fs::path& below_home) {
    if (fs::path folder = absolute_or_empty(variable(xdg_variable)); !folder.empty()) {
        return folder;
    }
    const fs::path home = home_folder(variable);
    return home.empty() ? fs::path{} : home / below_home;
}

std::vector<fs::path> data_folders(const DataPlace& place, const DataSearch& search) {
    std::vector<fs::path> folders;
    if (!place.below_user_data.empty()) {
        if (const fs::path data = user_folder(search.variable, "XDG_DATA_HOME", ".local/share");
            !data.empty()) {
            folders.push_back(data / place.below_user_data);
        }
    }
    // With an empty executable the candidates would be relative paths, looked up from the working
    // directory.
    if (!place.below_prefix.empty() && !search.executable.empty()) {
        if (auto installed = installed_folder(place.below_prefix, search)) {
            folders.push_back(std::move(*installed));
        }
    }
    return folders;
}

}  // namespace kadrix::platform
