// Bytes A0 to FF are Latin-1's, 80 to 9F the table below.
#include "tools/records/windows_1252.h"

#include <array>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace kadrix::records {

namespace {

// 0x80 to 0x9F; 0 where Windows-1252 has no character.
constexpr std::array<char32_t, 32> high_controls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Outside 80 to 9F the byte is its own code point: E9 gives U+00E9. Inside, 80 gives U+20AC and 81
// gives nothing. The table's 0 cannot be confused with a NUL byte, which returns before the
// lookup.
std::optional<char32_t> character_of(unsigned char byte) {
    if (byte < 0x80 || byte >= 0xA0) {
        return static_cast<char32_t>(byte);
    }
    const char32_t cp = high_controls[byte - 0x80];
    return cp == 0 ? std::nullopt : std::optional(cp);
}

}  // namespace

std::optional<std::size_t> first_non_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        // decode_utf8 moves `at`, so the start of the character is kept to be reported if it
        // fails.
        const std::size_t here = at;
        if (!platform::decode_utf8(text, at)) {
            return here;
        }
    }
    return std::nullopt;
}

// Pure ASCII gives false, as it reads the same in both encodings. Well-formed UTF-8 can give true:
// C3 A9 are both characters here. It takes first_non_utf8 to tell the two apart.
bool reads_as_windows_1252(std::string_view text) {
    bool high = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        high = high || byte >= 0x80;
        if (!character_of(byte)) {
            return false;
        }
    }
    return high;
}

std::optional<std::string> windows_1252_to_utf8(std::string_view text) {
    std::string out;
    // A lower bound only: bytes from 80 up grow to two or three, as 80 becomes E2 82 AC.
    out.reserve(text.size());
    for (const char c : text) {
        const auto cp = character_of(static_cast<unsigned char>(c));
        if (!cp) {
            return std::nullopt;
        }
        platform::append_utf8(out, *cp);
    }
    return out;
}

}  // namespace kadrix::records
