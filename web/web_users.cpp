// The users file: parsed line by line, hashed and checked with libxcrypt,
// written whole through PathOutput.
#include "web/web_users.h"

#include <crypt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <set>
#include <stdexcept>
#include <variant>

#include "platform/failure_words.h"
#include "platform/files/private/path_output.h"
#include "platform/files/private/read_host_file.h"
#include "platform/visible_text.h"

namespace kadrix::web {

namespace {

// Keeps the users file, one NAME:HASH per line, and checks passwords against its hashes.
// parse_users() is the one judge of the format: read_users_file() loads the list with it, and
// set_user_password() runs it before changing anything, so a file with a bad line is neither
// loaded nor rewritten. Reading goes through read_admin_file(), where a missing file counts as
// empty, so the first user can be set before the file exists.
constexpr std::size_t max_users_file_bytes = 1 << 20;

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// What crypt(5) hashes are made of: the prefix and the base-64 alphabet of
// crypt, '$' between the fields.
bool valid_hash(std::string_view hash) {
    // CRYPT_OUTPUT_SIZE includes the closing NUL, hence the >=. Asking for a leading $ leaves out
    // the old hashes without a prefix and placeholders such as * or !.
    if (hash.size() < 4 || hash.size() >= CRYPT_OUTPUT_SIZE || hash[0] != '$') {
        return false;
    }
    for (char c : hash) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '/' || c == '$' || c == '=';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// A file with Windows line ends parses the same; when set_user_password() rewrites it, its lines
// come out with \n alone.
std::string_view without_line_end(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

bool says_nothing(std::string_view line) {
    const auto first = line.find_first_not_of(" \t");
    return first == std::string_view::npos || line[first] == '#';
}

// Calls `each(number, line)` for every line of `text`.
template <typename Each>
void for_each_line(std::string_view text, Each each) {
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        ++number;
        each(number, without_line_end(line));
        // The last line may lack its newline. One that has it adds no empty line after it: a\nb\n
        // and a\nb both give two calls.
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
}

}  // namespace

std::string read_admin_file(const std::filesystem::path& path, std::size_t max_bytes) {
    auto read = platform::read_host_file(path, max_bytes);
    if (auto* refusal = std::get_if<platform::HostReadRefusal>(&read)) {
        if (refusal->kind == platform::HostReadRefusal::Kind::missing) {
            return {};
        }
        throw std::runtime_error(platform::visible_text(path.string()) + " " + refusal->words());
    }
    return std::move(std::get<std::string>(read));
}

bool valid_user_name(std::string_view name) {
    // The test for an empty name must come before name[0] is read. A colon is not a name
    // character, so the first colon of a line can serve as the separator.
    if (name.empty() || name.size() > 32 || name[0] < 'a' || name[0] > 'z') {
        return false;
    }
    for (char c : name) {
        if (!is_name_char(c)) {
            return false;
        }
    }
    return true;
}

std::optional<std::vector<WebUser>> parse_users(std::string_view text, std::string& error) {
    std::vector<WebUser> users;
    std::set<std::string, std::less<>> names;
    bool ok = true;
    for_each_line(text, [&](int number, std::string_view line) {
        // for_each_line() cannot be stopped, so after the first bad line the rest are passed over
        // and the error keeps naming that one.
        if (!ok || says_nothing(line)) {
            return;
        }
        // Only the first colon splits; another one would land in the hash, where valid_hash()
        // refuses it.
        const auto colon = line.find(':');
        const std::string_view name = line.substr(0, colon);
        const std::string_view hash =
            colon == std::string_view::npos ? std::string_view{} : line.substr(colon + 1);
        const char* wrong = nullptr;
        if (colon == std::string_view::npos || !valid_user_name(name)) {
            wrong = "not NAME:HASH with a name of a-z, 0-9, - and _ (a letter first)";
        } else if (!valid_hash(hash)) {
            wrong = "the hash is not one crypt(5) writes";
        } else if (names.contains(name)) {
            wrong = "the user is named twice";
        }
        if (wrong != nullptr) {
            error = "line " + std::to_string(number) + ": " + wrong;
            ok = false;
            return;
        }
        names.emplace(name);
        users.push_back(WebUser{std::string(name), std::string(hash)});
    });
    if (!ok) {
        return std::nullopt;
    }
    return users;
}

std::string hash_password(std::string_view password) {
    std::array<char, CRYPT_GENSALT_OUTPUT_SIZE> setting{};
    // No random bytes given: libxcrypt takes them from the system itself.
    if (crypt_gensalt_rn("$y$", 0, nullptr, 0, setting.data(), static_cast<int>(setting.size())) ==
        nullptr) {
        throw std::runtime_error("libxcrypt cannot make a yescrypt salt");
    }
    crypt_data data{};
    // crypt_rn() needs a closing NUL, which a string_view does not promise.
    const std::string phrase(password);
    const char* hash = crypt_rn(phrase.c_str(), setting.data(), &data, sizeof data);
    // libxcrypt can report failure as a text that starts with * instead of a null pointer; such a
    // text must not be stored as a hash.
    if (hash == nullptr || hash[0] == '*') {
        throw std::runtime_error("libxcrypt cannot hash the password");
    }
    // hash points into the local data, so the conversion to std::string copies it out before data
    // goes away.
    return hash;
}

bool password_matches(std::string_view password, const std::string& hash) {
    crypt_data data{};
    const std::string phrase(password);
    // The stored hash serves as the setting: crypt takes the method, cost and salt from its start
    // and repeats the computation, so the same password gives the same text.
    const char* computed = crypt_rn(phrase.c_str(), hash.c_str(), &data, sizeof data);
    if (computed == nullptr || computed[0] == '*') {
        return false;
    }
    const std::string_view made(computed);
    if (made.size() != hash.size()) {
        return false;
    }
    // The loop runs over the full length and gathers the differences with |, so the time taken
    // does not tell how many leading characters agreed. One differing bit leaves difference
    // non-zero.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < made.size(); ++i) {
        difference |= static_cast<unsigned char>(made[i] ^ hash[i]);
    }
    return difference == 0;
}

std::vector<WebUser> read_users_file(const std::filesystem::path& path) {
    std::string error;
    auto users = parse_users(read_admin_file(path, max_users_file_bytes), error);
    if (!users) {
        throw std::runtime_error(platform::visible_text(path.string()) + ", " + error);
    }
    return std::move(*users);
}

void set_user_password(const std::filesystem::path& path, const std::string& name,
                       std::string_view password) {
    if (!valid_user_name(name)) {
        throw std::runtime_error("the user name " + platform::visible_text(name) +
                                 " is not a-z, 0-9, - and _ with a letter first (at most 32)");
    }
    const std::string text = read_admin_file(path, max_users_file_bytes);
    std::string error;
    if (!parse_users(text, error)) {
        throw std::runtime_error(platform::visible_text(path.string()) + ", " + error);
    }
    const std::string new_line = name + ":" + hash_password(password);
    std::string written;
    bool replaced = false;
    for_each_line(text, [&](int, std::string_view line) {
        // The colon is part of the match, so ann does not hit the line of anna. parse_users() has
        // refused duplicates, so at most one line is replaced; the others, comments among them,
        // are copied over.
        const bool is_user = line.starts_with(name + ":");
        written += is_user ? std::string_view(new_line) : line;
        written += '\n';
        replaced = replaced || is_user;
    });
    // A user not yet in the file goes at its end, which also covers a file that was empty or
    // missing.
    if (!replaced) {
        written += new_line + "\n";
    }
    struct stat before {};
    // When stat() fails there is no owner to carry over, and fchown() is left out.
    const bool replacing = ::stat(path.c_str(), &before) == 0;
    try {
        platform::PathOutput out(path);
        // The new file keeps the old one's owner and group (root and the
        // server's group, say), as it keeps its mode, so the server can
        // still read it.
        if (replacing && ::fchown(out.descriptor(), before.st_uid, before.st_gid) != 0) {
            out.abandon();
            throw std::runtime_error(
                platform::visible_text(path.string()) +
                ": its owner and group cannot be kept: " + std::strerror(errno));
        }
        out.write(written);
        out.commit();
    } catch (const platform::OutputRefused& refused) {
        throw std::runtime_error(platform::visible_text(path.string()) + " " + refused.what());
    } catch (const platform::Failure& failure) {
        throw std::runtime_error(platform::visible_text(path.string()) +
                                 " cannot be written: " + platform::failure_words(failure.code()));
    }
}

}  // namespace kadrix::web
