#include <gtest/gtest.h>

#include "platform/programs/pc_state.h"
#include "tests/platform/programs/chain_fixture.h"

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
        "KXPC2;;;;;C;;;;;;;;0;;",     // one field too many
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

// The next free position of each sheet travels as the hex of its name and
// the position in hex, for at most max_kept_sheets sheets; a value written
// before the positions travelled (one field fewer) still arrives, with none.
TEST(SwitchValue, TheSheetPositionsTravelAlong) {
    const std::string letter = "6c65747465722d3830";  // "letter-80"
    const std::string a4 = "61342d3635";              // "a4-65"
    const auto many = [](std::size_t sheets) {        // sheets "s0", "s1", ... at position 1
        std::string field;
        for (std::size_t i = 0; i < sheets; ++i) {
            field += (i > 0 ? "," : "") + std::string("73");
            for (const char digit : std::to_string(i)) {
                field += "3" + std::string(1, digit);
            }
            field += ":1";
        }
        return field;
    };
    const struct {
        const char* what;
        std::string field;  // the last field
        std::optional<SheetPositions> decoded;
    } cases[] = {
        {"none", "", SheetPositions{}},
        {"one", letter + ":7", SheetPositions{{"letter-80", 7}}},
        {"two, in their order", a4 + ":41," + letter + ":50",
         SheetPositions{{"a4-65", 0x41}, {"letter-80", 0x50}}},
        {"the largest position", letter + ":2710", SheetPositions{{"letter-80", 10000}}},
        {"as many sheets as are kept", many(max_kept_sheets), std::nullopt},
        {"position 0", letter + ":0", std::nullopt},
        {"past the largest position", letter + ":2711", std::nullopt},
        {"a leading zero", letter + ":07", std::nullopt},
        {"no position", letter + ":", std::nullopt},
        {"no colon", letter + "7", std::nullopt},
        {"no name", ":7", std::nullopt},
        {"a name no sheet has", "2e2e2f6574632f706173737764:7", std::nullopt},  // "../etc/passwd"
        {"a name in odd hex", "6c6:7", std::nullopt},
        {"a sheet twice", letter + ":7," + letter + ":8", std::nullopt},
        {"an empty item", letter + ":7,", std::nullopt},
        {"one sheet more than are kept", many(max_kept_sheets + 1), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto value = decode_switch_value(sealed("KXPC2;;;;;C;;;;;;;;0;" + c.field));
        if (std::string_view(c.what) == "as many sheets as are kept") {
            ASSERT_TRUE(value.has_value()) << c.what;
            EXPECT_EQ(value->pc.sheet_positions.size(), max_kept_sheets);
            continue;
        }
        ASSERT_EQ(value.has_value(), c.decoded.has_value()) << c.what;
        if (value) {
            EXPECT_EQ(value->pc.sheet_positions, *c.decoded) << c.what;
        }
    }
    // A value of the older forms: none carried.
    for (const char* older : {"KXPC2;;;;;C;;;;;;;;5", "KXPC2;;;;;C;;;;;;;"}) {
        const auto value = decode_switch_value(sealed(older));
        ASSERT_TRUE(value.has_value()) << older;
        EXPECT_TRUE(value->pc.sheet_positions.empty()) << older;
    }
    // The encoder leaves out what the decoder would refuse, and stops at
    // the most sheets kept.
    SwitchValue v;
    v.pc.sheet_positions = {{"letter-80", 7}, {"bad name", 3}, {"a4-65", 0}, {"a4-80", 10001}};
    for (std::size_t i = 0; i < max_kept_sheets + 5; ++i) {
        v.pc.sheet_positions.push_back({"sheet-" + std::to_string(i), 1});
    }
    const auto back = decode_switch_value(encode_switch_value(v));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->pc.sheet_positions.size(), max_kept_sheets);
    EXPECT_EQ(back->pc.sheet_positions.front(), (SheetPosition{"letter-80", 7}));
    EXPECT_EQ(back->pc.sheet_positions[1], (SheetPosition{"sheet-0", 1}));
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
