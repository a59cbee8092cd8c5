// PC colours to curses colour pairs, and the fallbacks for poorer terminals.
#include "platform/terminal/private/cell_look.h"

#include <curses.h>

#include <array>

namespace kadrix::platform {

namespace {

// Curses numbers of the PC's colours 0 to 7 (black, blue, green, cyan, red,
// magenta, brown, white).
constexpr std::array<int, 8> curses_base = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// What the bright colours 8 to 15 are drawn with where only 8 colours are:
// their base colour in bold, which most such terminals (the Linux console
// among them) draw bright. Dark grey is the exception: bold black is drawn
// dim grey on the Linux console and black on many other terminals, so hint
// texts in dark grey on black could hardly be read; it stands in as white
// (light grey), below the bright white of bold white. A stand-in that would
// match the cell's background takes the base colour in bold instead.
struct StandIn {
    int base;  // the PC colour 0 to 7
    bool bold;
};
constexpr std::array<StandIn, 8> eight_colour_stand_ins = {{
    {7, false},  // dark grey: white
    {1, true},   // light blue: bold blue
    {2, true},   // light green: bold green
    {3, true},   // light cyan: bold cyan
    {4, true},   // light red: bold red
    {5, true},   // light magenta: bold magenta
    {6, true},   // yellow: bold brown
    {7, true},   // bright white: bold white
}};

// Perceived brightness of the PC's palette (0.299 R + 0.587 G + 0.114 B, in
// thousandths of full scale), for the monochrome choice of reverse video.
constexpr std::array<int, 16> luminance = {0,   76,  391, 467, 199, 275, 395, 667,
                                           333, 409, 725, 801, 533, 609, 924, 1000};

int pair_count(ColourDepth depth) {
    return depth == ColourDepth::sixteen ? 256 : 64;
}

// The PC colours of colour pair `pair`.
Colours colours_of_pair(int pair, ColourDepth depth) {
    const int base = depth == ColourDepth::sixteen ? 16 : 8;
    return colours(pair / base, pair % base);
}

ColourDepth supported_depth() {
    if (COLORS >= 16 && COLOR_PAIRS >= 256) {
        return ColourDepth::sixteen;
    }
    if (COLORS >= 8 && COLOR_PAIRS >= 64) {
        return ColourDepth::eight;
    }
    return ColourDepth::none;
}

}  // namespace

int curses_colour(Colour c) {
    const int n = number(c);
    return curses_base[static_cast<std::size_t>(n & 7)] + (n & 8);
}

CellLook look_of(Colours c, ColourDepth depth) {
    const int fg = number(c.fg);
    const int bg = number(c.bg);
    switch (depth) {
        case ColourDepth::sixteen:
            return CellLook{fg * 16 + bg, false, false};
        case ColourDepth::eight: {
            StandIn ink{fg, false};
            if (fg >= 8) {
                ink = eight_colour_stand_ins[static_cast<std::size_t>(fg - 8)];
                if (ink.base == (bg & 7)) {
                    ink = StandIn{fg & 7, true};
                }
            }
            return CellLook{ink.base * 8 + (bg & 7), ink.bold, false};
        }
        case ColourDepth::none:
            break;
    }
    const auto lum = [](int n) { return luminance[static_cast<std::size_t>(n)]; };
    const bool reverse = lum(bg) > lum(fg);
    const int ink = reverse ? bg : fg;
    return CellLook{0, ink >= 8, reverse};
}

bool colour_wanted(const char* no_color) {
    return no_color == nullptr || *no_color == '\0';
}

ColourDepth start_colour_pairs() {
    if (!has_colors() || start_color() == ERR) {
        return ColourDepth::none;
    }
    const ColourDepth depth = supported_depth();
    if (depth == ColourDepth::none) {
        return depth;
    }
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    for (int pair = 1; pair < pair_count(depth); ++pair) {
        const Colours c = colours_of_pair(pair, depth);
        const int fg =
            depth == ColourDepth::sixteen ? curses_colour(c.fg) : curses_colour(c.fg) & 7;
        const int bg =
            depth == ColourDepth::sixteen ? curses_colour(c.bg) : curses_colour(c.bg) & 7;
        init_extended_pair(pair, fg, bg);
    }
    return depth;
}

}  // namespace kadrix::platform
