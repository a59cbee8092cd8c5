// How the PC's 16 colours are drawn with curses colour pairs, on terminals
// with 16 colours or more, with 8, or with none.
#pragma once

#include "platform/private/host_side.h"

#include "platform/colour.h"

namespace kadrix::platform {

enum class ColourDepth {
    sixteen,  // every pair of the 16 colours has its own colour pair
    eight,    // bright foregrounds drawn as stand-ins (mostly bold), bright
              // backgrounds as their base
    none,     // monochrome: reverse video where the background is the lighter
};

// The curses colour number of a PC colour: the two palettes order red and
// blue (and cyan and brown) the other way round. Bright colours are 8 to 15.
int curses_colour(Colour c);

// What one cell is drawn with. Pair 0 is black on black (set with
// assume_default_colors), so a terminal with exactly 256 pairs holds them all.
struct CellLook {
    int pair = 0;
    bool bold = false;
    bool reverse = false;
    friend bool operator==(const CellLook&, const CellLook&) = default;
};
CellLook look_of(Colours c, ColourDepth depth);

// Whether the screens are drawn in colour, given the value of NO_COLOR
// (nullptr when unset): any value but the empty one asks for none, and the
// monochrome look of ColourDepth::none is used.
bool colour_wanted(const char* no_color);

// Starts curses colours on the current screen, picks the depth the terminal
// supports and defines every pair look_of() uses.
ColourDepth start_colour_pairs();

}  // namespace kadrix::platform
