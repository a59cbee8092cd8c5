// Named controls and hex bytes; well-formed UTF-8 otherwise passes whole.
#include "platform/visible_text.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kadrix::platform {

namespace {

constexpr std::string_view hex_digits = "0123456789ABCDEF";

void append_code_point_name(std::string& out, std::uint32_t cp) {
    out += "U+";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += hex_digits[(cp >> static_cast<unsigned>(shift)) & 15U];
    }
}

void append_byte(std::string& out, unsigned char byte) {
    out += '<';
    out += hex_digits[byte >> 4U];
    out += hex_digits[byte & 15U];
    out += '>';
}

// The length of the well-formed UTF-8 sequence at `at` and its code point,
// or nothing: shortest forms only, no surrogates, nothing beyond U+10FFFF.
struct Decoded {
    std::size_t length;
    std::uint32_t cp;
};
std::optional<Decoded> decode(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    struct Form {
        unsigned char mask, bits;
        std::size_t length;
        std::uint32_t minimum;
    };
    static constexpr std::array forms = {Form{0x80, 0x00, 1, 0}, Form{0xE0, 0xC0, 2, 0x80},
                                         Form{0xF0, 0xE0, 3, 0x800}, Form{0xF8, 0xF0, 4, 0x10000}};
    for (const Form& form : forms) {
        if ((lead & form.mask) != form.bits) {
            continue;
        }
        if (at + form.length > text.size()) {
            return std::nullopt;
        }
        std::uint32_t cp = lead & static_cast<unsigned char>(~form.mask);
        for (std::size_t i = 1; i < form.length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0U) != 0x80U) {
                return std::nullopt;
            }
            cp = (cp << 6U) | (next & 0x3FU);
        }
        if (cp < form.minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return std::nullopt;
        }
        return Decoded{form.length, cp};
    }
    return std::nullopt;
}

bool is_control(std::uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

}  // namespace

std::string visible_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto decoded = decode(text, at);
        if (!decoded) {
            append_byte(out, static_cast<unsigned char>(text[at]));
            ++at;
            continue;
        }
        if (is_control(decoded->cp)) {
            append_code_point_name(out, decoded->cp);
        } else {
            out.append(text.substr(at, decoded->length));
        }
        at += decoded->length;
    }
    return out;
}

}  // namespace kadrix::platform
