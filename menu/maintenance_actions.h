// The directory maintenance's actions: the action bar on row 21, the prompt
// strip and the failure box of each operation, and what the directory error
// trap shows for a failure code.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/failure.h"
#include "ui/failure_table.h"
#include "ui/menu_bar.h"
#include "ui/screen_rect.h"

namespace kadrix::menu {

enum class DirectoryAction { make, erase, change, leave };

using ui::no_move;

// Text, place, action, then the items Up, Down, Left and Right lead to:
// Left and Right move along the bar and wrap round at its ends, Up and Down
// are ignored.
inline constexpr std::array<ui::MenuBarItem<DirectoryAction>, 4> action_bar = {{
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
    ui::ScreenRect prompt_strip;
    ui::ScreenRect failure_box;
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

// How the directory error trap shows a failure code and where it goes on. The
// message is the failure table's, the name in front of 53 the data
// directory; a code without a row takes the fallback over the screen as it
// is, then a pause and the directory maintenance.
enum class TrapContinue { failure_box, drive_problem };

struct DirectoryTrapRow {
    platform::FailureCode code;
    ui::TrapDisplay display;  // cleared or over_screen (DIR01)
    TrapContinue next;
};

inline constexpr auto directory_trap_rows = [] {
    using enum platform::FailureCode;
    using D = ui::TrapDisplay;
    using C = TrapContinue;
    // clang-format off
    return std::array<DirectoryTrapRow, 13>{{
        {cant_continue,   D::cleared,     C::failure_box},
        {bad_file_number, D::over_screen, C::failure_box},
        {file_not_found,  D::over_screen, C::failure_box},
        {bad_file_mode,   D::over_screen, C::failure_box},
        {io_error,        D::over_screen, C::failure_box},
        {already_exists,  D::over_screen, C::failure_box},
        {input_past_end,  D::over_screen, C::failure_box},
        {bad_file_name,   D::over_screen, C::failure_box},
        {write_protected, D::over_screen, C::drive_problem},
        {media_error,     D::over_screen, C::drive_problem},
        {access_error,    D::over_screen, C::failure_box},
        {path_not_found,  D::over_screen, C::failure_box},
        {not_ready,       D::over_screen, C::drive_problem},
    }};
    // clang-format on
}();

static_assert(std::all_of(directory_trap_rows.begin(), directory_trap_rows.end(),
                          [](const DirectoryTrapRow& row) {
                              return ui::has_message(row.code) &&
                                     row.display != ui::TrapDisplay::printer_notice;
                          }),
              "every row of the directory trap shows a message of the failure table");

}  // namespace kadrix::menu
