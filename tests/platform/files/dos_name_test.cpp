// DOS names and wildcard patterns: which names DOS takes, and how patterns match.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/files/dos_name.h"
#include "platform/files/dos_pattern.h"

namespace kadrix::platform {
namespace {

struct NameCase {
    std::string text;
    std::optional<std::string> canonical;  // nothing: refused
};

TEST(DosName, TakesWhatDosTakesInUpperCase) {
    const NameCase cases[] = {
        // valid, folded to upper case
        {"00000017.350", "00000017.350"},
        {"config.drv", "CONFIG.DRV"},
        {"INTAL", "INTAL"},
        {"a", "A"},
        {"ABCDEFGH.XYZ", "ABCDEFGH.XYZ"},
        {"NAME.", "NAME"},  // DOS drops a trailing dot
        {"A$B~1.{}", "A$B~1.{}"},
        {"!#%&'()-.@^_", "!#%&'()-.@^_"},
        {"\x80\x9a.txt", "\x80\x9a.TXT"},  // CP437 bytes kept as they are
        {"COM5", "COM5"},
        {"CONFIG", "CONFIG"},
        // empty, dots, lengths
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {".X", std::nullopt},
        {"ABCDEFGHI", std::nullopt},
        {"A.TXTX", std::nullopt},
        {"A..B", std::nullopt},
        {"A.B.C", std::nullopt},
        {"A.", "A"},
        {"A..", std::nullopt},
        {std::string(300, 'A'), std::nullopt},
        // characters DOS refuses
        {"A B", std::nullopt},
        {" A", std::nullopt},
        {"A*", std::nullopt},
        {"A?", std::nullopt},
        {"A/B", std::nullopt},
        {"A\\B", std::nullopt},
        {"A:B", std::nullopt},
        {"A\x01", std::nullopt},
        {"A\t", std::nullopt},
        {"A\x7f", std::nullopt},
        {"A\"B", std::nullopt},
        {"A+B", std::nullopt},
        {"A,B", std::nullopt},
        {"A;B", std::nullopt},
        {"A<B", std::nullopt},
        {"A=B", std::nullopt},
        {"A>B", std::nullopt},
        {"A[B]", std::nullopt},
        {"A|B", std::nullopt},
        {std::string("A\0B", 3), std::nullopt},
        // device names, with or without an extension
        {"CON", std::nullopt},
        {"con", std::nullopt},
        {"PRN.TXT", std::nullopt},
        {"AUX", std::nullopt},
        {"NUL.350", std::nullopt},
        {"COM1", std::nullopt},
        {"com4", std::nullopt},
        {"LPT1", std::nullopt},
        {"LPT3.X", std::nullopt},
    };
    for (const auto& c : cases) {
        auto name = DosName::parse(c.text);
        if (c.canonical) {
            ASSERT_TRUE(name.has_value()) << c.text;
            EXPECT_EQ(name->text(), *c.canonical) << c.text;
        } else {
            EXPECT_FALSE(name.has_value()) << c.text;
        }
    }
}

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(DosPattern, MatchesTheDosWay) {
    const MatchCase cases[] = {
        // the programs' own patterns
        {"*.350", "00000017.350", true},
        {"*.350", "INTAL.350", true},
        {"*.350", "00000017.220", false},
        {"*.350", "INTAL", false},
        {"*.350", "X.35", false},
        {"*.*", "INTAL", true},  // names without an extension too
        {"*.*", "A.B", true},
        {"", "A.B", true},  // an empty pattern is *.*
        // no dot: only names without an extension
        {"*", "INTAL", true},
        {"*", "A.TXT", false},
        {"*.", "A", true},
        {"*.", "A.TXT", false},
        // ? matches one character or the padding
        {"A?.TXT", "A.TXT", true},
        {"A?.TXT", "AB.TXT", true},
        {"A?.TXT", "ABC.TXT", false},
        {"????????.???", "00000017.350", true},
        {"*.35?", "X.35", true},
        {"*.3*", "X.350", true},
        // anything after * in its field is ignored
        {"A*B.TXT", "AXYZ.TXT", true},
        {"A*B.TXT", "XB.TXT", false},
        // exact names and case
        {"00000017.350", "00000017.350", true},
        {"00000017.350", "00000018.350", false},
        {"*.txt", "A.TXT", true},
        {"intal", "INTAL", true},
    };
    for (const auto& c : cases) {
        auto pattern = DosPattern::parse(c.pattern);
        auto name = DosName::parse(c.name);
        ASSERT_TRUE(pattern.has_value()) << c.pattern;
        ASSERT_TRUE(name.has_value()) << c.name;
        EXPECT_EQ(pattern->matches(*name), c.matches) << c.pattern << " against " << c.name;
    }
}

TEST(DosPattern, RefusesWhatNoDosNameCouldMatch) {
    for (const char* text :
         {"*.*.*", "A/B*", "*.ABCD", "ABCDEFGHI*", "A B*", "*.\x01", "..", "\\*"}) {
        EXPECT_FALSE(DosPattern::parse(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace kadrix::platform
