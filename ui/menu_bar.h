// The menu bar of every menu of the system: fixed item texts over a library
// screen, the bar being the highlighted item's text printed in the menu's
// bar colours. A menu is a table of items, each with its text, its place and
// the item each arrow key leads to; only the item that gains or loses the bar
// is printed.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <ranges>
#include <string_view>

#include "platform/pc.h"
#include "ui/menu_bar_item.h"

namespace kadrix::ui {

// The colours of one menu: its items as the artwork shows them, and the bar.
struct MenuColours {
    platform::Colours item;
    platform::Colours bar = platform::colours(0, 15);
};

// The keys a menu takes beyond the arrows and Enter. It sees every key
// first, with the number of the item under the bar; true ends the run there,
// false leaves the key to the bar.
using ExtraKeys = std::function<bool(platform::Key key, int item)>;

class MenuBar {
public:
    MenuBar(platform::Pc& pc, MenuColours colours) : m_pc(pc), m_colours(colours) {}

    // Puts the bar on the first item, then choose() from there.
    template <MenuBarTable Items>
    const auto& run(const Items& items, const ExtraKeys& extra = {});

    // Reads keys with the bar on item `bar_on` until one ends the run: Enter,
    // an arrow key whose neighbour is acts_as_enter, or a key that `extra`
    // takes. An arrow key with a neighbour moves the bar; every other key is
    // ignored without a sound. Returns the item under the bar, which stays
    // on it. Leaves the item colours in force. Precondition: `bar_on` is an
    // item of `items`. Throws InputEnded.
    template <MenuBarTable Items>
    const auto& choose(const Items& items, int bar_on, const ExtraKeys& extra = {});

    // Prints every item, the bar on item `bar_on`: for a menu whose items
    // the artwork does not show.
    template <MenuBarTable Items>
    void draw(const Items& items, int bar_on);

    // The bar on an item: its text in the bar colours, then the item colours.
    void put_bar(std::string_view text, platform::Position at);
    // The bar off an item: its text again in the item colours.
    void take_bar(std::string_view text, platform::Position at);

    const MenuColours& colours() const { return m_colours; }

private:
    // The item an arrow key leads to, no_move for any other key.
    static int neighbour(platform::Key key, int up, int down, int left, int right);

    platform::Pc& m_pc;
    MenuColours m_colours;
};

template <MenuBarTable Items>
const auto& MenuBar::run(const Items& items, const ExtraKeys& extra) {
    const auto& first = *std::ranges::begin(items);
    put_bar(first.text, first.at);
    return choose(items, 1, extra);
}

template <MenuBarTable Items>
const auto& MenuBar::choose(const Items& items, int bar_on, const ExtraKeys& extra) {
    const auto count = static_cast<int>(std::ranges::size(items));
    const auto item = [&](int number) -> const auto& {
        return std::ranges::begin(items)[number - 1];
    };
    int current = bar_on;
    while (true) {
        const platform::Key key = m_pc.keyboard.read_key();
        if ((extra && extra(key, current)) || key == platform::keys::enter) {
            return item(current);
        }
        const auto& it = item(current);
        const int next = neighbour(key, it.up, it.down, it.left, it.right);
        if (next == acts_as_enter) {
            return it;
        }
        if (next > 0 && next <= count) {
            take_bar(it.text, it.at);
            current = next;
            put_bar(item(next).text, item(next).at);
        }
    }
}

template <MenuBarTable Items>
void MenuBar::draw(const Items& items, int bar_on) {
    int number = 1;
    for (const auto& it : items) {
        if (number++ == bar_on) {
            put_bar(it.text, it.at);
        } else {
            take_bar(it.text, it.at);
        }
    }
}

}  // namespace kadrix::ui
