#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace kadrix::platform {
namespace {

TEST(Cp437, EveryByteSurvivesTheRoundTripThroughUnicode) {
    // Byte 0 is left out because it cannot survive: it maps to a space, and a space goes back to
    // byte 32.
    for (int b = 1; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        auto back = unicode_to_cp437(cp437_to_unicode(byte));
        ASSERT_TRUE(back.has_value()) << b;
        EXPECT_EQ(*back, byte) << b;
    }
}

TEST(Cp437, GlyphsTheSystemDrawsWith) {
    struct Case {
        std::uint8_t byte;
        char32_t glyph;
    };
    const Case cases[] = {
        {0, U' '},        {16, U'\u25BA'},  // field pointer, right-pointing triangle
        {221, U'\u258C'},                   // width bar, left half block
        {223, U'\u2580'},                   // extent bar, upper half block
        {196, U'\u2500'}, {205, U'\u2550'}, {201, U'\u2554'}, {218, U'\u250C'},
        {'A', U'A'},      {127, U'\u2302'}, {128, U'\u00C7'}, {255, U'\u00A0'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp437_to_unicode(c.byte), c.glyph) << int(c.byte);
    }
}

TEST(Cp437, Utf8ConversionBothWays) {
    const std::string all = [] {
        std::string s;
        for (int b = 1; b < 256; ++b) s.push_back(static_cast<char>(b));
        return s;
    }();
    auto back = utf8_to_cp437(cp437_to_utf8(all));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);

    EXPECT_EQ(utf8_to_cp437("\u2554\u2550\u2557 OK"), std::string("\xC9\xCD\xBB OK"));
    EXPECT_FALSE(utf8_to_cp437("\u20AC").has_value());    // the euro sign is not in CP437
    EXPECT_FALSE(utf8_to_cp437("\xE2\x95").has_value());  // truncated sequence
    EXPECT_FALSE(utf8_to_cp437("\xFF").has_value());      // not UTF-8
    EXPECT_FALSE(utf8_to_cp437("\xC3\x28").has_value());  // bad continuation byte
    // Overlong forms of characters code page 437 holds, and a surrogate.
    EXPECT_FALSE(utf8_to_cp437("A\xC0\xAF").has_value());         // "/"
    EXPECT_FALSE(utf8_to_cp437("\xE0\x83\xA9").has_value());      // "é"
    EXPECT_FALSE(utf8_to_cp437("\xF0\x82\x95\x94").has_value());  // "╔"
    EXPECT_FALSE(utf8_to_cp437("\xED\xA0\x80").has_value());
}

TEST(Cp437, AsciiStandInsOfEachKindOfGlyph) {
    struct Case {
        std::uint8_t byte;
        LinePiece piece;
        char ascii;
    };
    const Case cases[] = {
        // ASCII stands for itself; byte 0 and the no-break space are blanks
        {'A', LinePiece::none, 'A'},
        {'~', LinePiece::none, '~'},
        {0, LinePiece::none, ' '},
        {255, LinePiece::none, ' '},
        // single and double lines alike: the terminal's single lines
        {196, LinePiece::horizontal, '-'},
        {205, LinePiece::horizontal, '='},
        {179, LinePiece::vertical, '|'},
        {186, LinePiece::vertical, '|'},
        {218, LinePiece::top_left, '+'},
        {201, LinePiece::top_left, '+'},
        {213, LinePiece::top_left, '+'},  // double across, single down
        {187, LinePiece::top_right, '+'},
        {200, LinePiece::bottom_left, '+'},
        {217, LinePiece::bottom_right, '+'},
        {204, LinePiece::left_tee, '+'},
        {180, LinePiece::right_tee, '+'},
        {194, LinePiece::top_tee, '+'},
        {202, LinePiece::bottom_tee, '+'},
        {206, LinePiece::cross, '+'},
        // shades: the checker board; blocks: the nearest ASCII
        {176, LinePiece::shade, '.'},
        {178, LinePiece::shade, '#'},
        {219, LinePiece::none, '#'},
        {223, LinePiece::none, '~'},  // the extent bar, upper half block
        {221, LinePiece::none, '|'},  // the width bar, left half block
        {220, LinePiece::none, '_'},
        {254, LinePiece::none, '#'},
        // symbols of the line-drawing set
        {250, LinePiece::bullet, '.'},
        {248, LinePiece::degree, '?'},
        {243, LinePiece::less_equal, '<'},
        {227, LinePiece::pi, '?'},
        {156, LinePiece::sterling, '?'},
        // arrows and triangles as the ASCII that points the same way
        {16, LinePiece::none, '>'},  // the field pointer
        {17, LinePiece::none, '<'},
        {24, LinePiece::none, '^'},
        {31, LinePiece::none, 'v'},
        // letters as their base letter
        {130, LinePiece::none, 'e'},  // é
        {128, LinePiece::none, 'C'},  // Ç
        {154, LinePiece::none, 'U'},  // Ü
        {164, LinePiece::none, 'n'},  // ñ
        {145, LinePiece::none, 'a'},  // æ
        {225, LinePiece::none, 's'},  // ß
        {253, LinePiece::none, '2'},  // ²
        // anything else
        {1, LinePiece::none, '?'},    // ☺
        {13, LinePiece::none, '?'},   // ♪
        {127, LinePiece::none, '?'},  // ⌂
        {171, LinePiece::none, '?'},  // ½
        {224, LinePiece::none, '?'},  // α
        {236, LinePiece::none, '?'},  // ∞
    };
    for (const Case& c : cases) {
        const AsciiGlyph got = cp437_to_ascii(c.byte);
        EXPECT_EQ(got.piece, c.piece) << int(c.byte);
        EXPECT_EQ(got.ascii, c.ascii) << int(c.byte);
    }
}

// Every byte has a printable ASCII stand-in, every box-drawing glyph a line
// piece, and a line's stand-in has the line's shape: a table shifted by one
// place would break these.
TEST(Cp437, EveryStandInIsPrintableAsciiAndLinesKeepTheirShape) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const AsciiGlyph glyph = cp437_to_ascii(byte);
        EXPECT_TRUE(glyph.ascii >= 32 && glyph.ascii <= 126) << b;
        const char32_t unicode = cp437_to_unicode(byte);
        const bool box_drawing = unicode >= U'\u2500' && unicode <= U'\u257F';
        EXPECT_EQ(box_drawing,
                  glyph.piece >= LinePiece::horizontal && glyph.piece <= LinePiece::cross)
            << b;
        if (glyph.piece == LinePiece::horizontal) {
            EXPECT_TRUE(glyph.ascii == '-' || glyph.ascii == '=') << b;
        } else if (glyph.piece == LinePiece::vertical) {
            EXPECT_EQ(glyph.ascii, '|') << b;
        } else if (box_drawing) {
            EXPECT_EQ(glyph.ascii, '+') << b;
        }
    }
}

}  // namespace
}  // namespace kadrix::platform
