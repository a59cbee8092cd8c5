#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace kadrix::platform {
namespace {

TEST(Cp437, EveryByteSurvivesTheRoundTripThroughUnicode) {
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

}  // namespace
}  // namespace kadrix::platform
