// The directory maintenance's actions: the action bar on row 21, the prompt
// strip and the failure box of each operation, and what the directory error
// trap shows for a failure code.
#pragma once

#include <array>
#include <string_view>

#include "labels/common/format_table.h"
#include "labels/common/menu_bar.h"

namespace kadrix::menu {

enum class DirectoryAction { make, erase, change, leave };

using labels::no_move;

// Text, place, action, then the items Up, Down, Left and Right lead to:
// Left and Right move along the bar and wrap round at its ends, Up and Down
// are ignored.
inline constexpr std::array<labels::MenuBarItem<DirectoryAction>, 4> action_bar = {{
    {"MAKE DIRECTORY", {21, 4}, DirectoryAction::make, no_move, no_move, 4, 2},
    {"ERASE DIRECTORY", {21, 21}, DirectoryAction::erase, no_move, no_move, 1, 3},
    {"CHANGE DIRECTORY", {21, 39}, DirectoryAction::change, no_move, no_move, 2, 4},
    {"RETURN MAIN MENU", {21, 58}, DirectoryAction::leave, no_move, no_move, 3, 1},
}};

// The three operations on a directory: the operation code, the prompt strip
// that Enter on the action sends and the failure box the trap shows.
struct DirectoryOperation {
    DirectoryAction action;
    int code;  // the operation's location numbers count from it
    labels::ScreenRect prompt_strip;
    labels::ScreenRect failure_box;
};

inline constexpr std::array<DirectoryOperation, 3> directory_operations = {{
    {DirectoryAction::make,
     1,
     {"DIR02", {{7, 1}, {12, 80}}, {19, 1}},
     {"DIR02", {{19, 21}, {23, 40}}, {10, 25}}},
    {DirectoryAction::erase,
     2,
     {"DIR02", {{13, 1}, {18, 80}}, {19, 1}},
     {"DIR02", {{19, 41}, {23, 60}}, {10, 25}}},
    {DirectoryAction::change,
     3,
     {"DIR02", {{1, 1}, {6, 80}}, {19, 1}},
     {"DIR02", {{19, 1}, {23, 20}}, {10, 25}}},
}};

// The operation of an action. Precondition: not DirectoryAction::leave.
constexpr const DirectoryOperation& operation_of(DirectoryAction action) {
    for (const DirectoryOperation& operation : directory_operations) {
        if (operation.action == action) {
            return operation;
        }
    }
    return directory_operations.front();
}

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
