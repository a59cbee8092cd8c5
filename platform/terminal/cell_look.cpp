// PC colours to terminal colours, and the fallbacks for poorer terminals.
#include "platform/terminal/private/cell_look.h"

#include <array>

namespace kadrix::platform {

namespace {

// Terminal numbers of the PC's colours 0 to 7 (black, blue, green, cyan, red,
// magenta, brown, white) in the ANSI order: black, red, green, yellow, blue,
// magenta, cyan, white.
constexpr std::array<int, 8> terminal_base = {0, 4, 2, 6, 1, 5, 3, 7};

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

int base_colour(int pc) {
    return terminal_base[static_cast<std::size_t>(pc & 7)];
}

CellLook eight_colour_look(int fg, int bg) {
    StandIn ink{fg, false};
    if (fg >= 8) {
        ink = eight_colour_stand_ins[static_cast<std::size_t>(fg - 8)];
        if (ink.base == (bg & 7)) {
            ink = StandIn{fg & 7, true};
        }
    }
    return CellLook{base_colour(ink.base), base_colour(bg), ink.bold, false};
}

CellLook monochrome_look(int fg, int bg) {
    const auto lum = [](int n) { return luminance[static_cast<std::size_t>(n)]; };
    const bool reverse = lum(bg) > lum(fg);
    const int ink = reverse ? bg : fg;
    return CellLook{-1, -1, ink >= 8, reverse};
}

}  // namespace

ColourDepth colour_depth(int colours, bool can_set_colours) {
    if (!can_set_colours || colours < 8) {
        return ColourDepth::none;
    }
    return colours >= 16 ? ColourDepth::sixteen : ColourDepth::eight;
}

int terminal_colour(Colour c) {
    const int n = number(c);
    return base_colour(n) + (n & 8);
}

CellLook look_of(Colours c, ColourDepth depth) {
    const int fg = number(c.fg);
    const int bg = number(c.bg);
    switch (depth) {
        case ColourDepth::sixteen:
            return CellLook{terminal_colour(c.fg), terminal_colour(c.bg), false, false};
        case ColourDepth::eight:
            return eight_colour_look(fg, bg);
        case ColourDepth::none:
            break;
    }
    return monochrome_look(fg, bg);
}

bool colour_wanted(const char* no_color) {
    return no_color == nullptr || *no_color == '\0';
}

}  // namespace kadrix::platform
