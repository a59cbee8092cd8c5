// KADRIX's directory maintenance: the listing of the data drive's current
// directory, the action bar, make, erase and change directory with their
// name entry and help panel, and leaving through the save dialog.
#pragma once

#include <string>

#include "menu/configuration.h"
#include "menu/kadrix_state.h"
#include "menu/kadrix_step.h"
#include "menu/main_menu.h"
#include "platform/pc.h"
#include "ui/menu_bar.h"

namespace kadrix::menu {

class DirectoryMaintenance {
public:
    DirectoryMaintenance(platform::Pc& pc, KadrixState& state) : m_pc(pc), m_state(state) {}

    // Each step draws what it owns, reads the keys it needs and returns the
    // step to go on at. keys(), action_entry(), help_panel() and leave()
    // throw InputEnded.
    //
    // The screen afresh, the bar on MAKE DIRECTORY; lifts the directory
    // error trap.
    KadrixStep draw();
    KadrixStep keys();
    KadrixStep action_start();
    // Puts the directory error trap in force, then the name entry and the
    // operation, whose failure goes to the trap.
    KadrixStep action_entry();
    KadrixStep help_panel();
    // Lifts the trap, runs the save dialog, and goes to after_maintenance.
    KadrixStep leave();

private:
    void list_current_directory();
    void send_prompt_strip();
    void run_operation(DirectoryAction action);
    void erase_directory(const std::string& path, int at);
    bool is_current_directory(const std::string& path) const;

    platform::Pc& m_pc;
    KadrixState& m_state;
    Configuration m_config{m_pc, m_state};
    ui::MenuBar m_bar{m_pc, kadrix_menu_colours};
};

}  // namespace kadrix::menu
