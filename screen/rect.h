// A rectangle of screen cells, given by its top-left and bottom-right corners
// (both inclusive, 1-based).
#pragma once

#include "platform/cell_grid.h"

namespace kadrix::screen {

struct Rect {
    platform::Position top_left;
    platform::Position bottom_right;

    int rows() const { return bottom_right.row - top_left.row + 1; }
    int cols() const { return bottom_right.col - top_left.col + 1; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace kadrix::screen
