#include "platform/settings/private/settings_file.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <system_error>
#include <variant>
#include <vector>

#include "platform/files/private/read_host_file.h"

namespace kadrix::platform {

namespace fs = std::filesystem;

namespace {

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

// Anything at the path, also what cannot be read; a dangling symbolic link
// or a path through a plain file is nothing.
bool present(const fs::path& path) {
    std::error_code ec;
    return fs::status(path, ec).type() != fs::file_type::not_found;
}

}  // namespace

SettingsPlaces settings_places_from_environment() {
    return settings_places(
        [](std::string_view name) -> std::optional<std::string> {
            const char* value = std::getenv(std::string(name).c_str());
            if (value != nullptr && *value != '\0') {
                return std::string(value);
            }
            if (name == "HOME") {
                std::string home = password_home();
                return home.empty() ? std::nullopt : std::optional<std::string>(home);
            }
            return std::nullopt;
        },
        present);
}

SettingsResult load_pc_settings(const SettingsPlaces& places) {
    const fs::path& file = places.settings_file;
    if (file.empty()) {
        return default_pc_settings(places);
    }
    // Every program reads this file as it starts: a FIFO or a device under
    // its name is refused at once, never waited on.
    auto read = read_host_file(file, max_settings_bytes);
    const auto* refusal = std::get_if<HostReadRefusal>(&read);
    if (refusal == nullptr) {
        return parse_pc_settings(std::get<std::string>(read), places);
    }
    switch (refusal->kind) {
        case HostReadRefusal::Kind::missing:
            return default_pc_settings(places);  // gone since it was found
        case HostReadRefusal::Kind::not_regular:
        case HostReadRefusal::Kind::link:  // links are followed here
            return SettingsError{0, "it is not a plain file"};
        case HostReadRefusal::Kind::too_large:
            return settings_too_large();
        case HostReadRefusal::Kind::failed:
            break;
    }
    return SettingsError{0, std::string("cannot read it: ") + std::strerror(refusal->error_number)};
}

}  // namespace kadrix::platform
