// What a terminal that is not UTF-8 is sent for each CP437 byte, by the line
// drawing its terminfo entry gives it, and how a locale's name tells UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/private/terminal_charset.h"
#include "platform/terminal/private/terminal_glyphs.h"

namespace kadrix::platform {
namespace {

// The acsc of xterm, of vt100 (the VT100's set without the lantern), of tmux
// and screen (also a block and arrows), and of a terminal without line drawing.
constexpr const char* xterm_acsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
constexpr const char* tmux_acsc =
    "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
constexpr const char* vt100_acsc = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
constexpr const char* no_acsc = "";

TerminalGlyph piece(char letter) {
    return TerminalGlyph{static_cast<wchar_t>(letter), true};
}
TerminalGlyph ascii(char c) {
    return TerminalGlyph{static_cast<wchar_t>(c), false};
}

TEST(TerminalGlyphs, PiecesOfTheTerminalsLineDrawingSetElseAscii) {
    const struct {
        const char* acsc;
        std::uint8_t byte;
        TerminalGlyph glyph;
    } cases[] = {
        {xterm_acsc, 205, piece('q')},  // ═ as the single line
        {xterm_acsc, 186, piece('x')},  // ║
        {xterm_acsc, 201, piece('l')},  // ╔
        {xterm_acsc, 188, piece('j')},  // ╝
        {xterm_acsc, 193, piece('v')},  // ┴
        {xterm_acsc, 197, piece('n')},  // ┼
        {xterm_acsc, 176, piece('a')},  // ░, the checker board
        {xterm_acsc, 250, piece('~')},  // ·, the bullet
        {vt100_acsc, 242, piece('z')},  // ≥
        {vt100_acsc, 156, piece('}')},  // £
        // the block and arrows tmux claims, but passes on as letters to a
        // terminal without them: ASCII
        {tmux_acsc, 219, ascii('#')},  // █
        {tmux_acsc, 16, ascii('>')},   // ►
        {tmux_acsc, 25, ascii('v')},   // ↓
        {no_acsc, 205, ascii('=')},
        {no_acsc, 201, ascii('+')},
        {no_acsc, 179, ascii('|')},
        {no_acsc, 176, ascii('.')},
        // never a piece, whatever the terminal has
        {tmux_acsc, 'q', ascii('q')},
        {tmux_acsc, 130, ascii('e')},  // é
        {tmux_acsc, 223, ascii('~')},  // ▀
        {tmux_acsc, 1, ascii('?')},    // ☺
    };
    for (const auto& c : cases) {
        const TerminalGlyph got = terminal_glyphs(false, c.acsc)[c.byte];
        EXPECT_EQ(got, c.glyph) << int(c.byte) << " on \"" << c.acsc
                                << "\": " << static_cast<char>(got.ch)
                                << (got.line_drawing ? " (piece)" : "");
    }
}

TEST(TerminalGlyphs, NothingAbove127AndEveryPieceByItsLetter) {
    for (const char* acsc : {xterm_acsc, vt100_acsc, tmux_acsc, no_acsc}) {
        const TerminalGlyphs glyphs = terminal_glyphs(false, acsc);
        for (int b = 0; b < 256; ++b) {
            const TerminalGlyph& g = glyphs[static_cast<std::size_t>(b)];
            EXPECT_TRUE(g.ch >= 32 && g.ch <= 126) << b << " on \"" << acsc << "\"";
            const char letter =
                line_drawing_letter(cp437_to_ascii(static_cast<std::uint8_t>(b)).piece);
            if (g.line_drawing) {
                EXPECT_EQ(g.ch, static_cast<wchar_t>(letter)) << b;
            }
        }
    }
}

// A terminal whose line drawing is other characters than its letters (the
// PC consoles' entries give CP437's own) is sent those characters.
TEST(TerminalGlyphs, APieceIsTheCharacterTheTerminalDrawsItWith) {
    constexpr const char* ansi_acsc = "a\261j\331k\277l\332q\304x\263";
    const TerminalGlyphs glyphs = terminal_glyphs(false, ansi_acsc);
    const struct {
        std::uint8_t byte;
        wchar_t drawn;
    } cases[] = {{205, 0xc4}, {201, 0xda}, {188, 0xd9}, {186, 0xb3}, {176, 0xb1}};
    for (const auto& c : cases) {
        EXPECT_EQ(glyphs[c.byte], (TerminalGlyph{c.drawn, true})) << int(c.byte);
    }
    EXPECT_EQ(glyphs[197], ascii('+')) << "no cross in this set";
}

TEST(TerminalCharset, ALocaleNameNamesUtf8InAnySpelling) {
    const struct {
        const char* name;
        bool utf8;
    } cases[] = {
        {"en_US.UTF-8", true},
        {"C.UTF-8", true},
        {"C.utf8", true},
        {"de_DE.UTF8@euro", true},
        {"sr_RS.utf-8@latin", true},
        {"C", false},
        {"POSIX", false},
        {"", false},
        {"en_US", false},
        {"en_US.ISO-8859-1", false},
        {"ru_RU.KOI8-R", false},
        {"UTF-8", false},
        {"en_US.UTF-16", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names_utf8(c.name), c.utf8) << c.name;
    }
}

}  // namespace
}  // namespace kadrix::platform
