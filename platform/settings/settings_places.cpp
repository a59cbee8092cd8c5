#include "platform/settings/settings_places.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace kadrix::platform {

namespace fs = std::filesystem;

namespace {

fs::path xdg_folder(const EnvironmentLookup& variable, std::string_view name,
                    const fs::path& home, const fs::path& fallback_under_home) {
    if (auto value = variable(name); value && fs::path(*value).is_absolute()) {
        return fs::path(*value);
    }
    return home.empty() ? fs::path{} : home / fallback_under_home;
}

std::string password_home() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return {};
}

}  // namespace

SettingsPlaces settings_places(const EnvironmentLookup& variable) {
    fs::path home;
    if (auto value = variable("HOME"); value && fs::path(*value).is_absolute()) {
        home = *value;
    }
    const fs::path config = xdg_folder(variable, "XDG_CONFIG_HOME", home, ".config");
    const fs::path data = xdg_folder(variable, "XDG_DATA_HOME", home, ".local/share");
    SettingsPlaces places;
    places.home = home;
    if (!config.empty()) {
        places.settings_file = config / "kadrix" / "pc.conf";
    }
    // With no home at all, the folder the system is started in.
    places.default_printer_file =
        data.empty() ? fs::path("printer.prn") : data / "kadrix" / "printer.prn";
    return places;
}

SettingsPlaces settings_places_from_environment() {
    return settings_places([](std::string_view name) -> std::optional<std::string> {
        const char* value = std::getenv(std::string(name).c_str());
        if (value != nullptr && *value != '\0') {
            return std::string(value);
        }
        if (name == "HOME") {
            std::string home = password_home();
            return home.empty() ? std::nullopt : std::optional<std::string>(home);
        }
        return std::nullopt;
    });
}

}  // namespace kadrix::platform
