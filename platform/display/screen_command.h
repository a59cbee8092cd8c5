// A screen command as the display service reads it: the five forms, parsed
// from the text a program sent, or nothing when the text is not one of them.
#pragma once

#include "platform/private/host_side.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/cell_grid.h"

namespace kadrix::platform {

// "~X:L=LIB/": make LIB the library in force.
struct LoadLibrary {
    std::string library;
    friend bool operator==(const LoadLibrary&, const LoadLibrary&) = default;
};

// "~X:S=SCREEN/": draw the whole screen.
struct ShowScreen {
    std::string screen;
    friend bool operator==(const ShowScreen&, const ShowScreen&) = default;
};

// "~X:S=SCREEN,(r1,c1),(r2,c2),(r3,c3)/": copy the cells from `top_left` to
// `bottom_right` of SCREEN so that `top_left` lands on `destination`.
struct CopyRectangle {
    std::string screen;
    Position top_left;
    Position bottom_right;
    Position destination;
    int rows() const { return bottom_right.row - top_left.row + 1; }
    int cols() const { return bottom_right.col - top_left.col + 1; }
    friend bool operator==(const CopyRectangle&, const CopyRectangle&) = default;
};

// "~X:B=#1/": save the whole screen in buffer 1.
struct SaveBuffer {
    friend bool operator==(const SaveBuffer&, const SaveBuffer&) = default;
};

// "~X:S=#1/": put buffer 1 back on the screen.
struct RestoreBuffer {
    friend bool operator==(const RestoreBuffer&, const RestoreBuffer&) = default;
};

using ScreenCommand =
    std::variant<LoadLibrary, ShowScreen, CopyRectangle, SaveBuffer, RestoreBuffer>;

// Rows and columns a rectangle may use, at its source and its destination.
inline constexpr int rectangle_last_row = 24;
inline constexpr int rectangle_last_col = screen_cols;

// A library or screen name: one or more upper-case letters and digits.
bool is_screen_name(std::string_view name);

// Parses one command. The text must be the whole command, all upper case and
// without blanks, optionally followed by one line end (CR LF or LF). Numbers
// are plain decimal (leading zeros allowed). A rectangle is taken only if
// r1 <= r2, c1 <= c2 and both it and its destination lie within rows 1 to 24
// and columns 1 to 80. Anything else gives nothing. Never throws except
// std::bad_alloc.
std::optional<ScreenCommand> parse_screen_command(std::string_view text);

}  // namespace kadrix::platform
