// The standard code page 437 glyph table, the ASCII stand-ins and UTF-8
// conversions.
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "platform/utf8.h"

namespace kadrix::platform {

namespace {

// Glyph of every byte. 0 shows as a blank and 255 as a no-break space.
constexpr std::array<char32_t, 256> glyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ',      U'!',      U'"',      U'#',      U'$',      U'%',      U'&',      U'\'',
    U'(',      U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',
    U'0',      U'1',      U'2',      U'3',      U'4',      U'5',      U'6',      U'7',
    U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',      U'?',
    U'@',      U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',
    U'P',      U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',
    U'X',      U'Y',      U'Z',      U'[',      U'\\',     U']',      U'^',      U'_',
    U'`',      U'a',      U'b',      U'c',      U'd',      U'e',      U'f',      U'g',
    U'h',      U'i',      U'j',      U'k',      U'l',      U'm',      U'n',      U'o',
    U'p',      U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',
    U'x',      U'y',      U'z',      U'{',      U'|',      U'}',      U'~',      U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// The ASCII stand-in of each byte outside printable ASCII (32 to 126, which
// stands for itself), beside the glyphs: bytes 0 to 31, then 127 to 255.
// "\?" is '?': two of them before '-' or '>' would read as a trigraph.
constexpr std::string_view control_ascii =
    " ???*??o????????"    //  ☺☻♥♦♣♠•◘○◙♂♀♪♫☼
    "><???\?-?^v><??^v";  // ►◄↕‼¶§▬↨↑↓→←∟↔▲▼
// Indexed by byte minus 127, so byte 128 (Ç) reads index 1, 'C'. After the single character for
// 127, each row holds the sixteen bytes of one block from 128 up, in the same order as the glyph
// table.
constexpr std::string_view upper_ascii =
    "?"                   // ⌂
    "CueaaaaceeeiiiAA"    // ÇüéâäàåçêëèïîìÄÅ
    "EaAooouuyOU????f"    // ÉæÆôöòûùÿÖÜ¢£¥₧ƒ
    "aiounNao????????"    // áíóúñÑªº¿⌐¬½¼¡«»
    ".:#|++++++|+++++"    // ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐
    "++++-++++++++=++"    // └┴┬├─┼╞╟╚╔╩╦╠═╬╧
    "+++++++++++#_||~"    // ╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀
    "?s??????????????"    // αßΓπΣσµτΦΘΩδ∞φε∩
    "?\?><?????..?n2# ";  // ≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ and the no-break space
static_assert(control_ascii.size() == 32 && upper_ascii.size() == 256 - 127);

// The bytes a line-drawing piece stands for; double lines and the shades
// take the single lines and the one checker board.
struct PieceOfByte {
    std::uint8_t byte;
    LinePiece piece;
};
using enum LinePiece;
constexpr PieceOfByte line_pieces[] = {
    {179, vertical},     {186, vertical},     {196, horizontal},    {205, horizontal},
    {218, top_left},     {201, top_left},     {213, top_left},      {214, top_left},
    {191, top_right},    {187, top_right},    {183, top_right},     {184, top_right},
    {192, bottom_left},  {200, bottom_left},  {211, bottom_left},   {212, bottom_left},
    {217, bottom_right}, {188, bottom_right}, {189, bottom_right},  {190, bottom_right},
    {195, left_tee},     {204, left_tee},     {198, left_tee},      {199, left_tee},
    {180, right_tee},    {185, right_tee},    {181, right_tee},     {182, right_tee},
    {194, top_tee},      {203, top_tee},      {209, top_tee},       {210, top_tee},
    {193, bottom_tee},   {202, bottom_tee},   {207, bottom_tee},    {208, bottom_tee},
    {197, cross},        {206, cross},        {215, cross},         {216, cross},
    {176, shade},        {177, shade},        {178, shade},         {4, diamond},
    {248, degree},       {241, plus_minus},   {7, bullet},          {249, bullet},
    {250, bullet},       {243, less_equal},   {242, greater_equal}, {227, pi},
    {156, sterling},
};

// Joins the ASCII strings and the piece list into one table at compile time, so a look-up is a
// plain index. Byte 205 (═), for example, gets '=' from upper_ascii[78] and the piece horizontal
// from line_pieces.
constexpr std::array<AsciiGlyph, 256> stand_ins = [] {
    std::array<AsciiGlyph, 256> all{};
    for (std::size_t b = 0; b < all.size(); ++b) {
        all[b].ascii = b < control_ascii.size() ? control_ascii[b]
                       : b < 127                ? static_cast<char>(b)
                                                : upper_ascii[b - 127];
    }
    for (const PieceOfByte& p : line_pieces) {
        // Sets the piece alone; the ASCII character from the first loop has to stay for a terminal
        // that lacks the piece.
        all[p.byte].piece = p.piece;
    }
    return all;
}();

// Code point to byte, sorted by code point, for the reverse look-up. Byte 0
// (shown as a blank) is left out so that a blank always maps to 32.
struct Reverse {
    // 255 entries, one for each byte from 1 to 255. The code point comes first in the pair because
    // that is what the sort and the search go by.
    std::array<std::pair<char32_t, std::uint8_t>, 255> entries{};
    constexpr Reverse() {
        // Starting at 1 keeps byte 0 out, and b - 1 closes the gap so that no default entry is
        // left in the array to be sorted in as code point 0.
        for (int b = 1; b < 256; ++b) {
            entries[static_cast<std::size_t>(b - 1)] = {glyphs[static_cast<std::size_t>(b)],
                                                        static_cast<std::uint8_t>(b)};
        }
        // The binary search in unicode_to_cp437() relies on this order. The glyph table itself
        // runs by byte, and its code points jump up and down.
        std::sort(entries.begin(), entries.end());
    }
};
constexpr Reverse reverse{};

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) {
    return glyphs[byte];
}

AsciiGlyph cp437_to_ascii(std::uint8_t byte) {
    return stand_ins[byte];
}

// Reverses cp437_to_unicode() for each byte but 0, which shows as a blank and so comes back as 32.
// For example, U+00E9 (é) gives 130.
std::optional<std::uint8_t> unicode_to_cp437(char32_t cp) {
    // ASCII skips the table, control codes included: U+000A gives byte 10, the same byte that
    // U+25D9 finds through the search.
    if (cp < 0x80) {
        return static_cast<std::uint8_t>(cp);
    }
    const auto& e = reverse.entries;
    auto it = std::lower_bound(e.begin(), e.end(), cp,
                               [](const auto& entry, char32_t c) { return entry.first < c; });
    // lower_bound gives the first entry not below cp, which need not be a match. U+0100 stops at
    // the entry for U+0192 and gives nothing; a code point above U+266B, the highest in the table,
    // reaches the end.
    if (it == e.end() || it->first != cp) {
        return std::nullopt;
    }
    return it->second;
}

// The lead byte tells the length of the sequence, and each byte after it carries six bits under
// the mark 0x80. U+2551 (║) takes the three-byte branch and becomes E2 95 91.
void append_utf8(std::string& out, char32_t cp) {
    auto put = [&out](unsigned v) { out.push_back(static_cast<char>(v)); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        // No glyph of the table gets here, as they all lie below 0x10000; this branch serves other
        // callers' code points.
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

// Each byte becomes its glyph, even one that is a control code elsewhere: byte 10 comes out as
// U+25D9, not as a line end. Text with line ends has to be split before it is passed in.
std::string cp437_to_utf8(std::string_view cp437) {
    std::string out;
    // A lower bound only, since glyphs outside ASCII take two or three bytes; the string grows as
    // needed.
    out.reserve(cp437.size());
    for (char c : cp437) {
        append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(c)));
    }
    return out;
}

// All or nothing: one code point that fails drops what was converted so far. Empty input succeeds
// with an empty string, so test the optional and not the text.
std::optional<std::string> utf8_to_cp437(std::string_view utf8) {
    std::string out;
    // Enough for the whole result, as each code point takes at least one UTF-8 byte and gives
    // exactly one CP437 byte.
    out.reserve(utf8.size());
    // The loop has no step of its own: decode_utf8() moves i past the sequence it reads.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto cp = decode_utf8(utf8, i);
        if (!cp) {
            return std::nullopt;
        }
        const auto byte = unicode_to_cp437(*cp);
        if (!byte) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

}  // namespace kadrix::platform
