#include "platform/settings/settings_places.h"

namespace kadrix::platform {

namespace fs = std::filesystem;

namespace {

fs::path xdg_folder(const EnvironmentLookup& variable, std::string_view name, const fs::path& home,
                    const fs::path& fallback_under_home) {
    if (auto value = variable(name); value && fs::path(*value).is_absolute()) {
        return fs::path(*value);
    }
    return home.empty() ? fs::path{} : home / fallback_under_home;
}

}  // namespace

SettingsPlaces settings_places(const EnvironmentLookup& variable) {
    fs::path home;
    if (auto value = variable("HOME"); value && fs::path(*value).is_absolute()) {
        home = *value;
    }
    const fs::path config = xdg_folder(variable, "XDG_CONFIG_HOME", home, ".config");
    const fs::path data = xdg_folder(variable, "XDG_DATA_HOME", home, ".local/share");
    const fs::path state = xdg_folder(variable, "XDG_STATE_HOME", home, ".local/state");
    SettingsPlaces places;
    places.home = home;
    if (!config.empty()) {
        places.settings_file = config / "kadrix" / "pc.conf";
    }
    if (!state.empty()) {
        places.printer_log = state / "kadrix" / "printer.log";
    }
    // With no home at all, the folder the system is started in.
    places.default_printer_file =
        data.empty() ? fs::path("printer.prn") : data / "kadrix" / "printer.prn";
    return places;
}

}  // namespace kadrix::platform
