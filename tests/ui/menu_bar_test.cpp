// The menu bar that every menu of the system runs on, over small tables of
// its own: the moves a table gives, wrap-around and acts_as_enter, the keys
// a menu takes beyond the arrows, and that only the items the bar visits
// are printed.
#include "ui/menu_bar.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "tests/support/scenario.h"

namespace kadrix::ui {
namespace {

using kadrix::testing::Script;
using kadrix::testing::typed;
using platform::colours;
using platform::Key;
namespace keys = platform::keys;

constexpr MenuColours look{colours(15, 4), colours(0, 15)};

// One row that wraps round at both ends; Down on item 1 chooses it.
constexpr std::array<MenuBarItem<int>, 4> row = {{
    {"ONE", {5, 1}, 1, no_move, acts_as_enter, 4, 2},
    {"TWO", {5, 11}, 2, no_move, no_move, 1, 3},
    {"THREE", {5, 21}, 3, no_move, no_move, 2, 4},
    {"FOUR", {5, 31}, 4, no_move, no_move, 3, 1},
}};

class MenuBarTest : public ::testing::Test, public kadrix::testing::Scenario {
protected:
    MenuBarTest() : Scenario("C") {}
    bool lit(int item) const {
        const auto& it = row[static_cast<std::size_t>(item - 1)];
        return vpc.console.grid().at(it.at.row, it.at.col).colours == look.bar;
    }
    std::string text_of(int item) const {
        const auto& it = row[static_cast<std::size_t>(item - 1)];
        return vpc.console.grid().text_at(it.at, static_cast<int>(it.text.size()));
    }

    MenuBar bar{pc(), look};
};

TEST_F(MenuBarTest, TheTableGivesTheMoves) {
    struct Case {
        const char* name;
        Script keys;
        int chosen;
    };
    const Case cases[] = {
        {"enter on the first", {keys::enter}, 1},
        {"right", {keys::right, keys::enter}, 2},
        {"left on the first wraps to the last", {keys::left, keys::enter}, 4},
        {"right on the last wraps to the first", {keys::left, keys::right, keys::enter}, 1},
        {"round the row", {keys::right, keys::right, keys::right, keys::right, keys::enter}, 1},
        {"acts_as_enter chooses where the bar is", {keys::down}, 1},
        {"no_move is ignored", {keys::right, keys::down, keys::up, keys::enter}, 2},
        {"keys without a move", typed("a") + Script{keys::home, keys::f(5), keys::enter}, 1},
    };
    for (const auto& c : cases) {
        kadrix::testing::Scenario fresh{"C"};
        fresh.type(c.keys);
        MenuBar fresh_bar{fresh.pc(), look};
        EXPECT_EQ(fresh_bar.run(row).action, c.chosen) << c.name;
        for (const auto& it : row) {
            const bool on = fresh.colours_at(it.at.row, it.at.col) == look.bar;
            EXPECT_EQ(on, it.action == c.chosen) << c.name << ", item " << it.action;
        }
        EXPECT_EQ(fresh.vpc.console.current_colours(), look.item) << c.name;
    }
}

TEST_F(MenuBarTest, OnlyTheItemsTheBarVisitsArePrinted) {
    type({keys::right, keys::enter});
    bar.run(row);
    EXPECT_EQ(text_of(1), "ONE");
    EXPECT_EQ(vpc.console.grid().at(5, 1).colours, look.item);
    EXPECT_EQ(text_of(2), "TWO");
    EXPECT_TRUE(lit(2));
    EXPECT_EQ(text_of(3), "     ");  // left to the artwork
    EXPECT_EQ(text_of(4), "    ");
}

TEST_F(MenuBarTest, ChooseStartsWhereTheBarStandsAndDrawShowsEveryItem) {
    type({keys::enter});
    EXPECT_EQ(bar.choose(row, 3).action, 3);
    EXPECT_EQ(text_of(3), "     ");  // the bar was put there before: nothing printed
    bar.draw(row, 2);
    for (int item = 1; item <= 4; ++item) {
        EXPECT_EQ(text_of(item), row[static_cast<std::size_t>(item - 1)].text);
        EXPECT_EQ(lit(item), item == 2) << item;
    }
}

TEST_F(MenuBarTest, ExtraKeysSeeEveryKeyFirstAndEndTheRunWhereTheBarIs) {
    std::vector<std::pair<Key, int>> seen;
    const ExtraKeys extra = [&seen](Key key, int item) {
        seen.emplace_back(key, item);
        return key == keys::home || (key == keys::left && item == 2);
    };
    type(Script{keys::right} + typed("x") + Script{keys::home});
    EXPECT_EQ(bar.run(row, extra).action, 2);
    EXPECT_TRUE(lit(2));
    const std::vector<std::pair<Key, int>> expected = {
        {keys::right, 1}, {Key::character('x'), 2}, {keys::home, 2}};
    EXPECT_EQ(seen, expected);

    // A key the menu takes is not a move: Left on item 2 stays there.
    type({keys::left});
    EXPECT_EQ(bar.choose(row, 2, extra).action, 2);
    EXPECT_TRUE(lit(2));
    EXPECT_FALSE(lit(1));
}

}  // namespace
}  // namespace kadrix::ui
