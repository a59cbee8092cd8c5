// Named controls and hex bytes; well-formed UTF-8 otherwise passes whole.
#include "platform/visible_text.h"

#include <cstdint>

#include "platform/utf8.h"

namespace kadrix::platform {

namespace {

constexpr std::string_view hex_digits = "0123456789ABCDEF";

// Takes four bits at a time, highest first: 0x1B gives 0, 0, 1, B, so "U+001B". Four digits
// suffice because callers pass only controls, none above 0x9F.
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

bool is_control(std::uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

}  // namespace

std::string visible_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const auto cp = decode_utf8(text, at);
        if (!cp) {
            // Relies on a failed decode leaving `at` on the offending byte. Just that byte is used
            // up, so decoding starts afresh at the next one and the loop always advances.
            append_byte(out, static_cast<unsigned char>(text[at]));
            ++at;
        } else if (is_control(*cp)) {
            append_code_point_name(out, *cp);
        } else {
            // Copies the original bytes, from `start` to where the decoder moved `at`.
            out.append(text.substr(start, at - start));
        }
    }
    return out;
}

std::string visible_ascii_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Tested before is_control, whose range includes 0x80 to 0x9F: byte 0x9B must become
        // "<9B>", not "U+009B".
        if (byte >= 0x80) {
            append_byte(out, byte);
        } else if (is_control(byte)) {
            append_code_point_name(out, byte);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace kadrix::platform
