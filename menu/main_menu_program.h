// The main menu program KADRIX: start-up with the opening notice and
// CONFIG.DRV, the main menu that starts the label programs, the data drive
// prompt with its probe, and the directory maintenance with its save dialog.
// The program is a loop over explicit steps; nothing recurses, however often
// the menu is drawn.
#pragma once

#include <string>

#include "menu/configuration.h"
#include "menu/directory_maintenance.h"
#include "menu/directory_trap.h"
#include "menu/drive_prompt.h"
#include "menu/kadrix_state.h"
#include "menu/kadrix_step.h"
#include "menu/main_menu.h"
#include "menu/start_up.h"
#include "platform/failure.h"
#include "platform/pc.h"
#include "platform/programs/hand_over.h"

namespace kadrix::menu {

class MainMenuProgram {
public:
    // `config_directory` is the DOS directory that CONFIG.DRV lives in: the
    // one that was current on the current drive at the cold start ("C:\").
    MainMenuProgram(platform::Pc& pc, platform::HandOverRecord record,
                    std::string config_directory);
    // Its places keep references to its state.
    MainMenuProgram(const MainMenuProgram&) = delete;
    MainMenuProgram& operator=(const MainMenuProgram&) = delete;

    // Runs until the program ends: to the shell, or by starting another
    // program of the system. Throws InputEnded when the keyboard ends.
    platform::ProgramEnd run();

    // The save dialog, run when the operator leaves the directory maintenance.
    void save_dialog() { m_config.save_dialog(); }

    const platform::HandOverRecord& record() const { return m_state.hand_over; }
    const std::string& remembered_name() const { return m_state.remembered_name; }

private:
    KadrixStep run_step(KadrixStep step);
    // A failed directory operation abandons its step; the directory error
    // trap, when in force, shows it and names where the program goes on.
    // Every other place catches its own failures, so one outside the trap
    // is a fault of the program and goes on up.
    KadrixStep error_trap(const platform::Failure& failure);

    platform::Pc& m_pc;
    KadrixState m_state;
    StartUp m_start{m_pc, m_state};
    MainMenu m_menu{m_pc, m_state};
    DrivePrompt m_drive{m_pc, m_state};
    DirectoryMaintenance m_maintenance{m_pc, m_state};
    DirectoryTrap m_trap{m_pc, m_state};
    Configuration m_config{m_pc, m_state};
};

}  // namespace kadrix::menu
