// The users of kadrix-web: a file the admin keeps, one line a user,
// NAME:HASH, the hash a yescrypt one of libxcrypt. Lines that are blank or
// begin with '#' say nothing.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kadrix::web {

struct WebUser {
    std::string name;
    std::string hash;
};

// A user's name is also the name of their folder under the state folder:
// a lower-case letter, then up to 31 lower-case letters, digits, '-' or '_'.
bool valid_user_name(std::string_view name);

// The text of a file the admin keeps (the users file, the PC settings), read
// as a regular file of at most `max_bytes`: empty when it is missing; throws
// std::runtime_error, its words quoting the path safely, for anything else.
std::string read_admin_file(const std::filesystem::path& path, std::size_t max_bytes);

// The users of `text`; a line that is no NAME:HASH with a valid name, a hash
// libxcrypt could have written and no name twice is an error that names its
// line ("line 3: ..."), in `error`.
std::optional<std::vector<WebUser>> parse_users(std::string_view text, std::string& error);

// A new yescrypt hash of `password` with a fresh salt. Throws
// std::runtime_error if libxcrypt cannot make one.
std::string hash_password(std::string_view password);

// Whether `password` hashes to `hash`, compared in constant time. Takes as
// long as a yescrypt hash takes (tens of milliseconds).
bool password_matches(std::string_view password, const std::string& hash);

// The users file at `path`, read as a regular file of at most 1 MiB; a file
// that is missing holds no users. Throws std::runtime_error with the file's
// name and what is wrong.
std::vector<WebUser> read_users_file(const std::filesystem::path& path);

// Writes the users file with `name` set to `password`'s hash, replacing the
// user's line if there is one and keeping every other line as it was, through
// the one output primitive (the old file or the whole new one), with the old
// file's mode, owner and group. Throws std::runtime_error.
void set_user_password(const std::filesystem::path& path, const std::string& name,
                       std::string_view password);

}  // namespace kadrix::web
