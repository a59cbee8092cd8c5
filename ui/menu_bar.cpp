// Printing the bar on and off an item, and the arrow keys' neighbours.
#include "ui/menu_bar.h"

namespace kadrix::ui {

// Ends in the item colours, as choose() promises its callers, so later printing does not take on
// the bar's colours.
void MenuBar::put_bar(std::string_view text, platform::Position at) {
    platform::Console& console = m_pc.console;
    console.set_colours(m_colours.bar);
    console.locate(at.row, at.col);
    console.print(text);
    console.set_colours(m_colours.item);
}

// Prints the same text over the same cells, so nothing around the item needs drawing again.
void MenuBar::take_bar(std::string_view text, platform::Position at) {
    platform::Console& console = m_pc.console;
    console.set_colours(m_colours.item);
    console.locate(at.row, at.col);
    console.print(text);
}

// The numbers are passed on unchecked; choose() ignores those outside the table, no_move among
// them.
int MenuBar::neighbour(platform::Key key, int up, int down, int left, int right) {
    namespace keys = platform::keys;
    if (key == keys::up)
        return up;
    if (key == keys::down)
        return down;
    if (key == keys::left)
        return left;
    if (key == keys::right)
        return right;
    return no_move;
}

}  // namespace kadrix::ui
