// Library screens sent to the console, whole or a rectangle of one: the one
// way every program of the system puts its artwork and boxes on the screen.
#pragma once

#include <string_view>

#include "platform/cell_grid.h"
#include "platform/console.h"
#include "screen/rect.h"

namespace kadrix::ui {

// A rectangle of a library screen copied to a place: one screen command.
struct ScreenRect {
    std::string_view screen;
    screen::Rect source;
    platform::Position destination;
};

// Draws the whole of library screen `name`.
void send_screen(platform::Console& console, std::string_view name);

// Copies `rect` from its screen to its destination; no other cell changes.
void send(platform::Console& console, const ScreenRect& rect);

}  // namespace kadrix::ui
