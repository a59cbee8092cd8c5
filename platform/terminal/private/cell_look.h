// How the PC's 16 colours are drawn on terminals with 16 colours or more,
// with 8, or with none: the look of a cell, in the terminal's own colours.
#pragma once

#include "platform/private/host_side.h"

#include "platform/colour.h"

namespace kadrix::platform {

enum class ColourDepth {
    sixteen,  // every PC colour is a terminal colour of its own
    eight,    // bright foregrounds drawn as stand-ins (mostly bold), bright
              // backgrounds as their base
    none,     // monochrome: reverse video where the background is the lighter
};

// The depth of a terminal with `colours` colours (terminfo's colors), which
// can set them or not (setaf and setab, or setf and setb).
ColourDepth colour_depth(int colours, bool can_set_colours);

// The terminal colour of a PC colour, as terminfo's setaf numbers them (the
// ANSI order): the two palettes order red and blue (and cyan and brown) the
// other way round. Bright colours are 8 to 15.
int terminal_colour(Colour c);

// What one cell is drawn with: terminal colours (-1: the terminal's own),
// bold and reverse video.
struct CellLook {
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool reverse = false;
    friend bool operator==(const CellLook&, const CellLook&) = default;
};
CellLook look_of(Colours c, ColourDepth depth);

// Whether the screens are drawn in colour, given the value of NO_COLOR
// (nullptr when unset): any value but the empty one asks for none, and the
// monochrome look of ColourDepth::none is used.
bool colour_wanted(const char* no_color);

}  // namespace kadrix::platform
