#include <gtest/gtest.h>

#include "platform/programs/pc_state.h"
#include "tests/programs/chain_fixture.h"

namespace kadrix::platform {
namespace {

TEST(SwitchValue, EveryByteValueSurvivesTheRoundTrip) {
    const SwitchValue v = chain::expected_value();
    const std::string text = encode_switch_value(v);
    for (char c : text) {
        ASSERT_TRUE(c >= 0x21 && c <= 0x7E) << "not printable: " << int(c);
    }
    auto back = decode_switch_value(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, v);
}

TEST(SwitchValue, AnEmptyRecordAndAFreshPcRoundTrip) {
    auto back = decode_switch_value(encode_switch_value(SwitchValue{}));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, SwitchValue{});
}

TEST(SwitchValue, MalformedValuesAreRefused) {
    const std::string good = encode_switch_value(chain::expected_value());
    auto with = [&](std::size_t at, char c) {
        std::string s = good;
        s[at] = c;
        return s;
    };
    const std::string cases[] = {
        "",
        "KXPC1",
        good.substr(0, good.size() - 1),                 // checksum cut short
        good + "0",                                      // junk after the checksum
        with(good.size() - 1, good.back() == '0' ? '1' : '0'),  // checksum wrong
        with(7, good[7] == 'a' ? 'b' : 'a'),             // a field changed
        "KXPC2" + good.substr(5),                        // another version
        "KXPC1;;;;;C;;;;;;00000000",                      // checksum of something else
    };
    for (const auto& text : cases) {
        EXPECT_FALSE(decode_switch_value(text).has_value()) << text;
    }
}

// Values whose checksum is right but whose fields are not what an encoder
// writes: built by hand with a correct checksum.
std::string sealed(const std::string& body) {
    // Reuse the encoder's checksum by encoding nothing and splicing is not
    // possible; compute FNV-1a here as the decoder does.
    std::uint32_t h = 2166136261u;
    for (char c : body) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", h);
    return body + ";" + buf;
}

TEST(SwitchValue, WellSealedButInvalidFieldsAreRefused) {
    EXPECT_TRUE(decode_switch_value(sealed("KXPC1;;;;;C;;;;;")).has_value());
    const std::string bodies[] = {
        "KXPC1;;;;;c;;;;;",          // lower-case drive letter
        "KXPC1;;;;;CD;;;;;",         // two letters
        "KXPC1;4;;;;C;;;;;",         // odd number of hex digits
        "KXPC1;4G;;;;C;;;;;",        // not a hex digit
        "KXPC1;4A;;;;C;;;;;",        // upper-case hex is not what we write
        "KXPC1;;;;;C;B41,B42;;;;",   // a drive listed twice
        "KXPC1;;;;;C;141;;;;",       // not a drive letter
        "KXPC1;;;;;C;;;;;;",        // one field too many
        "KXPC1;;;;;C;;;;",           // one field too few
        "KXPC1;" + std::string(2 * (max_switch_field_bytes + 1), 'a') + ";;;;C;;;;;",
    };
    for (const auto& body : bodies) {
        EXPECT_FALSE(decode_switch_value(sealed(body)).has_value()) << body.substr(0, 40);
    }
}

TEST(SwitchValue, OverlongTextsAreCutToTheFieldLimit) {
    SwitchValue v;
    v.record.accessionSuffix = std::string(max_switch_field_bytes + 100, 'S');
    auto back = decode_switch_value(encode_switch_value(v));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->record.accessionSuffix.size(), max_switch_field_bytes);
}

}  // namespace
}  // namespace kadrix::platform
