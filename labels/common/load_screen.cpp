// The load steps in order. The traps they install are the only error
// handling here: a failed step is abandoned and the trap in force goes on.
#include "labels/common/load_screen.h"

#include "labels/common/data_file.h"
#include "labels/common/error_traps.h"
#include "labels/common/load_listing.h"
#include "labels/common/location_numbers.h"
#include "ui/screen_rect.h"

namespace kadrix::labels {

namespace {

using platform::Position;

constexpr platform::Colours load_colours = platform::colours(14, 0);
constexpr platform::Colours stand_by_colours = platform::colours(15, 4);
constexpr Position name_at{22, 58};
constexpr int name_width = 8;
constexpr Position stand_by_at{24, 30};
constexpr std::string_view stand_by = " PLEASE STAND BY";
constexpr int empty_name_hz = 37;
constexpr int empty_name_ticks = 20;

bool gives_up(const std::string& name) {
    return name == "Q" || name == "q";
}

}  // namespace

LabelStep LoadScreen::start() {
    platform::Console& console = m_pc.console;
    if (m_table.load_colours) {
        console.set_colours(*m_table.load_colours);  // 100, before the load
    }
    install_trap(m_state, m_table.traps, TrapStep::load_start);
    console.set_colours(load_colours);
    console.clear_screen();
    ui::send_screen(console, m_table.traps.load_screen);
    install_trap(m_state, m_table.traps, TrapStep::load_probe);
    create_probe_file(m_pc.drives, m_table, m_state.drive_spec, location::load_probe);
    return LabelStep::load_listing;
}

LabelStep LoadScreen::listing() {
    install_trap(m_state, m_table.traps, TrapStep::load_listing);
    show_load_listing(m_pc, m_table, m_state.drive_spec, location::load_listing);
    const std::optional<std::string> name = read_name();
    if (!name) {
        return LabelStep::start_menu;
    }
    if (name->empty()) {
        m_pc.speaker.tone(empty_name_hz, empty_name_ticks);
        m_pc.console.clear_screen();
        return LabelStep::load;
    }
    if (gives_up(*name)) {
        m_pc.console.clear_screen();
        return LabelStep::start_menu;
    }
    return read_record(*name);
}

std::optional<std::string> LoadScreen::read_name() {
    const ui::EditResult r =
        m_editor.edit(name_at.row, name_at.col, name_width, ui::editor_settings::label_prompt);
    switch (r.exit) {
        case ui::ExitKey::enter:
            break;
        case ui::ExitKey::end:
            empty_record(m_state, m_table.end_empties_print_option);
            return std::nullopt;
        default:  // Esc: the prompts know no other command key
            return std::nullopt;
    }
    if (r.text.empty() && m_table.load_remembers_name) {
        return m_state.load_name;
    }
    if (!r.text.empty()) {
        m_state.load_name = r.text;  // what the traps show
    }
    return r.text;
}

// Every value of the record line is replaced, or none: a file that fails to
// read leaves the record, its settings and accessionSuffix as they were.
LabelStep LoadScreen::read_record(const std::string& name) {
    platform::Console& console = m_pc.console;
    console.set_colours(stand_by_colours);
    console.locate(stand_by_at.row, stand_by_at.col);
    console.print(stand_by);
    console.set_colours(load_colours);
    load_record(m_pc.drives, m_table, m_state.drive_spec, name, m_state.record, m_state.settings,
                m_state.hand_over.accessionSuffix, location::load_read);
    return LabelStep::suffix_check;
}

}  // namespace kadrix::labels
