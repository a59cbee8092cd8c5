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
        good.substr(0, good.size() - 1),                        // checksum cut short
        good + "0",                                             // junk after the checksum
        with(good.size() - 1, good.back() == '0' ? '1' : '0'),  // checksum wrong
        with(7, good[7] == 'a' ? 'b' : 'a'),                    // a field changed
        "KXPC1" + good.substr(5),                               // another version
        "KXPC2;;;;;C;;;;;;;;00000000",                          // checksum of something else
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
    EXPECT_TRUE(decode_switch_value(sealed("KXPC2;;;;;C;;;;;;;")).has_value());
    const std::string bodies[] = {
        "KXPC2;;;;;c;;;;;;;",         // lower-case drive letter
        "KXPC2;;;;;CD;;;;;;;",        // two letters
        "KXPC2;4;;;;C;;;;;;;",        // odd number of hex digits
        "KXPC2;4G;;;;C;;;;;;;",       // not a hex digit
        "KXPC2;4A;;;;C;;;;;;;",       // upper-case hex is not what we write
        "KXPC2;;;;;C;B41,B42;;;;;;",  // a drive listed twice
        "KXPC2;;;;;C;141;;;;;;",      // not a drive letter
        "KXPC2;;;;;C;;;;;;;;",        // no count in the print runs' field
        "KXPC2;;;;;C;;;;;;;;0;",      // one field too many
        "KXPC2;;;;;C;;;;;;",          // one field too few
        "KXPC2;" + std::string(2 * (max_switch_field_bytes + 1), 'a') + ";;;;C;;;;;;;",
    };
    for (const auto& body : bodies) {
        EXPECT_FALSE(decode_switch_value(sealed(body)).has_value()) << body.substr(0, 40);
    }
}

std::string repeated(const std::string& hex, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += hex;
    return out;
}

// The keys typed ahead arrive as four hex digits each (code, scan), the
// bytes of an unfinished key as hex; both are bounded.
TEST(SwitchValue, TypedAheadKeysMustBeFewAndWellFormed) {
    constexpr std::size_t keys = KeyboardBuffer::capacity;
    constexpr std::size_t bytes = KeyDecoder::max_pending_bytes;
    const struct {
        const char* what;
        std::string keys_hex;
        std::string unfinished_hex;
        bool accepted;
    } cases[] = {
        {"keys in odd hex", "610000480ff", "", false},
        {"a character, Up, a character the PC cannot hold", "6100004800ff", "", true},
        {"a full buffer", repeated("6100", keys), "", true},
        {"one key more than the buffer holds", repeated("6100", keys + 1), "", false},
        {"half a key", "61", "", false},
        {"code 0 without a scan code", "0000", "", false},
        {"a character with a scan code", "6148", "", false},
        {"the longest unfinished key", "", repeated("1b", bytes), true},
        {"a byte more", "", repeated("1b", bytes + 1), false},
        {"unfinished bytes in odd hex", "", "1b5", false},
    };
    for (const auto& c : cases) {
        const auto value =
            decode_switch_value(sealed("KXPC2;;;;;C;;;;;;" + c.keys_hex + ";" + c.unfinished_hex));
        EXPECT_EQ(value.has_value(), c.accepted) << c.what;
    }
}

TEST(SwitchValue, TheEncoderWritesOnlyWhatTheDecoderTakes) {
    SwitchValue v;
    v.pc.typed_ahead.keys = {Key::character('a'), Key{0, 0}, Key{'b', 72}};
    for (int i = 0; i < 20; ++i) v.pc.typed_ahead.keys.push_back(keys::enter);
    v.pc.typed_ahead.unfinished = std::string(KeyDecoder::max_pending_bytes + 5, '1');
    auto back = decode_switch_value(encode_switch_value(v));
    ASSERT_TRUE(back.has_value());
    std::vector<Key> expected = {Key::character('a')};
    expected.resize(KeyboardBuffer::capacity, keys::enter);
    EXPECT_EQ(back->pc.typed_ahead.keys, expected);
    EXPECT_EQ(back->pc.typed_ahead.unfinished, std::string(KeyDecoder::max_pending_bytes, '1'));
}

// The print runs appended to the default printer file travel as hex digits
// without leading zeros; a value written before they travelled (one field
// fewer) still arrives, with none.
TEST(SwitchValue, ThePrintRunsTravelAlong) {
    for (const std::uint32_t runs : {0u, 1u, 17u, 0xffffffffu}) {
        SwitchValue v = chain::expected_value();
        v.pc.print_runs = runs;
        const auto back = decode_switch_value(encode_switch_value(v));
        ASSERT_TRUE(back.has_value()) << runs;
        EXPECT_EQ(back->pc.print_runs, runs);
    }
    const struct {
        const char* runs;  // the last field
        std::optional<std::uint32_t> decoded;
    } cases[] = {
        {"0", 0},   {"3", 3},   {"1f", 31},        {"ffffffff", 0xffffffffu},
        {"03", {}}, {"1F", {}}, {"100000000", {}}, {"-1", {}},
        {"x", {}},
    };
    for (const auto& c : cases) {
        const auto value = decode_switch_value(sealed(std::string("KXPC2;;;;;C;;;;;;;;") + c.runs));
        ASSERT_EQ(value.has_value(), c.decoded.has_value()) << c.runs;
        if (value) {
            EXPECT_EQ(value->pc.print_runs, *c.decoded) << c.runs;
        }
    }
    const auto before = decode_switch_value(sealed("KXPC2;;;;;C;;;;;;;"));
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(before->pc.print_runs, 0u);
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
