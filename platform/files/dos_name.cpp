// DOS name rules: characters, lengths, the one dot and the device names.
#include "platform/files/dos_name.h"

#include <array>

namespace kadrix::platform {

namespace {

// Checks and upper-cases DOS names. split_dos_name cuts the text at its first dot and has
// valid_part test each part's length and characters; DosName::parse then also refuses device
// names, while patterns use the same split with wildcards let through. A dot counts as a refused
// character, so a second dot ends up in the extension and fails there.
constexpr std::string_view refused_chars = "\"*+,/:;<=>?[\\]| .";

constexpr std::array<std::string_view, 12> device_names = {
    "CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$",
};

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = dos_upper(c);
    }
    return out;
}

bool valid_part(std::string_view part, std::size_t max_chars, bool wildcards) {
    if (part.empty() || part.size() > max_chars) {
        return false;
    }
    for (char c : part) {
        if (!is_dos_name_char(static_cast<unsigned char>(c), wildcards)) {
            return false;
        }
    }
    return true;
}

// Compares exactly, so `base` must be in upper case already; parse passes the output of
// split_dos_name, which is why "con.txt" is refused as CON.
bool is_device(std::string_view base) {
    for (auto device : device_names) {
        if (base == device) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool is_dos_name_char(unsigned char c, bool wildcards) {
    // Needs the unsigned value: as a negative char, a byte from 128 up would fall below 32 and be
    // refused.
    if (c < 32 || c == 127) {
        return false;
    }
    if (wildcards && (c == '*' || c == '?')) {
        return true;
    }
    return refused_chars.find(static_cast<char>(c)) == std::string_view::npos;
}

char dos_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::optional<DosNameParts> split_dos_name(std::string_view text, bool wildcards) {
    // Drops one dot only: "A.." becomes "A.", whose empty extension then fails below.
    if (!text.empty() && text.back() == '.') {
        text.remove_suffix(1);  // "NAME." is "NAME"
    }
    const auto dot = text.find('.');
    const auto base = text.substr(0, dot);
    const auto extension =
        dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    if (!valid_part(base, dos_base_chars, wildcards)) {
        return std::nullopt;
    }
    if (dot != std::string_view::npos && !valid_part(extension, dos_extension_chars, wildcards)) {
        return std::nullopt;
    }
    return DosNameParts{upper(base), upper(extension)};
}

std::optional<DosName> DosName::parse(std::string_view text) {
    auto parts = split_dos_name(text, false);
    if (!parts || is_device(parts->base)) {
        return std::nullopt;
    }
    return DosName(std::move(parts->base), std::move(parts->extension));
}

std::string DosName::text() const {
    return m_extension.empty() ? m_base : m_base + "." + m_extension;
}

}  // namespace kadrix::platform
