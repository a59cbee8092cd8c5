// The record form's steps. Field n stands on row n + 2 from column 20, its
// pointer at column 17; the table gives everything that differs per program.
#include "labels/common/record_form.h"

#include "labels/common/data_files_line.h"
#include "labels/common/error_traps.h"
#include "labels/common/value_on_row.h"
#include "screen/command.h"
#include "ui/screen_rect.h"

namespace kadrix::labels {

namespace {

using platform::colours;
using platform::Key;
using platform::Position;
namespace keys = platform::keys;

constexpr int field_col = 20;
constexpr int pointer_col = 17;
constexpr int extent_bar_col = 19;
// The bar covers rows 4 to 14, eleven rows, which are the rows of fields 2 to 12.
constexpr int width_bar_first_row = 4;
constexpr int width_bar_last_row = 14;
constexpr int accession_length = 8;
constexpr std::string_view first_accession = "00000000";
constexpr Position accession_prompt_at{16, 44};
// This is also the row of field 1. An eight-character accession number there fills columns 20 to
// 27 and so ends before column 30.
constexpr Position previous_line_at{3, 30};
constexpr platform::Colours heading_colours = colours(15, 1);
constexpr platform::Colours value_colours = colours(15, 0);
constexpr int wrong_key_hz = 40;
constexpr int wrong_key_ticks = 20;

// These are code page 437 characters: a triangle pointing right, an upper half block and a left
// half block.
constexpr char pointer_char = '\x10';
constexpr char extent_bar_char = '\xDF';
constexpr char width_bar_char = '\xDD';

constexpr ScreenRect accession_prompt_box{"350A", {{11, 1}, {23, 48}}, {8, 25}};
constexpr ScreenRect copies_box{"350B", {{1, 1}, {8, 48}}, {13, 5}};
constexpr ScreenRect printing_notice{"350B", {{9, 1}, {16, 48}}, {13, 18}};
constexpr ScreenRect another_record_box{"350A", {{1, 49}, {13, 80}}, {10, 25}};

constexpr const char* help_screen = "HELP1";

int row_of(int field) {
    return field + 2;
}

}  // namespace

// --- entry, accession prompt and redraw -------------------------------------

LabelStep RecordForm::form_entry() {
    // Only a previous number of exactly eight characters goes straight to the form. An empty one,
    // as well as one of any other length, is asked for first.
    if (m_state.previous_accession.size() != accession_length) {
        return LabelStep::accession_prompt;
    }
    return LabelStep::redraw;
}

LabelStep RecordForm::accession_prompt() {
    platform::Console& console = m_pc.console;
    if (!m_table.accession_prompt_screen.empty()) {
        console.set_colours(value_colours);
        ui::send_screen(m_pc.console, m_table.accession_prompt_screen);
    }
    ui::send(m_pc.console, accession_prompt_box);
    console.set_colours(value_colours);
    // The default goes into the state before any key is read, so Enter alone accepts "00000000".
    m_state.previous_accession = std::string(first_accession);
    console.locate(accession_prompt_at.row, accession_prompt_at.col);
    console.print_line(m_state.previous_accession);
    while (true) {
        const ui::EditResult r = m_editor.edit(accession_prompt_at.row, accession_prompt_at.col,
                                               accession_length, ui::editor_settings::label_prompt);
        if (r.exit != ui::ExitKey::enter) {
            return command_key(r.exit);  // Esc or End: the prompt knows no other
        }
        // A typed text replaces the default even when it is too short. After "123" and the beep,
        // Enter alone beeps again, because the three characters are now the stored number.
        if (!r.text.empty()) {
            m_state.previous_accession = r.text;
        }
        if (m_state.previous_accession.size() >= accession_length) {
            return LabelStep::redraw;
        }
        m_pc.speaker.beep();  // the short text stays in the box
    }
}

void RecordForm::print_previous_accession_line() {
    platform::Console& console = m_pc.console;
    console.set_colours(heading_colours);
    console.locate(previous_line_at.row, previous_line_at.col);
    console.print(m_table.previous_accession_prefix);
    console.print(m_state.previous_accession);
    console.print_line(m_table.previous_accession_text);
}

void RecordForm::draw_extent_marker() {
    platform::Console& console = m_pc.console;
    // The layout row of the current settings gives the pointer's place, so the mark moves with the
    // label size chosen. The bar starts one row below the pointer, and a length of 0 draws none.
    const LayoutRow& layout = layout_of(m_table, m_state.settings);
    console.locate(layout.pointer.row, layout.pointer.col);
    console.print(std::string_view(&pointer_char, 1));
    if (layout.bar_length > 0) {
        console.locate(layout.pointer.row + 1, extent_bar_col);
        console.print(std::string(static_cast<std::size_t>(layout.bar_length), extent_bar_char));
    }
}

// 100: the width text, and for the narrower widths a bar two columns right
// of a full-width field.
void RecordForm::draw_width_ruler() {
    platform::Console& console = m_pc.console;
    const WidthMarker& marker = width_marker_of(m_table, m_state.settings);
    console.set_colours(0, 1);
    console.locate(marker.text_at.row, marker.text_at.col);
    console.print_line(marker.text);
    // Column 0 in the table means a width without a bar; only the text is shown then.
    if (marker.bar_col == 0) {
        return;
    }
    console.set_colours(15, 1);
    for (int row = width_bar_first_row; row <= width_bar_last_row; ++row) {
        console.locate(row, marker.bar_col);
        console.print_line(std::string_view(&width_bar_char, 1));
    }
}

// In the colours the previous accession line leaves, (15, 1).
void RecordForm::draw_size_markers() {
    draw_extent_marker();
    // A table without width markers has no ruler, and width_marker_of() is not called for it.
    if (!m_table.width_markers.empty()) {
        draw_width_ruler();
    }
}

LabelStep RecordForm::redraw() {
    platform::Console& console = m_pc.console;
    // The pause comes before the screen is cleared, so whatever the step before has drawn stays
    // readable for one more second.
    m_pc.clock.pause_s(1);
    console.clear_screen();
    // The form screen is sent first, and the data files line, the values and the markers are
    // printed over it; sent later it would cover them.
    ui::send_screen(m_pc.console, form_screen_of(m_table, m_state.settings));
    console.set_colours(heading_colours);
    console.locate(m_table.data_files_line_at.row, m_table.data_files_line_at.col);
    console.print(data_files_line(m_state.drive_spec, m_state.hand_over.dataDirectory,
                                  m_table.data_files_line_final_blank));
    console.set_colours(value_colours);
    // The placeholder is written into the record itself and not just shown. confirmation()
    // compares field 1 with it to hold back a record that has no accession number.
    if (m_state.record.field(1).empty()) {
        m_state.record.field(1) = accession_placeholder;
    }
    const int last = layout_of(m_table, m_state.settings).last_field;
    // Only the fields the layout takes are shown. Values in later fields stay in the record
    // untouched and appear again when a larger layout is chosen.
    for (int n = 1; n <= last; ++n) {
        console.locate(row_of(n), field_col);
        console.print_line(value_on_row(m_state.record.field(n), field_col));
    }
    if (m_state.previous_accession.empty()) {
        m_state.previous_accession = accession_placeholder;
    }
    print_previous_accession_line();
    draw_size_markers();
    return ask_field(1);
}

// --- the fields ---------------------------------------------------------------

LabelStep RecordForm::ask_field(int n) {
    // The number is left here for field(), which runs as the next step; this way each field is a
    // step of its own and returns between fields.
    m_next_field = n;
    return LabelStep::field;
}

LabelStep RecordForm::field() {
    platform::Console& console = m_pc.console;
    const int n = m_next_field;
    // clear_and_skip() and field_help() run as later steps and find the field they act on through
    // this number.
    m_state.field_number = n;
    // Field 1 without colours of its own in the table is drawn in whatever colours the step before
    // left.
    if (n != 1) {
        console.set_colours(value_colours);
    } else if (m_table.accession_pointer_colours) {
        console.set_colours(*m_table.accession_pointer_colours);
    }
    console.locate(row_of(n), pointer_col);
    console.print(std::string_view(&pointer_char, 1));
    const ui::EditResult r =
        m_editor.edit(row_of(n), field_col, field_width_of(m_table, m_state.settings, n),
                      ui::editor_settings::label_form);
    // Leaving by a command key drops what was typed: the record keeps the field's earlier value,
    // since the text is stored only after Enter.
    if (r.exit != ui::ExitKey::enter) {
        return command_key(r.exit);
    }
    // Enter alone keeps the old value, so a field cannot be emptied this way; Home does that.
    if (!r.text.empty()) {
        m_state.record.field(n) = r.text;
    }
    // The test is on the text just typed and comes after the store. "1234" is therefore already in
    // field 1 when the beep sounds and the field is asked again.
    if (n == 1 && r.text.size() < accession_length) {
        return short_accession();
    }
    return after_field(n);
}

// Enter alone counts as short too, whatever field 1 holds.
LabelStep RecordForm::short_accession() {
    m_pc.speaker.beep();
    if (m_table.short_accession_redraws_heading) {
        m_pc.clock.pause_s(1);
        print_previous_accession_line();
        draw_size_markers();
    }
    return ask_field(1);
}

LabelStep RecordForm::after_field(int n) {
    // With last_field 6, field 5 leads to field 6 and field 6 to the confirmation. A number beyond
    // the last field also ends the form instead of going on.
    if (n >= layout_of(m_table, m_state.settings).last_field) {
        return LabelStep::confirmation;
    }
    return ask_field(n + 1);
}

// Also the accession prompt's Esc and End; the other keys come only from a
// form field.
LabelStep RecordForm::command_key(ui::ExitKey key) {
    switch (key) {
        case ui::ExitKey::home:
            return LabelStep::clear_and_skip;
        case ui::ExitKey::alt_h:
            return LabelStep::field_help;
        case ui::ExitKey::ins:
            return LabelStep::confirmation;
        case ui::ExitKey::del:
            // Del replaces the whole record, including fields the layout does not show; redraw()
            // then puts the placeholder into field 1. The previous accession number stays.
            m_state.record = LabelRecord{};
            return LabelStep::redraw;
        case ui::ExitKey::end:
            empty_record(m_state, m_table.end_empties_print_option);
            return LabelStep::start_menu;
        // Esc goes to the start menu with the record as it is, so it can be taken up again,
        // whereas End empties it first.
        case ui::ExitKey::esc:
        case ui::ExitKey::enter:
            break;
    }
    return LabelStep::start_menu;
}

// Home on a field: the field is emptied (it shows its full stops) and the
// form goes on as if it had been finished. The accession number is never
// emptied.
LabelStep RecordForm::clear_and_skip() {
    const int n = m_state.field_number;
    if (n == 1) {
        if (m_table.home_on_accession_beeps) {
            m_pc.speaker.beep();
        } else {
            m_pc.console.locate(row_of(1), field_col);
            m_pc.console.print(m_state.record.field(1));
        }
        return ask_field(1);
    }
    // The number comes from the shared state, so it is checked before it is used as a field index.
    // Field 1 has been dealt with above.
    if (n < 2 || n > m_table.highest_field) {
        m_pc.speaker.beep();
        return ask_field(1);
    }
    m_state.record.field(n).clear();
    // The table's highest field ends the form whatever the layout says; for a lower field
    // after_field() decides by the layout.
    if (n == m_table.highest_field) {
        return LabelStep::confirmation;
    }
    return after_field(n);
}

// Alt+H on a field: the help screen over a saved copy of the form, until Esc;
// then the same field again, its value shown over the full stops.
LabelStep RecordForm::field_help() {
    platform::Console& console = m_pc.console;
    // The form has to be saved before the help screen overwrites it; the restore after Esc brings
    // it back without a redraw and its pause.
    screen::send(console, screen::save_buffer());
    ui::send_screen(m_pc.console, help_screen);
    while (m_pc.keyboard.read_key() != keys::esc) {
    }
    screen::send(console, screen::restore_buffer());
    const int n = m_state.field_number;
    if (n < 1 || n > m_table.highest_field) {
        m_pc.speaker.beep();
        return ask_field(1);
    }
    console.locate(row_of(n), field_col);
    // The stored value is shown, not text typed before Alt+H, because field() does not store that
    // text.
    console.print_line(value_on_row(m_state.record.field(n), field_col));
    return ask_field(n);
}

// --- confirmation and copies --------------------------------------------------

LabelStep RecordForm::confirmation() {
    platform::Console& console = m_pc.console;
    console.set_colours(15, 4);
    ui::send(m_pc.console, m_table.confirmation_box);
    while (true) {
        const Key key = m_pc.keyboard.read_key();
        if (keys::is_letter(key, 'N')) {
            ui::send(m_pc.console, m_table.reentry_notice);
            console.set_colours(0, 15);
            console.locate(m_table.reentry_accession_at.row, m_table.reentry_accession_at.col);
            console.print(m_state.record.field(1));
            console.set_colours(7, 0);
            // The notice stands for about four seconds in all: three here and one more in redraw()
            // before it clears the screen.
            m_pc.clock.pause_s(3);
            return LabelStep::redraw;
        }
        if (keys::is_letter(key, 'Y')) {
            console.set_colours(14, 0);
            // Ins can reach this point from field 1 without a number having been entered. The
            // placeholder then sends the user back to the form, so no label is printed with it.
            if (m_state.record.field(1) != accession_placeholder) {
                return LabelStep::copies_prompt;
            }
            if (m_table.placeholder_beeps) {
                m_pc.speaker.beep();
            }
            return LabelStep::redraw;
        }
        // Any other key sounds the low tone and the question stays open.
        m_pc.speaker.tone(wrong_key_hz, wrong_key_ticks);
    }
}

LabelStep RecordForm::copies_prompt() {
    // Drawing the box is a step apart from reading the keys, so copies_keys() can be entered again
    // without sending the box a second time.
    ui::send(m_pc.console, copies_box);
    return LabelStep::copies_keys;
}

LabelStep RecordForm::copies_keys() {
    while (true) {
        install_trap(m_state, m_table.traps, TrapStep::copies_prompt);  // at every key polled
        const Key key = m_pc.keyboard.read_key();
        if (key == keys::home) {
            return LabelStep::alignment_pattern;
        }
        // An extended key may share its code with a digit and is ruled out first. The key '3'
        // gives 3 copies; '0' and all other keys are passed over without a sound, which keeps the
        // count within 1 to 9.
        if (!key.is_extended() && key.code >= '1' && key.code <= '9') {
            ui::send(m_pc.console, printing_notice);
            m_state.copies = key.code - '0';
            return LabelStep::print_run;
        }
    }
}

// --- after the save and after a load -----------------------------------------

LabelStep RecordForm::another_record_question() {
    ui::send(m_pc.console, another_record_box);
    while (true) {
        const Key key = m_pc.keyboard.read_key();
        if (keys::is_letter(key, 'Y')) {
            // The numbers move on before the redraw, because redraw() prints the previous
            // accession number from the state.
            move_accession_on(m_state);
            if (m_table.next_record_clears) {
                m_pc.console.clear_screen();
                // redraw() waits a second before it clears, so the bare form shows during that
                // time in place of the question.
                ui::send_screen(m_pc.console, form_screen_of(m_table, m_state.settings));
            }
            return LabelStep::redraw;
        }
        if (keys::is_letter(key, 'N')) {
            move_accession_on(m_state);
            return LabelStep::start_menu;
        }
    }
}

LabelStep RecordForm::after_load() {
    if (!m_table.after_load_screen.empty()) {
        m_pc.console.clear_screen();
        // This screen is seen only for the second that redraw() pauses before it clears and draws
        // the form.
        ui::send_screen(m_pc.console, m_table.after_load_screen);
    }
    return LabelStep::redraw;
}

}  // namespace kadrix::labels
