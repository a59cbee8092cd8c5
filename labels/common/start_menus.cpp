// The start-up and menu steps. Menus come from the format table; the steps
// differ per menu, not per program.
#include "labels/common/start_menus.h"

#include "labels/common/data_files_line.h"
#include "labels/common/value_on_row.h"
#include "ui/screen_rect.h"

namespace kadrix::labels {

namespace {

using platform::colours;
using platform::Position;

constexpr Position suffix_at{16, 21};
constexpr ScreenRect suffix_prompt_box{"MISC", {{17, 1}, {24, 55}}, {10, 15}};
constexpr ScreenRect leaving_box{"350A", {{14, 49}, {17, 80}}, {10, 25}};
constexpr Position label_size_menu_line_at{1, 29};
constexpr Position menu_line_at{24, 29};
constexpr int notice_row = 25;

}  // namespace

void StartMenus::print_data_files_line(Position at, platform::Colours c) {
    platform::Console& console = m_pc.console;
    console.set_colours(c);
    console.locate(at.row, at.col);
    console.print(data_files_line(m_state.drive_spec, m_state.hand_over.dataDirectory));
}

void StartMenus::show_notice() {
    if (m_notice.empty()) {
        return;
    }
    platform::Console& console = m_pc.console;
    const platform::Colours before = console.current_colours();
    std::string line = m_notice;
    line.resize(platform::screen_cols, ' ');
    console.set_colours(14, 0);
    console.locate(notice_row, 1);
    console.print(line);
    console.set_colours(before);
    m_notice.clear();
}

// The first step of every label program: a clear screen in white on black
// and driveSpec; 220 and 100 then show their format screen for the suffix
// prompt, 350 goes to its label size menu. The PC's terminal has no
// function-key label line to switch off, so that part of the start is
// nothing here.
LabelStep StartMenus::start() {
    platform::Console& console = m_pc.console;
    console.set_colours(7, 0);
    console.clear_screen();
    m_state.drive_spec = m_state.hand_over.dataDrive + ":";
    if (!m_table.suffix_prompt_at_start) {
        return LabelStep::start_menu;
    }
    ui::send_screen(m_pc.console, format_screen_of(m_table, m_state.settings));
    return LabelStep::suffix_prompt;
}

LabelStep step_of(StartMenu menu) {
    switch (menu) {
        case StartMenu::label_size_menu:
            return LabelStep::label_size_menu;
        case StartMenu::print_option_menu:
            return LabelStep::print_option_menu;
        case StartMenu::entry_menu:
            return LabelStep::entry_menu;
    }
    return LabelStep::label_size_menu;
}

LabelStep StartMenus::start_menu() {
    return step_of(m_table.start_menu);
}

// 350's start menu: the label size screen with the data-files line in the
// menu's colours.
LabelStep StartMenus::label_size_menu() {
    ui::send_screen(m_pc.console, m_table.label_size_screen);
    print_data_files_line(label_size_menu_line_at, colours(15, 4));
    m_pc.console.set_colours(15, 0);
    show_notice();
    return menu_choice(m_menu_bar.run(m_table.label_size_menu));
}

// After a label size: that size's format screen on a clear screen, with the
// data-files line, for the suffix prompt.
LabelStep StartMenus::label_size_chosen() {
    platform::Console& console = m_pc.console;
    console.set_colours(15, 0);
    console.clear_screen();
    ui::send_screen(m_pc.console, format_screen_of(m_table, m_state.settings));
    print_data_files_line(menu_line_at, colours(15, 0));
    return LabelStep::suffix_prompt;
}

std::optional<LabelStep> StartMenus::edit_suffix() {
    platform::Console& console = m_pc.console;
    console.locate(suffix_at.row, suffix_at.col);
    console.print_line(value_on_row(m_state.hand_over.accessionSuffix, suffix_at.col));
    const ui::EditResult r = m_editor.edit(suffix_at.row, suffix_at.col, accession_suffix_width,
                                           ui::editor_settings::label_prompt);
    switch (r.exit) {
        case ui::ExitKey::enter:
            if (!r.text.empty()) {
                m_state.hand_over.accessionSuffix = r.text;
            }
            return std::nullopt;
        case ui::ExitKey::end:
            empty_record(m_state, m_table.end_empties_print_option);
            return LabelStep::start_menu;
        default:  // Esc: the prompts know no other command key
            return LabelStep::start_menu;
    }
}

// The suffix prompt, in the colours in force: (15, 0) in 350, set once a
// label size is chosen, and (7, 0) in 220 and 100, set at the start.
LabelStep StartMenus::suffix_prompt() {
    m_pc.clock.pause_s(1);
    ui::send(m_pc.console, suffix_prompt_box);
    if (auto out = edit_suffix()) {
        return *out;
    }
    return step_of(m_table.after_suffix_prompt);
}

// The print option menu: the format screen again, which also takes away the
// suffix prompt's box.
LabelStep StartMenus::print_option_menu() {
    ui::send_screen(m_pc.console, format_screen_of(m_table, m_state.settings));
    if (m_table.print_menu_shows_data_files_line) {
        print_data_files_line(menu_line_at, colours(15, 0));
    }
    show_notice();
    return menu_choice(m_menu_bar.run(m_table.print_option_menu));
}

// 100's start menu: its format screen on a clear screen.
LabelStep StartMenus::entry_menu() {
    m_pc.console.clear_screen();
    ui::send_screen(m_pc.console, format_screen_of(m_table, m_state.settings));
    print_data_files_line(menu_line_at, colours(15, 0));
    show_notice();
    return menu_choice(m_menu_bar.run(m_table.entry_menu));
}

LabelStep StartMenus::menu_choice(const MenuItem& item) {
    switch (item.action) {
        case MenuAction::label_size:
            m_state.settings.label_size = std::string(item.value);
            return LabelStep::label_size_chosen;
        case MenuAction::print_option:
            m_state.settings.print_option = std::string(item.value);
            // The record form's screen.
            ui::send_screen(m_pc.console, form_screen_of(m_table, m_state.settings));
            return LabelStep::form_entry;
        case MenuAction::line_width:
            m_state.settings.line_width = std::string(item.value);
            return LabelStep::height_menu;
        case MenuAction::height_choice:
            m_state.settings.height_choice = std::string(item.value);
            return LabelStep::size_confirmation;
        case MenuAction::new_label:
            return LabelStep::width_menu;
        case MenuAction::load:
            return LabelStep::load;
        case MenuAction::start_menu:
            return LabelStep::start_menu;
        case MenuAction::return_to_kadrix:
            return LabelStep::return_to_kadrix;
    }
    return LabelStep::start_menu;
}

LabelStep StartMenus::width_menu() {
    const SizeMenus& menus = *m_table.size_menus;
    return size_menu(menus.width_prompt_at, menus.width_prompt, menus.width_items);
}

LabelStep StartMenus::height_menu() {
    const SizeMenus& menus = *m_table.size_menus;
    return size_menu(menus.height_prompt_at, menus.height_prompt, menus.height_items);
}

// The prompt stays in the bar's colours; the bar then runs over the items.
LabelStep StartMenus::size_menu(platform::Position prompt_at, std::string_view prompt,
                                const MenuTable& items) {
    platform::Console& console = m_pc.console;
    console.locate(prompt_at.row, prompt_at.col);
    console.set_colours(label_menu_colours.bar);
    console.print_line(prompt);
    return menu_choice(m_menu_bar.run(items));
}

// No Esc here: only Y and N leave the question.
LabelStep StartMenus::size_confirmation() {
    ui::send(m_pc.console, m_table.size_menus->confirmation);
    while (true) {
        const platform::Key key = m_pc.keyboard.read_key();
        if (platform::keys::is_letter(key, 'Y')) {
            return LabelStep::form_entry;
        }
        if (platform::keys::is_letter(key, 'N')) {
            return LabelStep::start_menu;
        }
    }
}

// When KADRIX cannot be started the operator stays in the program, with
// everything typed so far, and is told so on the start menu.
LabelStep StartMenus::return_to_kadrix() {
    ui::send(m_pc.console, leaving_box);
    if (m_pc.programs.start("KADRIX", m_state.hand_over) == platform::StartResult::started) {
        return LabelStep::ended;
    }
    post_notice(" PROGRAM KADRIX CANNOT BE STARTED - CHOOSE ANOTHER ITEM");
    return LabelStep::start_menu;
}

// In the colours in force; the load leaves yellow on black.
LabelStep StartMenus::suffix_check() {
    m_pc.clock.pause_s(1);
    ui::send(m_pc.console, m_table.suffix_check_box);
    if (auto out = edit_suffix()) {
        return *out;
    }
    return LabelStep::after_load;
}

}  // namespace kadrix::labels
