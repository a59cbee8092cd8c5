// Moving the menu bar by the neighbour numbers of the menu table.
#include "labels/common/menu_bar.h"

namespace kadrix::labels {

namespace {

// Gives the table's raw number for the key pressed and no_move for a key that is not an arrow. It
// does not judge the number: run() tells an item number from acts_as_enter.
int neighbour(const MenuItem& item, platform::Key key) {
    namespace keys = platform::keys;
    if (key == keys::up)
        return item.up;
    if (key == keys::down)
        return item.down;
    if (key == keys::left)
        return item.left;
    if (key == keys::right)
        return item.right;
    return no_move;
}

}  // namespace

void MenuBar::put_bar(const MenuItem& item) {
    platform::Console& console = m_pc.console;
    console.set_colours(bar_colours);
    console.locate(item.at.row, item.at.col);
    console.print(item.text);
    console.set_colours(item_colours);
}

void MenuBar::take_bar(const MenuItem& item) {
    platform::Console& console = m_pc.console;
    console.set_colours(item_colours);
    console.locate(item.at.row, item.at.col);
    console.print(item.text);
}

const MenuItem& MenuBar::run(MenuTable items) {
    std::size_t current = 0;
    put_bar(items[current]);
    while (true) {
        const platform::Key key = m_pc.keyboard.read_key();
        if (key == platform::keys::enter) {
            return items[current];
        }
        const int next = neighbour(items[current], key);
        // Settled before the range test below, so that the special value is not taken for the
        // number of an item.
        if (next == acts_as_enter) {
            return items[current];
        }
        // Neighbours count items from 1 and `current` counts from 0. In a menu of four items
        // neighbour 3 selects index 2, while 0, a negative number or 5 leaves the bar where it is.
        if (next > 0 && static_cast<std::size_t>(next) <= items.size()) {
            // The old item is reprinted while `current` still points at it; after the assignment
            // its position and text would be lost.
            take_bar(items[current]);
            current = static_cast<std::size_t>(next - 1);
            put_bar(items[current]);
        }
    }
}

}  // namespace kadrix::labels
