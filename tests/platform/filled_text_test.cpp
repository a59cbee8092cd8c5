/*
 * Checks filled_text with a table of texts, widths and prefixes, comparing the whole result, line
 * feeds included. The width leaves out the line feed, and a text without words gives no line, not
 * even its prefix.
 */
#include "platform/filled_text.h"

#include <gtest/gtest.h>

namespace kadrix::platform {
namespace {

TEST(FilledText, PutsAsManyWordsOnALineAsFitAndStartsEachLineWithItsPrefix) {
    struct Case {
        const char* what;
        std::string_view text;
        std::size_t width;
        std::string_view first;
        std::string_view rest;
        std::string_view filled;
    };
    // In the option's entry "  -x  one two" is 13 characters and " three" would make 19, past 16;
    // the second line comes to exactly 16 and stays whole.
    const Case cases[] = {
        {"one line", "a bc def", 8, "", "", "a bc def\n"},
        {"a word that just fits stays", "a bc defg", 9, "", "", "a bc defg\n"},
        {"one past the width goes down", "a bc defgh", 9, "", "", "a bc\ndefgh\n"},
        {"blanks and line ends of the text count as one blank", "  a \n\n bc  ", 10, "", "",
         "a bc\n"},
        {"an option's entry", "one two three four", 16, "  -x  ", "      ",
         "  -x  one two\n      three four\n"},
        {"the prefix counts in the width", "abc def", 9, "12345", "1234", "12345abc\n1234def\n"},
        {"a word longer than a line has a line of its own", "a abcdefghij b", 5, "", "",
         "a\nabcdefghij\nb\n"},
        {"no words, no lines", " \n ", 10, "  -x  ", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filled_text(c.text, c.width, c.first, c.rest), c.filled) << c.what;
    }
}

}  // namespace
}  // namespace kadrix::platform
