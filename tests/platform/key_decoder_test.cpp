// Tables of terminal input and the PC keys the decoder makes of it, with the
// Esc timeout edges driven by explicit times.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kadrix::platform {

void PrintTo(const Key& key, std::ostream* os) {
    *os << (key.is_extended() ? "0," : "") << int(key.is_extended() ? key.scan : key.code);
}

namespace {

using Keys = std::vector<Key>;

constexpr std::int64_t timeout = KeyDecoder::esc_timeout_ms;

Key ch(unsigned char c) {
    return Key::character(c);
}
Key ext(int scan) {
    return Key::extended(static_cast<std::uint8_t>(scan));
}

Keys drain(KeyDecoder& d) {
    Keys out;
    while (d.has_key()) {
        out.push_back(d.pop_key());
    }
    return out;
}

void feed(KeyDecoder& d, const std::string& bytes, std::int64_t now_ms) {
    for (char c : bytes) {
        d.feed(static_cast<std::uint8_t>(c), now_ms);
    }
}

// All bytes in one read at time 0, then whatever the timeout settles.
Keys decode(const std::string& bytes) {
    KeyDecoder d;
    feed(d, bytes, 0);
    d.tick(timeout);
    return drain(d);
}

std::string escape(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += (b >= 0x20 && b < 0x7F) ? std::string(1, c) : "\\x" + std::to_string(b);
    }
    return out;
}

struct SequenceCase {
    std::string bytes;
    Key key;
};

const std::vector<SequenceCase>& sequences() {
    static const std::vector<SequenceCase> cases = {
        // xterm, normal cursor mode
        {"\033[A", keys::up},
        {"\033[B", keys::down},
        {"\033[C", keys::right},
        {"\033[D", keys::left},
        {"\033[H", keys::home},
        {"\033[F", keys::end},
        // application cursor mode (xterm, tmux, screen) and SS3 function keys
        {"\033OA", keys::up},
        {"\033OB", keys::down},
        {"\033OC", keys::right},
        {"\033OD", keys::left},
        {"\033OH", keys::home},
        {"\033OF", keys::end},
        {"\033OP", keys::f(1)},
        {"\033OQ", keys::f(2)},
        {"\033OR", keys::f(3)},
        {"\033OS", keys::f(4)},
        // numbered keys: xterm, Linux console, tmux, screen (1 and 4), rxvt (7 and 8)
        {"\033[1~", keys::home},
        {"\033[2~", keys::ins},
        {"\033[3~", keys::del},
        {"\033[4~", keys::end},
        {"\033[5~", keys::page_up},
        {"\033[6~", keys::page_down},
        {"\033[7~", keys::home},
        {"\033[8~", keys::end},
        {"\033[11~", keys::f(1)},
        {"\033[12~", keys::f(2)},
        {"\033[13~", keys::f(3)},
        {"\033[14~", keys::f(4)},
        {"\033[15~", keys::f(5)},
        {"\033[17~", keys::f(6)},
        {"\033[18~", keys::f(7)},
        {"\033[19~", keys::f(8)},
        {"\033[20~", keys::f(9)},
        {"\033[21~", keys::f(10)},
        {"\033[23~", ext(133)},
        {"\033[24~", ext(134)},
        // Linux console F1 to F5
        {"\033[[A", keys::f(1)},
        {"\033[[B", keys::f(2)},
        {"\033[[C", keys::f(3)},
        {"\033[[D", keys::f(4)},
        {"\033[[E", keys::f(5)},
        // Shift+Tab
        {"\033[Z", ext(15)},
        // modifiers (Shift, Alt, Ctrl) give the base key
        {"\033[1;5A", keys::up},
        {"\033[1;2D", keys::left},
        {"\033[1;3H", keys::home},
        {"\033[1;5F", keys::end},
        {"\033[3;5~", keys::del},
        {"\033[5;2~", keys::page_up},
        {"\033[1;2P", keys::f(1)},
        {"\033[1;5S", keys::f(4)},
        {"\033[15;3~", keys::f(5)},
        {"\033[24;6~", ext(134)},
        {"\033O2P", keys::f(1)},
        {"\033O5A", keys::up},
        // rxvt's modified keys
        {"\033[a", keys::up},
        {"\033Od", keys::left},
        {"\033[2$", keys::ins},
        {"\033[3^", keys::del},
        {"\033[8@", keys::end},
        // keypad in application mode
        {"\033OM", keys::enter},
        {"\033Ok", ch('+')},
        {"\033Om", ch('-')},
        {"\033Oo", ch('/')},
        {"\033Op", ch('0')},
        {"\033Oy", ch('9')},
    };
    return cases;
}

