// Everything KADRIX keeps while it runs, shared by its places (start-up, the
// main menu, the drive prompt, the directory maintenance): the hand-over
// record, what CONFIG.DRV holds beside it, and what one place leaves for
// another. None of it but the hand-over record outlives the run.
#pragma once

#include <string>

#include "menu/maintenance_actions.h"
#include "platform/programs/hand_over.h"

namespace kadrix::menu {

// Who opened the directory maintenance, which decides its tidy-up on return.
enum class MaintenanceCaller { menu, drive_prompt, directory_failure };

struct KadrixState {
    platform::HandOverRecord hand_over;
    // The DOS directory CONFIG.DRV lives in: the one current on the current
    // drive at the cold start ("C:\"). Fixed, so a save never lands in the
    // data directory, where the next cold start would not look.
    std::string config_directory;
    std::string drive_spec;  // dataDrive and ":"
    // CONFIG.DRV's two middle items, written back as the file holds them.
    std::string spare1;
    std::string spare2;
    // A directory name kept between maintenance actions: dataDirectory when
    // CONFIG.DRV is read, every non-empty entry; emptied after each action
    // and when the help panel is left.
    std::string remembered_name;
    std::string saved_directory;   // dataDirectory when the drive prompt opened
    std::string entered_text;      // the last name entry that ended with Enter
    std::string bottom_notice;     // shown on row 25 of the next menu drawn
    bool directory_saved = false;  // the last save dialog was answered Y
    MaintenanceCaller maintenance_caller = MaintenanceCaller::menu;
    // The action under way in the maintenance, and whether the directory
    // error trap is in force: from its name entry until the maintenance
    // screen is drawn again or left.
    DirectoryAction operation = DirectoryAction::make;
    bool directory_trap = false;
};

}  // namespace kadrix::menu
