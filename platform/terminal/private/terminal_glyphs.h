// What the terminal shows for each CP437 byte. On a UTF-8 terminal, the
// byte's Unicode glyph. On any other, only ASCII: a piece of the terminal's
// own line-drawing set where one stands for the glyph (cp437_to_ascii) and the
// terminal has it, else the ASCII stand-in, so that nothing above 127 is
// written but what the terminal's description gives its line-drawing set.
#pragma once

#include "platform/private/host_side.h"

#include <array>
#include <string_view>

#include "platform/cp437.h"

namespace kadrix::platform {

struct TerminalGlyph {
    wchar_t ch = L' ';
    // ch is a piece of the line-drawing set: the character the terminal's
    // acsc gives for the piece's letter, written with the line-drawing set
    // selected (smacs).
    bool line_drawing = false;
    friend bool operator==(const TerminalGlyph&, const TerminalGlyph&) = default;
};
using TerminalGlyphs = std::array<TerminalGlyph, 256>;

// The letter by which terminfo's line-drawing set names a piece: 'q' the
// horizontal line, 'l' the top left corner, ...; 0 for LinePiece::none.
char line_drawing_letter(LinePiece piece);

// The glyphs for a UTF-8 terminal (in a UTF-8 locale: the width of each glyph
// is looked at), or else for one whose line-drawing set is `acsc`: terminfo's
// pairs of a letter and the character the terminal draws that piece with,
// empty where it has none.
TerminalGlyphs terminal_glyphs(bool utf8, std::string_view acsc);

}  // namespace kadrix::platform
