// The lead byte tells the length; the code point must need that length.
#include "platform/utf8.h"

#include <array>
#include <cstdint>

namespace kadrix::platform {

namespace {

// A lead byte's marker bits, the length of its sequence and the least code
// point that needs that length.
struct Form {
    std::uint8_t mask;
    std::uint8_t marker;
    std::size_t length;
    char32_t minimum;
};
constexpr std::array<Form, 4> forms = {{
    {0x80, 0x00, 1, 0},
    {0xE0, 0xC0, 2, 0x80},
    {0xF0, 0xE0, 3, 0x800},
    {0xF8, 0xF0, 4, 0x10000},
}};

}  // namespace

std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    for (const Form& form : forms) {
        if ((lead & form.mask) != form.marker) {
            continue;
        }
        if (form.length > text.size() - at) {
            return std::nullopt;
        }
        char32_t cp = lead & static_cast<std::uint8_t>(~form.mask);
        for (std::size_t k = 1; k < form.length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[at + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        if (cp < form.minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return std::nullopt;
        }
        at += form.length;
        return cp;
    }
    return std::nullopt;
}

}  // namespace kadrix::platform
