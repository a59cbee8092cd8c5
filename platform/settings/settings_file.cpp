#include "platform/settings/private/settings_file.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

namespace kadrix::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t max_settings_bytes = 1 << 20;

// getpwuid_r puts the strings of `entry` into `buffer`, so pw_dir is copied into the result before
// the buffer goes. A user without an entry gives a zero return with `found` null, hence both
// tests; an empty result means no home is known.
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
            // A variable set to nothing counts as unset, so an empty HOME also falls through to
            // the password database.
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
    std::error_code ec;
    const auto status = file.empty() ? fs::file_status{} : fs::status(file, ec);
    // Tested before `ec`, which may be set for a missing file too; the other order could turn "no
    // file" into an error.
    if (file.empty() || status.type() == fs::file_type::not_found) {
        return default_pc_settings(places);
    }
    if (ec) {
        return SettingsError{0, "cannot read it: " + ec.message()};
    }
    // Must come before the open: opening a FIFO for reading would wait for a writer.
    if (status.type() != fs::file_type::regular) {
        return SettingsError{0, "it is not a plain file"};
    }
    if (fs::file_size(file, ec) > max_settings_bytes) {
        return SettingsError{0, "it is larger than 1 MiB; it cannot be a settings file"};
    }
    // C stdio, as the screen files: every program reads this file as it
    // starts, and a file stream's locale set-up would slow each switch.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"),
                                                             &std::fclose);
    if (!in) {
        return SettingsError{0, std::string("cannot read it: ") + std::strerror(errno)};
    }
    std::string text;
    std::array<char, 4096> block{};
    std::size_t n = 0;
    while ((n = std::fread(block.data(), 1, block.size(), in.get())) > 0) {
        text.append(block.data(), n);
    }
    // fread returns 0 both at the end and on an error, so without this test a text cut short would
    // be parsed as if whole.
    if (std::ferror(in.get()) != 0) {
        return SettingsError{0, "cannot read it: input/output error"};
    }
    return parse_pc_settings(text, places);
}

}  // namespace kadrix::platform
