// Every place KADRIX goes on at. The program is a loop
// `step = run_step(step)`; a step does its screen work and returns the next
// one, so however often the menu or the maintenance is drawn, nothing
// recurses.
#pragma once

namespace kadrix::menu {

enum class KadrixStep {
    // Start-up.
    start,         // the KADRIX library and menu screen on a return from a program
    read_config,   // CONFIG.DRV, on a start that knows no drive yet
    notice,        // the opening notice, once per session
    notice_keys,   // Space, or H for HELP, at the notice
    after_notice,  // the drive prompt, or the probe and the change of a known drive

    // The main menu.
    menu_draw,        // the menu screen afresh, then its drive line
    menu_drive_line,  // driveSpec and dataDirectory, the bar on item 1
    menu_keys,
    leave_system,  // the exit item: the data drive's root, then the shell

    // The data drive and its directory.
    drive_prompt,
    drive_prompt_keys,
    probe_failure,      // the drive cannot be written: its box, Enter, the prompt again
    directory_failure,  // the data directory cannot be made current: the maintenance
    after_maintenance,  // the tidy-up of whoever opened the maintenance, then the menu

    // The directory maintenance.
    maintenance,  // the listing and the action bar, drawn afresh
    maintenance_keys,
    action_start,       // the prompt strip of the chosen action
    action_entry,       // under the directory error trap: the name, then the operation
    help_panel,         // Alt+H in the name entry
    leave_maintenance,  // the save dialog, then after_maintenance
    drive_problem,      // the directory error trap's wait for any key; then the shell

    ended_shell,     // back to the DOS prompt
    ended_switched,  // another program of the system was started
};

}  // namespace kadrix::menu
