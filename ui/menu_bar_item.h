// What the menu bar needs of a menu's items, as plain data: each item's text,
// its place and, for each arrow key, the item that key leads to. A program
// keeps its menus in tables of its own item type; the bar reads only these
// members.
#pragma once

#include <concepts>
#include <ranges>
#include <string_view>

#include "platform/cell_grid.h"

namespace kadrix::ui {

// A neighbour number: an item of the same menu (1-based), or one of these.
inline constexpr int no_move = 0;         // the key is ignored
inline constexpr int acts_as_enter = -1;  // the key chooses the item, the bar stays

// An item the bar can stand on: its text at its place, and for each arrow key
// the item it leads to (numbered from 1), no_move or acts_as_enter.
template <class Item>
concept MenuBarItemLike = requires(const Item& item) {
    { item.text } -> std::convertible_to<std::string_view>;
    { item.at } -> std::convertible_to<platform::Position>;
    { item.up } -> std::convertible_to<int>;
    { item.down } -> std::convertible_to<int>;
    { item.left } -> std::convertible_to<int>;
    { item.right } -> std::convertible_to<int>;
};

// A table of such items, in their numbering order.
template <class Items>
concept MenuBarTable = std::ranges::random_access_range<const Items> &&
    MenuBarItemLike<std::ranges::range_value_t<const Items>>;

// An item whose Enter does `action`: the item type of menus that need nothing
// more. A menu whose items carry more has an item type of its own.
template <class Action>
struct MenuBarItem {
    std::string_view text;
    platform::Position at;
    Action action;
    int up = no_move;
    int down = no_move;
    int left = no_move;
    int right = no_move;
};

}  // namespace kadrix::ui