TEST(KeyDecoder, EachSequenceGivesItsKeyAndEndsWhereItShould) {
    for (const auto& c : sequences()) {
        KeyDecoder d;
        feed(d, c.bytes + "x", 0);
        EXPECT_EQ(drain(d), (Keys{c.key, ch('x')})) << escape(c.bytes);
        EXPECT_FALSE(d.deadline_ms().has_value()) << escape(c.bytes);
    }
}

TEST(KeyDecoder, SequencesSplitByteByByteJustInsideTheTimeout) {
    for (const auto& c : sequences()) {
        KeyDecoder d;
        std::int64_t t = 1000;
        for (std::size_t i = 0; i < c.bytes.size(); ++i, t += timeout - 1) {
            d.tick(t);
            EXPECT_FALSE(d.has_key()) << escape(c.bytes) << " after " << i << " bytes";
            d.feed(static_cast<std::uint8_t>(c.bytes[i]), t);
        }
        EXPECT_EQ(drain(d), Keys{c.key}) << escape(c.bytes);
    }
}

TEST(KeyDecoder, PlainBytes) {
    const struct {
        std::string bytes;
        Key key;
    } cases[] = {
        {"a", ch('a')},
        {"Z", ch('Z')},
        {" ", keys::space},
        {"~", ch('~')},
        {"0", ch('0')},
        {"\r", keys::enter},
        {"\t", keys::tab},
        {"\b", keys::backspace},
        {"\x7f", keys::backspace},       // both Backspace conventions
        {"\n", ch(10)},                  // Ctrl+J; raw-mode Enter is CR
        {std::string(1, '\0'), ext(3)},  // Ctrl+@ / Ctrl+Space
        {"\x1c", ch(28)},
        {"\x1f", ch(31)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.bytes), Keys{c.key}) << escape(c.bytes);
    }
}

TEST(KeyDecoder, CtrlLettersPassThrough) {
    for (int b = 1; b <= 26; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        EXPECT_EQ(decode(std::string(1, static_cast<char>(byte))), Keys{ch(byte)}) << b;
    }
}

TEST(KeyDecoder, AltWithEveryLetterInEitherCaseAndTheTopRow) {
    const struct {
        std::string keys;
        int first_scan;
    } rows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}, {"1234567890-=", 120}};
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.keys.size(); ++i) {
            const Key expected = ext(row.first_scan + static_cast<int>(i));
            const char c = row.keys[i];
            EXPECT_EQ(decode(std::string("\033") + c), Keys{expected}) << c;
            const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (upper != c && upper != 'O') {  // ESC O waits for an SS3 final
                EXPECT_EQ(decode(std::string("\033") + upper), Keys{expected}) << upper;
            }
        }
    }
    EXPECT_EQ(decode("\033h"), Keys{keys::alt_h});
    EXPECT_EQ(decode("\033O"), Keys{ext(24)});  // Alt+Shift+O, settled by the timeout
}

TEST(KeyDecoder, EscIsTheEscKeyOnlyAfterTheTimeout) {
    KeyDecoder d;
    d.feed(27, 1000);
    d.tick(1000 + timeout - 1);
    EXPECT_FALSE(d.has_key());
    EXPECT_EQ(d.deadline_ms(), 1000 + timeout);
    d.tick(1000 + timeout);
    EXPECT_EQ(drain(d), Keys{keys::esc});
    EXPECT_FALSE(d.deadline_ms().has_value());
}

