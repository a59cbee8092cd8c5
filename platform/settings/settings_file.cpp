#include "platform/settings/private/settings_file.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace kadrix::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t max_settings_bytes = 1 << 20;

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

SettingsResult load_pc_settings(const SettingsPlaces& places) {
    const fs::path& file = places.settings_file;
    std::error_code ec;
    const auto status = file.empty() ? fs::file_status{} : fs::status(file, ec);
    if (file.empty() || status.type() == fs::file_type::not_found) {
        return default_pc_settings(places);
    }
    if (ec) {
        return SettingsError{0, "cannot read it: " + ec.message()};
    }
    if (status.type() != fs::file_type::regular) {
        return SettingsError{0, "it is not a plain file"};
    }
    if (fs::file_size(file, ec) > max_settings_bytes) {
        return SettingsError{0, "it is larger than 1 MiB; it cannot be a settings file"};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return SettingsError{0, std::string("cannot read it: ") + std::strerror(errno)};
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return SettingsError{0, "cannot read it: input/output error"};
    }
    return parse_pc_settings(text, places);
}

}  // namespace kadrix::platform
