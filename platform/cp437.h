// Code page 437, the PC's character set, and its mapping to Unicode.
// Every byte has a glyph (0 and 255 show as blanks); text on disk, on the
// printer and in the cell grid stays CP437 and only the terminal sees Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kadrix::platform {

char32_t cp437_to_unicode(std::uint8_t byte);

// The CP437 byte that shows code point `cp`. ASCII maps to itself; the glyphs
// of bytes 1 to 31 and 127 map back to those bytes; a code point that CP437
// does not hold gives nothing.
std::optional<std::uint8_t> unicode_to_cp437(char32_t cp);

// Appends the UTF-8 encoding of cp.
void append_utf8(std::string& out, char32_t cp);

// CP437 bytes to UTF-8 text.
std::string cp437_to_utf8(std::string_view cp437);

// Decodes UTF-8 to CP437 bytes. Fails (nothing) on malformed UTF-8 or a code
// point that CP437 does not hold.
std::optional<std::string> utf8_to_cp437(std::string_view utf8);

}  // namespace kadrix::platform