TEST(KeyDecoder, EscThenHIsAltHJustInsideTheTimeoutAndTwoKeysAtIt) {
    const struct {
        std::int64_t gap_ms;
        bool tick_first;  // the caller ticks at the deadline, or only feeds the late byte
        Keys keys;
    } cases[] = {
        {0, false, {keys::alt_h}},
        {timeout - 1, true, {keys::alt_h}},
        {timeout, true, {keys::esc, ch('h')}},
        {timeout, false, {keys::esc, ch('h')}},
        {10 * timeout, false, {keys::esc, ch('h')}},
    };
    for (const auto& c : cases) {
        KeyDecoder d;
        d.feed(27, 500);
        if (c.tick_first) {
            d.tick(500 + c.gap_ms);
        }
        d.feed('h', 500 + c.gap_ms);
        EXPECT_EQ(drain(d), c.keys) << c.gap_ms << (c.tick_first ? " ticked" : "");
    }
}

TEST(KeyDecoder, TheTimeoutCountsFromTheLatestByte) {
    KeyDecoder d;
    d.feed(27, 0);
    d.feed('[', 40);
    d.feed('1', 80);
    d.tick(129);
    EXPECT_FALSE(d.has_key());
    d.feed('~', 129);
    EXPECT_EQ(drain(d), Keys{keys::home});
}

TEST(KeyDecoder, WhatAnUnfinishedInputGivesAtTheTimeout) {
    const struct {
        std::string bytes;
        Keys keys;
    } cases[] = {
        {"\033", {keys::esc}}, {"\033O", {ext(24)}},  // Alt+O
        {"\033[", {}},                                // Alt+[ has no PC code
        {"\033[1;", {}},       {"\033[[", {}},       {"\033O1;", {}},
        {"\033[M!", {}},  // a mouse report cut short
        {"\xc3", {}},          {"\xf0\x9f\x98", {}}, {"a\033", {ch('a'), keys::esc}},
    };
    for (const auto& c : cases) {
        KeyDecoder d;
        feed(d, c.bytes, 0);
        d.tick(timeout);
        EXPECT_FALSE(d.deadline_ms().has_value()) << escape(c.bytes);
        d.feed('x', timeout + 10);
        Keys expected = c.keys;
        expected.push_back(ch('x'));
        EXPECT_EQ(drain(d), expected) << escape(c.bytes);
    }
}

TEST(KeyDecoder, EscEscIsAnEscKeyAndANewEsc) {
    const struct {
        std::string bytes;
        Keys keys;
    } cases[] = {
        {"\033\033", {keys::esc, keys::esc}},
        {"\033\033\033", {keys::esc, keys::esc, keys::esc}},
        {"\033\033[A", {keys::esc, keys::up}},
        {"\033\033h", {keys::esc, keys::alt_h}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.keys) << escape(c.bytes);
    }

    KeyDecoder d;  // a held Esc key repeats faster than the timeout
    constexpr std::int64_t repeat_ms = 33;
    std::int64_t t = 0;
    for (int i = 0; i < 5; ++i, t += repeat_ms) {
        d.feed(27, t);
    }
    d.tick(t - repeat_ms + timeout);
    EXPECT_EQ(drain(d), Keys(5, keys::esc));
}

