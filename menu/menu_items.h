// The main menu's four items in their two-by-two grid, with the moves of the
// menu bar. Item texts are exactly 25 characters.
#pragma once

#include <array>
#include <string_view>

namespace kadrix::menu {

enum class MenuAction { start_350, start_100, start_220, leave_system };

struct MenuItem {
    std::string_view text;
    int row;
    int col;
    MenuAction action;
    std::string_view program;  // the program Enter starts, empty for leaving
    // Neighbours by item number (1 to 4), 0 where the key is ignored.
    int up;
    int down;
    int left;
    int right;
};

inline constexpr std::array<MenuItem, 4> menu_items = {{
    {"  2 X 2 SLIDES (35mm)    ", 16, 7, MenuAction::start_350, "350", 0, 3, 0, 2},
    {" PRINTS & FLATS          ", 16, 49, MenuAction::start_100, "100", 0, 4, 1, 0},
    // Up on item 3 goes to item 1 with the whole menu drawn again.
    {"  2 1/4 X 2 1/4 SLIDES   ", 19, 7, MenuAction::start_220, "220", 1, 0, 0, 4},
    {" EXIT KADRIX             ", 19, 49, MenuAction::leave_system, "", 2, 0, 3, 0},
}};

inline const MenuItem& menu_item(int number) {
    return menu_items[static_cast<std::size_t>(number - 1)];
}

}  // namespace kadrix::menu
