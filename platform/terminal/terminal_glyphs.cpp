// The glyph of each byte: Unicode, a piece of the line-drawing set by its
// terminfo letter, or ASCII.
#include "platform/terminal/private/terminal_glyphs.h"

#include <cwchar>

namespace kadrix::platform {

namespace {

struct LetterOfPiece {
    LinePiece piece;
    char letter;
};
// The letters of the VT100's line-drawing set, as terminfo names its pieces.
constexpr LetterOfPiece letters[] = {
    {LinePiece::horizontal, 'q'}, {LinePiece::vertical, 'x'},    {LinePiece::top_left, 'l'},
    {LinePiece::top_right, 'k'},  {LinePiece::bottom_left, 'm'}, {LinePiece::bottom_right, 'j'},
    {LinePiece::left_tee, 't'},   {LinePiece::right_tee, 'u'},   {LinePiece::top_tee, 'w'},
    {LinePiece::bottom_tee, 'v'}, {LinePiece::cross, 'n'},       {LinePiece::shade, 'a'},
    {LinePiece::diamond, '`'},    {LinePiece::degree, 'f'},      {LinePiece::plus_minus, 'g'},
    {LinePiece::bullet, '~'},     {LinePiece::less_equal, 'y'},  {LinePiece::greater_equal, 'z'},
    {LinePiece::pi, '{'},         {LinePiece::sterling, '}'},
};

// The character acsc gives the terminal for `letter` (the second of the pair
// whose first is the letter), or 0 where it has none.
char piece_character(std::string_view acsc, char letter) {
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
        if (acsc[i] == letter) {
            return acsc[i + 1];
        }
    }
    return 0;
}

TerminalGlyph unicode_glyph(std::uint8_t byte) {
    const auto wc = static_cast<wchar_t>(cp437_to_unicode(byte));
    return TerminalGlyph{::wcwidth(wc) == 1 ? wc : L'?', false};
}

TerminalGlyph ascii_glyph(std::uint8_t byte, std::string_view acsc) {
    const AsciiGlyph glyph = cp437_to_ascii(byte);
    const char letter = line_drawing_letter(glyph.piece);
    const char drawn = letter != 0 ? piece_character(acsc, letter) : '\0';
    if (drawn != '\0') {
        return TerminalGlyph{static_cast<wchar_t>(static_cast<unsigned char>(drawn)), true};
    }
    return TerminalGlyph{static_cast<wchar_t>(glyph.ascii), false};
}

}  // namespace

char line_drawing_letter(LinePiece piece) {
    for (const LetterOfPiece& l : letters) {
        if (l.piece == piece) {
            return l.letter;
        }
    }
    return 0;
}

TerminalGlyphs terminal_glyphs(bool utf8, std::string_view acsc) {
    TerminalGlyphs glyphs{};
    for (std::size_t b = 0; b < glyphs.size(); ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        glyphs[b] = utf8 ? unicode_glyph(byte) : ascii_glyph(byte, acsc);
    }
    return glyphs;
}

}  // namespace kadrix::platform
