// Code page 437, the PC's character set, its mapping to Unicode, and what
// stands in for each glyph where a terminal shows only ASCII. Every byte has
// a glyph (0 and 255 show as blanks); text on disk, on the printer and in the
// cell grid stays CP437 and only the terminal sees Unicode or the stand-ins.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kadrix::platform {

char32_t cp437_to_unicode(std::uint8_t byte);

// The pieces of a terminal's own line-drawing set (its alternate character
// set) that stand for CP437 glyphs: those of the VT100's set, which every
// terminal with line drawing has. Double lines have no pieces of their own and
// are drawn with the single ones. The block and arrows some terminals add are
// left out: tmux and screen claim them and pass their letters on to a
// terminal that lacks them, which shows the letters.
enum class LinePiece : std::uint8_t {
    none,
    horizontal,
    vertical,
    top_left,      // a corner: the lines go right and down
    top_right,     // left and down
    bottom_left,   // right and up
    bottom_right,  // left and up
    left_tee,      // the vertical with a line to the right
    right_tee,     // the vertical with a line to the left
    top_tee,       // the horizontal with a line down
    bottom_tee,    // the horizontal with a line up
    cross,
    shade,  // the checker board
    diamond,
    degree,
    plus_minus,
    bullet,
    less_equal,
    greater_equal,
    pi,
    sterling,
};

// What a byte is drawn as on a terminal that shows only ASCII: a line-drawing
// piece where one stands for the glyph, and always an ASCII character, for
// the glyphs without a piece and for a terminal that lacks that piece. Lines
// fall back to - = | +, shades and blocks to the nearest ASCII, arrows and
// pointers to > < ^ v, letters with accents, ligatures and raised letters to
// their base letter (e, a, n, 2), and everything else to '?'.
struct AsciiGlyph {
    LinePiece piece = LinePiece::none;
    char ascii = '?';  // printable ASCII, 32 to 126
};
AsciiGlyph cp437_to_ascii(std::uint8_t byte);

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
