// The directory maintenance's four actions on row 21, with the prompt strip
// each sends on Enter and the failure box the directory error trap shows.
#pragma once

#include <array>
#include <string_view>

#include "screen/rect.h"

namespace kadrix::menu {

enum class DirectoryAction { make, erase, change, leave };

struct MaintenanceAction {
    DirectoryAction action;
    std::string_view text;
    int col;                 // on row 21
    std::string_view code;   // the operation code, "" for leaving
    screen::Rect strip;      // of DIR02, shown at (19,1)
    screen::Rect failure;    // of DIR02, shown at (10,25)
};

inline constexpr int actions_row = 21;

inline constexpr std::array<MaintenanceAction, 4> maintenance_actions = {{
    {DirectoryAction::make, "MAKE DIRECTORY", 4, "1", {{7, 1}, {12, 80}}, {{19, 21}, {23, 40}}},
    {DirectoryAction::erase, "ERASE DIRECTORY", 21, "2", {{13, 1}, {18, 80}}, {{19, 41}, {23, 60}}},
    {DirectoryAction::change, "CHANGE DIRECTORY", 39, "3", {{1, 1}, {6, 80}}, {{19, 1}, {23, 20}}},
    {DirectoryAction::leave, "RETURN MAIN MENU", 58, "", {}, {}},
}};

// What the directory error trap shows for a failure code, and where it goes on.
enum class TrapDisplay { cant_continue, message, fallback };
enum class TrapContinue { failure_box, drive_problem, maintenance };

struct DirectoryTrapRow {
    int code;
    TrapDisplay display;
    std::string_view text;  // for code 53 and 71 the drive (and directory) come first
    bool line_end;
    TrapContinue next;
};

inline constexpr std::array<DirectoryTrapRow, 14> directory_trap_rows = {{
    {17, TrapDisplay::cant_continue, " CAN'T CONTINUE ", true, TrapContinue::failure_box},
    {52, TrapDisplay::message, " BAD FILE NUMBER ", false, TrapContinue::failure_box},
    {53, TrapDisplay::message, " FILE NOT FOUND ON DISK ", false, TrapContinue::failure_box},
    {54, TrapDisplay::message, " BAD FILE MODE ", false, TrapContinue::failure_box},
    {57, TrapDisplay::message, " FILE FORMATION ERROR", false, TrapContinue::failure_box},
    {58, TrapDisplay::message, "DIRECTORY ALREADY EXISTS", true, TrapContinue::failure_box},
    {62, TrapDisplay::message, " INPUT PAST END - FILE FORMATION ERROR", false,
     TrapContinue::failure_box},
    {64, TrapDisplay::message, " BAD FILE NAME", false, TrapContinue::failure_box},
    {70, TrapDisplay::message, " DISK WRITE PROTECTED", false, TrapContinue::drive_problem},
    {72, TrapDisplay::message, " BAD DISK", false, TrapContinue::drive_problem},
    {75, TrapDisplay::message, " PATH / FILE ACCESS ERROR ", false, TrapContinue::failure_box},
    {76, TrapDisplay::message, " PATH NOT FOUND ", false, TrapContinue::failure_box},
    {71, TrapDisplay::message, " DISK DRIVE NOT READY", false, TrapContinue::drive_problem},
    // Any other code: the fallback, over the screen as it is.
    {0, TrapDisplay::fallback, "", true, TrapContinue::maintenance},
}};

}  // namespace kadrix::menu