TEST(KeyDecoder, SequencesWithoutAPcKeyAreConsumedWhole) {
    const std::string cases[] = {
        // reports and marks a terminal may send
        "\033[200~",
        "\033[201~",  // bracketed paste
        "\033[I",
        "\033[O",  // focus in and out
        "\033[<0;10;5M",
        "\033[<0;10;5m",  // mouse, SGR form
        "\033[M !!",
        "\033[M\xff\x80\x1b",  // mouse, oldest form: three raw bytes
        "\033[32;10;5M",       // mouse, urxvt form
        "\033[12;40R",         // cursor position
        "\033[?1;2c",
        "\033[?1;2$y",  // device attributes, mode report
        // keys the PC has no code for
        "\033[25~",
        "\033[99~",
        "\033[~",
        "\033[0~",
        "\033[E",
        "\033[G",
        "\033OE",
        "\033Oz",
        "\033[[Z",
        "\033[[1",
        // Alt combinations the PC has no code for
        "\033!",
        "\033\r",
        "\033\t",
        "\033\x7f",
        "\033 ",
        "\033\xc3\xa9",  // Alt+e acute: the stray continuation byte goes too
        // longer than any real sequence
        "\033[" + std::string(200, '1') + "~",
        "\033[" + std::string(100, ';') + "A",
        "\033O" + std::string(100, '5') + "P",
    };
    for (const auto& bytes : cases) {
        EXPECT_EQ(decode(bytes + "x"), Keys{ch('x')}) << escape(bytes);
    }
}

TEST(KeyDecoder, AByteThatBreaksASequenceIsDecodedOnItsOwn) {
    const struct {
        std::string bytes;
        Keys keys;
    } cases[] = {
        {"\033[1\033[A", {keys::up}},
        {"\033[1\r", {keys::enter}},
        {"\033[\x7f", {keys::backspace}},
        {"\033[[\r", {keys::enter}},
        {"\033O\r", {ext(24), keys::enter}},  // Alt+O, then Enter
        {"\033O\033OP", {ext(24), keys::f(1)}},
        {"\033[2\xc3\xa9", {ch(130)}},
        {"\xc3\033[A", {keys::up}},
        {"\xc3x", {ch('x')}},
        {"\xe2\x82"
         "A",
         {ch('A')}},
        {"\xc3\x28", {ch('(')}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.keys) << escape(c.bytes);
    }
}

TEST(KeyDecoder, Utf8CharactersArriveAsTheirCp437Byte) {
    const struct {
        std::string text;
        std::uint8_t byte;
    } cases[] = {
        {"é", 130}, {"½", 171}, {"Ç", 128}, {"ü", 129}, {"£", 156},      {"ß", 225},
        {"α", 224}, {"π", 227}, {"═", 205}, {"▌", 221}, {"\u00a0", 255},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.text), Keys{ch(c.byte)}) << c.text;

        KeyDecoder d;  // split across reads
        std::int64_t t = 0;
        for (char b : c.text) {
            d.feed(static_cast<std::uint8_t>(b), t += timeout - 1);
        }
        EXPECT_EQ(drain(d), Keys{ch(c.byte)}) << c.text;
    }
    EXPECT_EQ(decode("é½x"), (Keys{ch(130), ch(171), ch('x')}));
}

TEST(KeyDecoder, ACharacterThePcCannotHoldIsAKeyOfItsOwn) {
    const struct {
        std::string text;
        Keys keys;
    } cases[] = {
        // not in code page 437
        {"€", {keys::foreign_character}},
        {"ř", {keys::foreign_character}},
        {"😀", {keys::foreign_character}},
        {"\u2603", {keys::foreign_character}},
        {"\xc2\x80", {keys::foreign_character}},  // a C1 control
        // glyphs of CP437 bytes below 32 and 127, which would read as control keys
        {"☺", {keys::foreign_character}},       // 1
        {"•", {keys::foreign_character}},       // 7
        {"\u25d8", {keys::foreign_character}},  // 8, Backspace
        {"♪", {keys::foreign_character}},       // 13, Enter
        {"←", {keys::foreign_character}},       // 27, Esc
        {"⌂", {keys::foreign_character}},       // 127
        // what only changes the character before it belongs to that key
        {"❤\ufe0f", {keys::foreign_character}},                            // variation selector
        {"👍\U0001f3fd", {keys::foreign_character}},                        // skin tone
        {"👨\u200d👩", {keys::foreign_character, keys::foreign_character}},  // joiner
        {"\ufe0f", {}},
        // a combining accent is a character of its own
        {"e\u0301", {ch('e'), keys::foreign_character}},
        // a euro sign and a stray continuation byte
        {"\xe2\x82\xac\xac", {keys::foreign_character}},
    };
    for (const auto& c : cases) {
        Keys expected = c.keys;
        expected.push_back(ch('x'));
        EXPECT_EQ(decode(c.text + "x"), expected) << escape(c.text);
    }
}

