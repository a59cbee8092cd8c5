// KADRIX's directory maintenance: the listing of the data drive's current
// directory, make, erase and change directory with their name entry and help
// panel, the directory error trap, and leaving through the save dialog.
#include <algorithm>

#include "labels/common/field_editor.h"
#include "labels/common/numeric_print.h"
#include "menu/main_menu_program.h"
#include "menu/maintenance_actions.h"
#include "platform/files/listing_layout.h"
#include "screen/command.h"

namespace kadrix::menu {

namespace {

using platform::Failure;
using platform::Key;
namespace keys = platform::keys;
using screen::copy_rect;
using screen::show_screen;

constexpr int loc_directory = 400;  // + the operation code
constexpr int listing_columns = 72;
constexpr int trap_tone_hz = 37;
constexpr int trap_tone_ticks = 50;
constexpr int action_count = static_cast<int>(maintenance_actions.size());

const MaintenanceAction& action_at(int index) {
    return maintenance_actions[static_cast<std::size_t>(index)];
}

const DirectoryTrapRow& trap_row(int code) {
    for (const auto& row : directory_trap_rows) {
        if (row.code == code || row.display == TrapDisplay::fallback) {
            return row;
        }
    }
    return directory_trap_rows.back();
}

}  // namespace

MainMenuProgram::Step MainMenuProgram::maintenance() {
    platform::Console& console = m_pc.console;
    m_directory_trap = false;
    console.locate(1, 1);
    console.clear_screen();
    screen::send(console, show_screen("DIR01"));
    list_current_directory();
    screen::send(console, copy_rect("LOAD100", {{3, 73}, {18, 80}}, {3, 73}));
    m_action = 0;
    for (int i = 0; i < action_count; ++i) {
        highlight_action(i, i == 0);
    }
    return Step::maintenance_keys;
}

// The listing scrolls inside rows 3 to 18; a drive that cannot be listed
// leaves the window empty, and the actions show what went wrong.
void MainMenuProgram::list_current_directory() {
    platform::Console& console = m_pc.console;
    console.set_window(3, 18);
    console.clear_window();
    console.locate(3, 1);
    try {
        const auto entries = m_pc.drives.list(m_drive_spec + "*.*", platform::EntrySizes::skip, loc_directory);
        const auto free = m_pc.drives.free_bytes(m_drive_spec.empty() ? 'C' : m_drive_spec[0],
                                                 loc_directory);
        for (const auto& line : platform::listing_lines(entries, listing_columns, free)) {
            console.print_line(line);
        }
    } catch (const Failure&) {
    }
    console.lift_window();
}

void MainMenuProgram::highlight_action(int index, bool on) {
    platform::Console& console = m_pc.console;
    const MaintenanceAction& a = action_at(index);
    console.set_colours(on ? 0 : 15, on ? 15 : 0);
    console.locate(actions_row, a.col);
    console.print(a.text);
    console.set_colours(15, 0);
}

MainMenuProgram::Step MainMenuProgram::maintenance_keys() {
    while (true) {
        const Key key = m_pc.keyboard.read_key();
        int next = m_action;
        if (key == keys::right) {
            next = (m_action + 1) % action_count;
        } else if (key == keys::left) {
            next = (m_action + action_count - 1) % action_count;
        } else if (key == keys::enter) {
            return action_at(m_action).action == DirectoryAction::leave ? Step::leave_maintenance
                                                                         : Step::action_start;
        }
        if (next != m_action) {
            highlight_action(m_action, false);
            m_action = next;
            highlight_action(next, true);
        }
    }
}

MainMenuProgram::Step MainMenuProgram::action_start() {
    screen::send(m_pc.console, copy_rect("DIR02", action_at(m_action).strip, {19, 1}));
    return Step::action_entry;
}

MainMenuProgram::Step MainMenuProgram::action_entry() {
    platform::Console& console = m_pc.console;
    const MaintenanceAction& a = action_at(m_action);
    m_directory_trap = true;
    console.set_colours(4, 15);
    console.locate(21, 24);
    console.print(m_drive_spec);
    console.set_colours(15, 0);
    if (a.action == DirectoryAction::change) {
        m_remembered_name.clear();
    }
    labels::FieldEditor editor(m_pc);
    const labels::EditResult entry =
        editor.edit(21, 28, 25, labels::editor_settings::main_menu);
    switch (entry.exit) {
        case labels::ExitKey::esc:
            m_record.dataDirectory.clear();
            return Step::maintenance;
        case labels::ExitKey::end:
            return Step::maintenance;  // the action is abandoned; nothing changes
        case labels::ExitKey::alt_h:
            return Step::help_panel;
        default:
            break;
    }
    m_entered_text = entry.text;
    if (!m_entered_text.empty()) {
        m_remembered_name = m_entered_text;
    }
    const std::string path = m_drive_spec + "\\" + m_remembered_name;
    const int location = loc_directory + m_action + 1;
    try {
        switch (a.action) {
            case DirectoryAction::make: m_pc.drives.make_directory(path, location); break;
            case DirectoryAction::erase: m_pc.drives.remove_directory(path, location); break;
            case DirectoryAction::change:
                m_pc.drives.change_directory(path, location);
                m_record.dataDirectory = m_remembered_name;
                break;
            case DirectoryAction::leave: break;
        }
    } catch (const Failure& failure) {
        return directory_trap(failure);
    }
    m_remembered_name.clear();
    return Step::maintenance;
}

MainMenuProgram::Step MainMenuProgram::help_panel() {
    platform::Console& console = m_pc.console;
    console.locate(21, 28);
    console.print(".");
    screen::send(console, screen::save_buffer());
    screen::send(console, copy_rect("005", {{1, 52}, {19, 80}}, {1, 45}));
    wait_for(27);
    m_remembered_name.clear();
    screen::send(console, screen::restore_buffer());
    screen::send(console, copy_rect("DIR02", action_at(m_action).strip, {19, 1}));
    return Step::action_entry;
}

MainMenuProgram::Step MainMenuProgram::directory_trap(const Failure& failure) {
    platform::Console& console = m_pc.console;
    const int code = platform::number(failure.code());
    console.set_colours(14, 0);
    m_pc.speaker.tone(trap_tone_hz, trap_tone_ticks);
    console.locate(2, 5);
    const DirectoryTrapRow& row = trap_row(code);
    switch (row.display) {
        case TrapDisplay::cant_continue:
            console.clear_screen();
            console.locate(18, 20);
            break;
        case TrapDisplay::message: {
            console.clear_screen();
            screen::send(console, show_screen("DIR01"));
            console.locate(18, 20);
            break;
        }
        case TrapDisplay::fallback:
            console.locate(18, 20);
            break;
    }
    std::string text(row.text);
    if (code == 53) {
        text = m_drive_spec + m_record.dataDirectory + text;
    } else if (code == 71) {
        text = m_drive_spec + text;
    } else if (row.display == TrapDisplay::fallback) {
        text = "ERROR " + labels::numeric_print(code) + " IN LINE" +
               labels::numeric_print(failure.location());
    }
    console.print(text);
    if (row.line_end) {
        console.line_end();
    }
    switch (row.next) {
        case TrapContinue::failure_box:
            screen::send(console, copy_rect("DIR02", action_at(m_action).failure, {10, 25}));
            m_remembered_name.clear();
            m_pc.clock.pause_s(3);
            return Step::maintenance;
        case TrapContinue::drive_problem:
            return drive_problem_prompt();
        case TrapContinue::maintenance:
            m_pc.clock.pause_s(3);
            return Step::maintenance;
    }
    return Step::maintenance;
}

// The drive needs the operator's hands: any key ends KADRIX.
MainMenuProgram::Step MainMenuProgram::drive_problem_prompt() {
    platform::Console& console = m_pc.console;
    screen::send(console, copy_rect("DIR02", {{19, 61}, {23, 80}}, {10, 25}));
    console.locate(18, 10);
    console.print_line("CORRECT DRIVE PROBLEM - RETURN TO PROCEED.");
    m_pc.keyboard.read_key();
    return Step::ended_shell;
}

MainMenuProgram::Step MainMenuProgram::leave_maintenance() {
    m_directory_trap = false;
    save_dialog();
    return after_maintenance();
}

}  // namespace kadrix::menu
