/*
 * Works out the settings paths from the two lookups it is given. The candidate files are listed
 * with the user's folder ahead of the system ones, and the first that `present` accepts is the one
 * in force; the log and sheet paths hang from the state folder, the default printer file from the
 * first data folder.
 */
#include "platform/settings/settings_places.h"

#include <algorithm>

namespace kadrix::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view default_config_dirs = "/etc/xdg";
const fs::path settings_below_config = fs::path("kadrix") / "pc.conf";

// The absolute folders of a colon-separated list, in its order.
std::vector<fs::path> absolute_folders(std::string_view list) {
    std::vector<fs::path> folders;
    // For "/a:b::/c" this keeps /a and /c: "b" is relative and the empty piece is not absolute.
    // The last piece has no colon after it, so substr takes the whole rest and the loop returns
    // before remove_prefix could use npos.
    while (true) {
        const auto colon = list.find(':');
        const fs::path folder(list.substr(0, colon));
        if (folder.is_absolute()) {
            folders.push_back(folder);
        }
        if (colon == std::string_view::npos) {
            return folders;
        }
        list.remove_prefix(colon + 1);
    }
}

// A list without one absolute folder is treated like an unset variable, so the result is never
// empty.
std::vector<fs::path> system_config_folders(const EnvironmentLookup& variable) {
    if (auto value = variable("XDG_CONFIG_DIRS")) {
        if (auto folders = absolute_folders(*value); !folders.empty()) {
            return folders;
        }
    }
    return {fs::path(default_config_dirs)};
}

}  // namespace

SettingsPlaces settings_places(const EnvironmentLookup& variable, const PresenceLookup& present) {
    const fs::path config = user_folder(variable, "XDG_CONFIG_HOME", ".config");
    const fs::path state = user_folder(variable, "XDG_STATE_HOME", ".local/state");
    const std::vector<fs::path> data = data_folders({"kadrix", {}}, {variable, {}, {}});
    SettingsPlaces places;
    places.home = home_folder(variable);
    // Joined to an empty folder, the path would be relative and pick up a kadrix/pc.conf from the
    // current folder.
    if (!config.empty()) {
        places.settings_search.push_back(config / settings_below_config);
    }
    for (const fs::path& folder : system_config_folders(variable)) {
        places.settings_search.push_back(folder / settings_below_config);
    }
    const auto found =
        std::find_if(places.settings_search.begin(), places.settings_search.end(), present);
    // With no match settings_file stays empty, which load_pc_settings takes as a call for the
    // defaults.
    if (found != places.settings_search.end()) {
        places.settings_file = *found;
    }
    if (!state.empty()) {
        places.printer_log = state / "kadrix" / "printer.log";
        places.sheet_positions = state / "kadrix" / "sheet-positions";
    }
    // With no home at all, the folder the system is started in.
    places.default_printer_file =
        data.empty() ? fs::path("printer.prn") : data.front() / "printer.prn";
    return places;
}

}  // namespace kadrix::platform