// A terminal in a locale that is not UTF-8 sends one byte a character: ISO
// 8859-1 has a character at every byte (its own code point), "C" at none.
HighByteCharacters latin1() {
    HighByteCharacters set{};
    for (std::size_t i = 0; i < set.size(); ++i) {
        set[i] = static_cast<char32_t>(0x80 + i);
    }
    return set;
}

TEST(KeyDecoder, OneByteACharacterWhereTheLocaleIsNotUtf8) {
    const struct {
        const char* locale;
        HighByteCharacters set;
        std::string bytes;
        Keys keys;
    } cases[] = {
        // the set's character, as its CP437 byte
        {"latin1", latin1(), "\xe9", {ch(130)}},                  // é
        {"latin1", latin1(), "\xdc", {ch(154)}},                  // Ü
        {"latin1", latin1(), "\xbd", {ch(171)}},                  // ½
        {"latin1", latin1(), "\xa0", {ch(255)}},                  // no-break space
        {"latin1", latin1(), "\xa4", {keys::foreign_character}},  // ¤, not in CP437
        {"latin1", latin1(), "\x9b", {keys::foreign_character}},  // a C1 control
        // what would be UTF-8 is two characters of the set here: Ã and ©
        {"latin1", latin1(), "\xc3\xa9", {keys::foreign_character, keys::foreign_character}},
        // ASCII: no byte above 127 is a character
        {"C", {}, "\xe9", {keys::foreign_character}},
        {"C", {}, "\x80\xff", {keys::foreign_character, keys::foreign_character}},
        // keys and sequences as ever; a byte above 127 ends a sequence unfinished
        {"latin1", latin1(), "a\033[A\xe9", {ch('a'), keys::up, ch(130)}},
        {"latin1", latin1(), "\033[1\xe9", {ch(130)}},
        {"latin1", latin1(), "\033\xe9", {}},  // an Alt key the PC has no code for
        {"C", {}, "\033[5~\xff", {keys::page_up, keys::foreign_character}},
    };
    for (const auto& c : cases) {
        KeyDecoder d(c.set);
        feed(d, c.bytes + "x", 0);
        d.tick(timeout);
        Keys expected = c.keys;
        expected.push_back(ch('x'));
        EXPECT_EQ(drain(d), expected) << c.locale << " " << escape(c.bytes);
        EXPECT_EQ(d.pending_bytes(), "");
    }
}

TEST(KeyDecoder, MalformedUtf8IsDroppedAlone) {
    const std::string cases[] = {
        // stray continuation bytes, overlong forms, surrogates, beyond U+10FFFF
        "\x80",
        "\xbf",
        "\xc0\xaf",
        "\xc1\xbf",
        "\xe0\x80\xaf",
        "\xed\xa0\x80",
        "\xf0\x80\x80\x80",
        "\xf4\x90\x80\x80",
        "\xf5\x80\x80\x80",
        "\xfe",
        "\xff",
    };
    for (const auto& bytes : cases) {
        EXPECT_EQ(decode(bytes + "x"), Keys{ch('x')}) << escape(bytes);
    }
}

