// The one UTF-8 decoder: every well-formed length, and each way a sequence
// is malformed, overlong forms first among them.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace kadrix::platform {
namespace {

TEST(Utf8, DecodesTheShortestFormOfEachLength) {
    struct Case {
        std::string text;
        char32_t cp;
    };
    // The rows sit on both sides of each change of length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF
    // and 0x10000, and on both sides of the surrogates, 0xD7FF and 0xE000. NUL is built with a
    // count because a plain literal would end at it and give an empty string.
    const Case cases[] = {
        {"A", U'A'},
        {std::string(1, '\0'), 0},
        {"\x7F", 0x7F},
        {"\xC2\x80", 0x80},
        {"\xC3\xA9", U'\u00E9'},
        {"\xDF\xBF", 0x7FF},
        {"\xE0\xA0\x80", 0x800},
        {"\xE2\x95\x94", U'\u2554'},
        {"\xED\x9F\xBF", 0xD7FF},
        {"\xEE\x80\x80", 0xE000},
        {"\xEF\xBF\xBF", 0xFFFF},
        {"\xF0\x90\x80\x80", 0x10000},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.cp));
        std::size_t at = 0;
        // The "z" behind the sequence shows that the decoder stops where the sequence ends: E2 95
        // 94 moves `at` from 0 to 3, not to 4.
        EXPECT_EQ(decode_utf8(c.text + "z", at), c.cp);
        EXPECT_EQ(at, c.text.size());
    }
}

TEST(Utf8, RefusesEveryMalformedSequenceAndStaysWhereItWas) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The "highest" rows carry the largest value that is still too small for their length: C1 BF
    // holds 0x7F, E0 9F BF holds 0x7FF and F0 8F BF BF holds 0xFFFF.
    const Case cases[] = {
        {"overlong slash in two bytes", "\xC0\xAF"},
        {"overlong NUL in two bytes", "\xC0\x80"},
        {"overlong in two bytes, highest", "\xC1\xBF"},
        {"overlong in three bytes", "\xE0\x80\xAF"},
        {"overlong in three bytes, highest", "\xE0\x9F\xBF"},
        {"overlong in four bytes", "\xF0\x80\x80\xAF"},
        {"overlong in four bytes, highest", "\xF0\x8F\xBF\xBF"},
        {"first surrogate", "\xED\xA0\x80"},
        {"last surrogate", "\xED\xBF\xBF"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"lead F5", "\xF5\x80\x80\x80"},
        {"lead FF", "\xFF"},
        {"five-byte lead", "\xF8\x88\x80\x80\x80"},
        {"a continuation byte alone", "\x80"},
        {"cut short", "\xE2\x95"},
        {"broken by a plain byte", "\xE2\x28\xA1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t at = 0;
        EXPECT_FALSE(decode_utf8(c.text, at).has_value());
        // A refusal does not move `at`, so a caller that wants to go on must step over the bad
        // byte itself.
        EXPECT_EQ(at, 0u);
    }
}

}  // namespace
}  // namespace kadrix::platform
