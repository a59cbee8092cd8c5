// PC colours to terminal colours, the looks of the cells, and the fallbacks
// for terminals with 8 colours or none.
#include "platform/terminal/private/cell_look.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace kadrix::platform {
namespace {

TEST(CellLook, MapsThePcPaletteToTerminalColours) {
    // PC: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 white;
    // terminal (ANSI): 0 black 1 red 2 green 3 yellow 4 blue 5 magenta 6 cyan 7 white.
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) {
        EXPECT_EQ(terminal_colour(static_cast<Colour>(pc)), expected[pc]) << "PC colour " << pc;
    }
}

TEST(CellLook, GivesEachOfThe256CombinationsItsOwnColours) {
    std::set<std::pair<int, int>> looks;
    for (int fg = 0; fg < 16; ++fg) {
        for (int bg = 0; bg < 16; ++bg) {
            const CellLook look = look_of(colours(fg, bg), ColourDepth::sixteen);
            EXPECT_FALSE(look.bold || look.reverse);
            EXPECT_EQ(look.fg, terminal_colour(static_cast<Colour>(fg)));
            EXPECT_EQ(look.bg, terminal_colour(static_cast<Colour>(bg)));
            looks.insert({look.fg, look.bg});
        }
    }
    EXPECT_EQ(looks.size(), 256u);
}

struct LookCase {
    const char* name;
    int fg;
    int bg;
    ColourDepth depth;
    CellLook expected;
};

TEST(CellLook, FallsBackReadably) {
    // Terminal colours: 0 black, 1 red, 3 brown (yellow), 4 blue, 7 white.
    const LookCase cases[] = {
        // 8 colours: the base colours, bright foreground bold
        {"yellow on blue", 14, 1, ColourDepth::eight, {3, 4, true, false}},
        {"red on white", 4, 7, ColourDepth::eight, {1, 7, false, false}},
        {"black on bright white", 0, 15, ColourDepth::eight, {0, 7, false, false}},
        {"bright white on red", 15, 4, ColourDepth::eight, {7, 1, true, false}},
        // dark grey, which bold black would draw dim or not at all: light grey,
        // and bold black where the background is light grey itself
        {"dark grey on black", 8, 0, ColourDepth::eight, {7, 0, false, false}},
        {"dark grey on blue", 8, 1, ColourDepth::eight, {7, 4, false, false}},
        {"dark grey on white", 8, 7, ColourDepth::eight, {0, 7, true, false}},
        {"dark grey on bright white", 8, 15, ColourDepth::eight, {0, 7, true, false}},
        {"light blue on black", 9, 0, ColourDepth::eight, {4, 0, true, false}},
        // none: the terminal's colours, reverse where the background is the
        // lighter, bold for bright ink
        {"black on bright white", 0, 15, ColourDepth::none, {-1, -1, true, true}},
        {"black on white", 0, 7, ColourDepth::none, {-1, -1, false, true}},
        {"bright white on red", 15, 4, ColourDepth::none, {-1, -1, true, false}},
        {"white on blue", 7, 1, ColourDepth::none, {-1, -1, false, false}},
        {"blue on white", 1, 7, ColourDepth::none, {-1, -1, false, true}},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CellLook got = look_of(colours(c.fg, c.bg), c.depth);
        EXPECT_EQ(got.fg, c.expected.fg);
        EXPECT_EQ(got.bg, c.expected.bg);
        EXPECT_EQ(got.bold, c.expected.bold);
        EXPECT_EQ(got.reverse, c.expected.reverse);
    }
}

TEST(CellLook, TheDepthIsTheTerminalsColoursWhereItCanSetThem) {
    EXPECT_EQ(colour_depth(256, true), ColourDepth::sixteen);
    EXPECT_EQ(colour_depth(16, true), ColourDepth::sixteen);
    EXPECT_EQ(colour_depth(8, true), ColourDepth::eight);
    EXPECT_EQ(colour_depth(88, false), ColourDepth::none);
    EXPECT_EQ(colour_depth(0, true), ColourDepth::none);
}

// NO_COLOR, as no-color.org has it: set to anything but the empty text.
TEST(CellLook, NoColorSetAndNotEmptyAsksForNone) {
    EXPECT_TRUE(colour_wanted(nullptr));
    EXPECT_TRUE(colour_wanted(""));
    EXPECT_FALSE(colour_wanted("1"));
    EXPECT_FALSE(colour_wanted("0"));
    EXPECT_FALSE(colour_wanted("yes please"));
}

}  // namespace
}  // namespace kadrix::platform