// A program switch carries the input in progress as bytes: a fresh decoder
// fed them goes on where the old one stopped, wherever the input was cut.
TEST(KeyDecoder, PendingBytesCarryAnInputInProgressToAFreshDecoder) {
    std::vector<std::string> inputs = {
        "\033\033[A",
        "\033\033",
        "é",
        "😀",
        "\033[M !!",
        "\033[" + std::string(100, ';') + "A",
        "\033O" + std::string(100, '5') + "P",
        "\033[" + std::string(200, '1') + "~",
        "\033[?1;2$y",
    };
    for (const auto& c : sequences()) inputs.push_back(c.bytes);
    for (const auto& input : inputs) {
        const Keys whole = decode(input + "x");
        for (std::size_t cut = 0; cut <= input.size(); ++cut) {
            KeyDecoder before;
            feed(before, input.substr(0, cut), 0);
            Keys keys = drain(before);
            const std::string carried = before.pending_bytes();
            EXPECT_LE(carried.size(), KeyDecoder::max_pending_bytes) << escape(input);
            KeyDecoder after;
            feed(after, carried + input.substr(cut) + "x", 1000);
            after.tick(1000 + timeout);
            const Keys rest = drain(after);
            keys.insert(keys.end(), rest.begin(), rest.end());
            EXPECT_EQ(keys, whole) << escape(input) << " cut after " << cut << " bytes";
        }
    }
    EXPECT_EQ(KeyDecoder().pending_bytes(), "");
}

TEST(KeyDecoder, KeysComeOutInTheOrderTyped) {
    EXPECT_EQ(
        decode("ab\033[Ac\033h\r\033OPé"),
        (Keys{ch('a'), ch('b'), keys::up, ch('c'), keys::alt_h, keys::enter, keys::f(1), ch(130)}));
}

TEST(KeyDecoder, DeadlineIsSetOnlyWhileAByteWaitsForMore) {
    KeyDecoder d;
    EXPECT_FALSE(d.deadline_ms().has_value());
    d.feed('a', 10);
    EXPECT_FALSE(d.deadline_ms().has_value());  // a queued key needs no tick
    d.feed(27, 100);
    EXPECT_EQ(d.deadline_ms(), 100 + timeout);
    d.feed('[', 130);
    EXPECT_EQ(d.deadline_ms(), 130 + timeout);
    d.feed('5', 170);
    d.tick(170 + timeout - 1);
    EXPECT_EQ(d.deadline_ms(), 170 + timeout);
    d.feed('~', 200);
    EXPECT_FALSE(d.deadline_ms().has_value());
    d.feed(0xE2, 300);
    EXPECT_EQ(d.deadline_ms(), 300 + timeout);
    d.tick(*d.deadline_ms());
    EXPECT_FALSE(d.deadline_ms().has_value());
    d.feed(27, 400);
    d.feed(27, 410);
    EXPECT_EQ(d.deadline_ms(), 410 + timeout);
    d.tick(*d.deadline_ms());
    EXPECT_EQ(drain(d), (Keys{ch('a'), keys::page_up, keys::esc, keys::esc}));
}

TEST(KeyDecoder, PopWithNoKeyIsAnError) {
    KeyDecoder d;
    d.feed(27, 0);
    EXPECT_THROW(d.pop_key(), std::logic_error);
}

// The yes/no answers take the letter in either case; an extended key is no
// letter, not even one whose scan code equals the letter's code.
TEST(Keys, ALetterIsEitherCaseAndNeverAnExtendedKey) {
    const struct {
        Key key;
        char upper;
        bool is;
    } cases[] = {
        {ch('Y'), 'Y', true},   {ch('y'), 'Y', true},      {ch('N'), 'Y', false},
        {ch('n'), 'N', true},   {ch('Y' + 1), 'Y', false}, {ch('y' - 1), 'Y', false},
        {ext('Y'), 'Y', false}, {ext('y'), 'Y', false},    {keys::enter, 'Y', false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keys::is_letter(c.key, c.upper), c.is)
            << int(c.key.code) << "," << int(c.key.scan) << " " << c.upper;
    }
}

}  // namespace
}  // namespace kadrix::platform
