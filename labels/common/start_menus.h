// The label programs from their start to the record form: the first
// screens, the suffix prompt, the label size menu (350), the print option
// menu (350, 220), the entry menu with the width and height menus (100),
// the return to KADRIX, and the suffix check that follows a load.
#pragma once

#include <optional>
#include <string>

#include "labels/common/format_table.h"
#include "labels/common/label_state.h"
#include "labels/common/label_step.h"
#include "platform/pc.h"
#include "ui/field_editor.h"
#include "ui/menu_bar.h"

namespace kadrix::labels {

// The step that runs the given menu.
LabelStep step_of(StartMenu menu);

// Every menu of the label programs: bright white on red, the bar black on
// bright white.
inline constexpr ui::MenuColours label_menu_colours{platform::colours(15, 4),
                                                    platform::colours(0, 15)};

class StartMenus {
public:
    StartMenus(platform::Pc& pc, const FormatTable& table, LabelState& state)
        : m_pc(pc), m_table(table), m_state(state) {}

    // Each step draws what it owns, reads the keys it needs and returns the
    // step to go on at. All throw InputEnded when the keyboard ends.
    LabelStep start();
    LabelStep start_menu();
    LabelStep label_size_menu();
    LabelStep label_size_chosen();
    LabelStep suffix_prompt();
    LabelStep print_option_menu();
    LabelStep entry_menu();
    LabelStep width_menu();
    LabelStep height_menu();
    LabelStep size_confirmation();
    LabelStep return_to_kadrix();
    LabelStep suffix_check();

    // A one-line message shown on the bottom row once the start menu has
    // been drawn next.
    void post_notice(std::string text) { m_notice = std::move(text); }

private:
    LabelStep size_menu(platform::Position prompt_at, std::string_view prompt,
                        const MenuTable& items);
    // Draws the suffix at (16,21) and edits it; a non-empty text replaces
    // it. Returns the step for Esc and End, nothing for Enter.
    std::optional<LabelStep> edit_suffix();
    LabelStep menu_choice(const MenuItem& item);
    void print_data_files_line(platform::Position at, platform::Colours colours);
    void show_notice();

    platform::Pc& m_pc;
    const FormatTable& m_table;
    LabelState& m_state;
    ui::FieldEditor m_editor{m_pc};
    ui::MenuBar m_menu_bar{m_pc, label_menu_colours};
    std::string m_notice;
};

}  // namespace kadrix::labels
