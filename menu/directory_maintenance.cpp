// The directory maintenance's steps. Every action, done or failed, ends by
// drawing the screen afresh, so the listing always shows the directory
// current at that moment.
#include "menu/directory_maintenance.h"

#include <string>

#include "menu/kadrix_io.h"
#include "menu/location_numbers.h"
#include "menu/maintenance_actions.h"
#include "platform/failure.h"
#include "platform/files/dos_path.h"
#include "platform/files/listing_layout.h"
#include "screen/command.h"
#include "ui/field_editor.h"
#include "ui/screen_rect.h"

namespace kadrix::menu {

namespace {

using platform::Position;

constexpr int listing_top_row = 3;
constexpr int listing_bottom_row = 18;
constexpr int listing_columns = 72;
// Clearing and scrolling the listing's rows take the right-hand border away.
constexpr ui::ScreenRect listing_border{"LOAD100", {{3, 73}, {18, 80}}, {3, 73}};
constexpr ui::ScreenRect help_panel_box{"005", {{1, 52}, {19, 80}}, {1, 45}};
constexpr Position drive_spec_at{21, 24};
constexpr platform::Colours drive_spec_colours = platform::colours(4, 15);
constexpr Position name_at{21, 28};
constexpr int name_width = 25;

}  // namespace

KadrixStep DirectoryMaintenance::draw() {
    platform::Console& console = m_pc.console;
    m_state.directory_trap = false;
    console.locate(1, 1);
    console.clear_screen();
    ui::send_screen(console, "DIR01");
    list_current_directory();
    ui::send(console, listing_border);
    m_bar.draw(action_bar, 1);
    return KadrixStep::maintenance_keys;
}

// The listing scrolls inside its rows; a drive that cannot be listed leaves
// the window empty, and the actions show what went wrong.
void DirectoryMaintenance::list_current_directory() {
    platform::Console& console = m_pc.console;
    const std::string& drive_spec = m_state.drive_spec;
    console.set_window(listing_top_row, listing_bottom_row);
    console.clear_window();
    console.locate(listing_top_row, 1);
    try {
        const auto entries =
            m_pc.drives.list(drive_spec + "*.*", platform::EntrySizes::skip, location::directory);
        const auto free =
            m_pc.drives.free_bytes(drive_spec.empty() ? 'C' : drive_spec[0], location::directory);
        for (const auto& line : platform::listing_lines(entries, listing_columns, free)) {
            console.print_line(line);
        }
    } catch (const platform::Failure&) {
    }
    console.lift_window();
}

// The bar stands on MAKE DIRECTORY, put there by draw().
KadrixStep DirectoryMaintenance::keys() {
    const DirectoryAction chosen = m_bar.choose(action_bar, 1).action;
    if (chosen == DirectoryAction::leave) {
        return KadrixStep::leave_maintenance;
    }
    m_state.operation = chosen;
    return KadrixStep::action_start;
}

void DirectoryMaintenance::send_prompt_strip() {
    ui::send(m_pc.console, operation_of(m_state.operation).prompt_strip);
}

KadrixStep DirectoryMaintenance::action_start() {
    send_prompt_strip();
    return KadrixStep::action_entry;
}

KadrixStep DirectoryMaintenance::action_entry() {
    platform::Console& console = m_pc.console;
    m_state.directory_trap = true;
    console.set_colours(drive_spec_colours);
    console.locate(drive_spec_at.row, drive_spec_at.col);
    console.print(m_state.drive_spec);
    console.set_colours(kadrix_menu_colours.item);
    if (m_state.operation == DirectoryAction::change) {
        m_state.remembered_name.clear();
    }
    ui::FieldEditor editor(m_pc);
    const ui::EditResult entry =
        editor.edit(name_at.row, name_at.col, name_width, ui::editor_settings::main_menu);
    switch (entry.exit) {
        case ui::ExitKey::esc:
            m_state.hand_over.dataDirectory.clear();
            return KadrixStep::maintenance;
        case ui::ExitKey::end:
            return KadrixStep::maintenance;  // the action is abandoned; nothing changes
        case ui::ExitKey::alt_h:
            return KadrixStep::help_panel;
        default:
            break;
    }
    m_state.entered_text = entry.text;
    if (!m_state.entered_text.empty()) {
        m_state.remembered_name = m_state.entered_text;
    }
    run_operation(m_state.operation);
    m_state.remembered_name.clear();
    return KadrixStep::maintenance;
}

// Under the directory error trap: a failure leaves through it.
void DirectoryMaintenance::run_operation(DirectoryAction action) {
    const std::string path = m_state.drive_spec + "\\" + m_state.remembered_name;
    const int at = location::directory + operation_of(action).code;
    platform::Drives& drives = m_pc.drives;
    switch (action) {
        case DirectoryAction::make:
            drives.make_directory(path, at);
            break;
        case DirectoryAction::erase:
            erase_directory(path, at);
            break;
        case DirectoryAction::change:
            drives.change_directory(path, at);
            m_state.hand_over.dataDirectory = m_state.remembered_name;
            break;
        case DirectoryAction::leave:
            break;
    }
}

// The drive's current directory cannot be removed. An empty entry straight
// after CONFIG.DRV was read names the configured data directory, which the
// start made current: the root is made current first and dataDirectory
// emptied, as a change with an empty entry does. A removal that fails puts
// the directory back as current, so a failed erase changes nothing.
void DirectoryMaintenance::erase_directory(const std::string& path, int at) {
    platform::Drives& drives = m_pc.drives;
    if (!m_state.entered_text.empty() || !is_current_directory(path)) {
        drives.remove_directory(path, at);
        return;
    }
    drives.change_directory(m_state.drive_spec + "\\", at);
    try {
        drives.remove_directory(path, at);
    } catch (const platform::Failure&) {
        try {
            drives.change_directory(path, at);
        } catch (const platform::Failure&) {
        }
        throw;
    }
    m_state.hand_over.dataDirectory.clear();
}

// Whether `path` names the current directory of its drive (not the root).
bool DirectoryMaintenance::is_current_directory(const std::string& path) const {
    const platform::Drives& drives = m_pc.drives;
    const auto named =
        platform::resolve_dos_path(path, platform::PathUse::directory, drives.current_drive(), {});
    return named && !named->names.empty() &&
           named->below_root() == drives.current_directory(named->drive);
}

// The panel over the screen, Esc, and the screen as it was with the prompt
// strip again: the action starts over with an empty entry.
KadrixStep DirectoryMaintenance::help_panel() {
    platform::Console& console = m_pc.console;
    console.locate(name_at.row, name_at.col);
    console.print(".");
    screen::send(console, screen::save_buffer());
    ui::send(console, help_panel_box);
    wait_for(m_pc.keyboard, platform::keys::esc);
    m_state.remembered_name.clear();
    screen::send(console, screen::restore_buffer());
    send_prompt_strip();
    return KadrixStep::action_entry;
}

KadrixStep DirectoryMaintenance::leave() {
    m_state.directory_trap = false;
    m_config.save_dialog();
    return KadrixStep::after_maintenance;
}

}  // namespace kadrix::menu
