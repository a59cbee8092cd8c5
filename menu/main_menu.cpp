// The main menu's steps. The items are a table for the menu bar; the keys
// beyond the arrows and Enter are a second table.
#include "menu/main_menu.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "menu/location_numbers.h"
#include "platform/failure.h"
#include "ui/screen_rect.h"

namespace kadrix::menu {

namespace {

using platform::Key;
using platform::Position;
using ui::no_move;
namespace keys = platform::keys;

// What Enter on an item does: start the label program of that name, or with
// no name leave the system.
using MainMenuItem = ui::MenuBarItem<std::string_view>;
constexpr std::string_view leaves_system{};

// Text, place, program, then the items Up, Down, Left and Right lead to.
// Item texts are exactly 25 characters; there is no wrap-around.
constexpr std::array<MainMenuItem, 4> menu_items = {{
    {"  2 X 2 SLIDES (35mm)    ", {16, 7}, "350", no_move, 3, no_move, 2},
    {" PRINTS & FLATS          ", {16, 49}, "100", no_move, 4, 1, no_move},
    // Up is an extra key here: item 1 with the whole menu drawn again.
    {"  2 1/4 X 2 1/4 SLIDES   ", {19, 7}, "220", no_move, no_move, no_move, 4},
    {" EXIT KADRIX             ", {19, 49}, leaves_system, 2, no_move, 3, no_move},
}};

// The keys that leave the menu for another step, on one item or on every one.
constexpr int every_item = 0;
struct ExtraKey {
    Key key;
    int item;
    KadrixStep next;
};
constexpr std::array<ExtraKey, 3> extra_keys = {{
    {keys::up, 3, KadrixStep::menu_draw},  // the whole menu again, the bar on item 1
    {keys::home, every_item, KadrixStep::drive_prompt},
    {keys::end, every_item, KadrixStep::maintenance},
}};

std::optional<KadrixStep> extra_step(Key key, int item) {
    for (const ExtraKey& extra : extra_keys) {
        if (extra.key == key && (extra.item == every_item || extra.item == item)) {
            return extra.next;
        }
    }
    return std::nullopt;
}

constexpr Position drive_spec_at{21, 36};
constexpr Position directory_at{21, 39};
constexpr platform::Colours drive_line_colours = platform::colours(0, 15);
constexpr int notice_row = 25;
constexpr ui::ScreenRect starting_program_box{"350A", {{14, 49}, {17, 80}}, {11, 25}};
constexpr ui::ScreenRect leaving_system_box{"005", {{17, 1}, {24, 33}}, {11, 25}};
constexpr int leaving_pause_s = 3;

std::string program_not_started_notice(std::string_view program) {
    return " PROGRAM " + std::string(program) + " CANNOT BE STARTED - CHOOSE ANOTHER ITEM";
}

}  // namespace

std::vector<std::string_view> main_menu_programs() {
    std::vector<std::string_view> programs;
    for (const MainMenuItem& item : menu_items) {
        if (item.action != leaves_system) {
            programs.push_back(item.action);
        }
    }
    return programs;
}

KadrixStep MainMenu::draw() {
    platform::Console& console = m_pc.console;
    console.locate(1, 1);
    console.clear_screen();
    ui::send_screen(console, "KADRIX");
    return KadrixStep::menu_drive_line;
}

KadrixStep MainMenu::drive_line() {
    platform::Console& console = m_pc.console;
    m_state.drive_spec = m_state.hand_over.dataDrive + ":";
    console.set_colours(drive_line_colours);
    console.locate(drive_spec_at.row, drive_spec_at.col);
    console.print(m_state.drive_spec);
    console.locate(directory_at.row, directory_at.col);
    console.print(m_state.hand_over.dataDirectory);
    m_bar.put_bar(menu_items[0].text, menu_items[0].at);
    show_bottom_notice();
    return KadrixStep::menu_keys;
}

// A notice left for the next menu (a program that would not start, a setting
// that could not be saved) stands on row 25 until the menu is drawn again.
void MainMenu::show_bottom_notice() {
    if (m_state.bottom_notice.empty()) {
        return;
    }
    platform::Console& console = m_pc.console;
    console.set_colours(14, 0);
    console.locate(notice_row, 1);
    std::string line = std::exchange(m_state.bottom_notice, {});
    line.resize(platform::screen_cols, ' ');
    console.print(line);
    console.set_colours(kadrix_menu_colours.item);
}

// The bar stands on item 1, put there by the drive line.
KadrixStep MainMenu::keys() {
    std::optional<KadrixStep> next;
    const MainMenuItem& chosen = m_bar.choose(menu_items, 1, [&next](Key key, int item) {
        next = extra_step(key, item);
        return next.has_value();
    });
    if (next == KadrixStep::maintenance) {
        m_state.maintenance_caller = MaintenanceCaller::menu;
    }
    if (next) {
        return *next;
    }
    if (chosen.action == leaves_system) {
        return KadrixStep::leave_system;
    }
    return start_label_program(chosen.action);
}

KadrixStep MainMenu::start_label_program(std::string_view program) {
    ui::send(m_pc.console, starting_program_box);
    if (m_pc.programs.start(program, m_state.hand_over) == platform::StartResult::started) {
        return KadrixStep::ended_switched;
    }
    // The program is not there: say so on the bottom row of a fresh menu.
    m_state.bottom_notice = program_not_started_notice(program);
    return KadrixStep::menu_draw;
}

KadrixStep MainMenu::leave_system() {
    platform::Console& console = m_pc.console;
    ui::send(console, leaving_system_box);
    try {
        m_pc.drives.change_directory(m_state.drive_spec + "\\", location::leave_root);
    } catch (const platform::Failure&) {
        // The drive went away: there is nothing left to tidy on it.
    }
    m_pc.clock.pause_s(leaving_pause_s);
    console.clear_screen();
    return KadrixStep::ended_shell;
}

}  // namespace kadrix::menu
