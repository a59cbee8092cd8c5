// The main menu: the KADRIX screen with the data drive and directory in
// force, an item for each label program and one that leaves the system
// (a two-by-two grid: 350, 100, 220, the exit), Home for the drive prompt
// and End for the directory maintenance.
#pragma once

#include <string_view>
#include <vector>

#include "menu/kadrix_state.h"
#include "menu/kadrix_step.h"
#include "platform/pc.h"
#include "ui/menu_bar.h"

namespace kadrix::menu {

// The main menu and the maintenance's action bar: bright white on black,
// the bar black on bright white.
inline constexpr ui::MenuColours kadrix_menu_colours{platform::colours(15, 0),
                                                     platform::colours(0, 15)};

// The label programs the main menu's items start, in the items' order.
std::vector<std::string_view> main_menu_programs();

class MainMenu {
public:
    MainMenu(platform::Pc& pc, KadrixState& state) : m_pc(pc), m_state(state) {}

    // Each step draws what it owns, reads the keys it needs and returns the
    // step to go on at. keys() throws InputEnded.
    KadrixStep draw();
    KadrixStep drive_line();
    KadrixStep keys();
    KadrixStep leave_system();

private:
    KadrixStep start_label_program(std::string_view program);
    void show_bottom_notice();

    platform::Pc& m_pc;
    KadrixState& m_state;
    ui::MenuBar m_bar{m_pc, kadrix_menu_colours};
};

}  // namespace kadrix::menu
