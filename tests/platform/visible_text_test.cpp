#include "platform/visible_text.h"

#include <gtest/gtest.h>

namespace kadrix::platform {
namespace {

TEST(VisibleText, ShowsWhatATerminalWouldActOnAndKeepsTheRest) {
    struct Case {
        std::string_view text;
        std::string_view shown;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        // Text passes whole, accents and symbols of any width included.
        {"00000017.350", "00000017.350"},
        {"Caf\xC3\xA9 \xE2\x94\x80 \xF0\x9F\x93\xB7", "Caf\xC3\xA9 \xE2\x94\x80 \xF0\x9F\x93\xB7"},
        {"", ""},
        // C0 controls, DEL and the C1 controls by name.
        {"\x1B]0;title\x07\x1B[2J", "U+001B]0;titleU+0007U+001B[2J"},
        {"a\tb\r\n", "aU+0009bU+000DU+000A"},
        {"\0x"sv, "U+0000x"},
        {"\x7F", "U+007F"},
        {"\xC2\x9B"
         "31m",
         "U+009B31m"},
        {"\xC2\x85", "U+0085"},
        // Bytes of no well-formed UTF-8 in hex: a lone C1 byte, overlong
        // forms, a surrogate, beyond U+10FFFF, a sequence cut short.
        {"\x9B"
         "2J",
         "<9B>2J"},
        {"\xC0\xAF", "<C0><AF>"},
        {"\xE0\x80\xAF", "<E0><80><AF>"},
        {"\xED\xA0\x80", "<ED><A0><80>"},
        {"\xF4\x90\x80\x80", "<F4><90><80><80>"},
        {"ab\xE2\x94", "ab<E2><94>"},
        {"\xFF", "<FF>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(visible_text(c.text), c.shown) << c.shown;
    }
}

// For a terminal that shows only ASCII, nothing above 127 is left: UTF-8
// and the bytes of an 8-bit code page alike go by value.
TEST(VisibleText, ForAnAsciiTerminalShowsEveryByteAbove127ByItsValue) {
    struct Case {
        std::string_view text;
        std::string_view shown;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"xterm-256color", "xterm-256color"},
        {"Caf\xC3\xA9", "Caf<C3><A9>"},
        {"Caf\xE9", "Caf<E9>"},
        {"\x1B[2J\x9B"
         "2J",
         "U+001B[2J<9B>2J"},
        {"a\tb\0\x7F"sv, "aU+0009bU+0000U+007F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(visible_ascii_text(c.text), c.shown) << c.shown;
    }
}

}  // namespace
}  // namespace kadrix::platform
