// The record form of the label programs: the accession prompt, the redraw
// with its previous accession line and size markers, the fields in order
// with their command keys (clear-and-skip, field help, Ins, Del, End, Esc),
// the confirmation, the copies prompt and the another-record question.
#pragma once

#include "labels/common/format_table.h"
#include "labels/common/label_state.h"
#include "labels/common/label_step.h"
#include "platform/pc.h"
#include "ui/field_editor.h"

namespace kadrix::labels {

class RecordForm {
public:
    RecordForm(platform::Pc& pc, const FormatTable& table, LabelState& state)
        : m_pc(pc), m_table(table), m_state(state) {}

    // Each step draws what it owns, reads the keys it needs and returns the
    // step to go on at. All throw InputEnded when the keyboard ends.
    LabelStep form_entry();
    LabelStep accession_prompt();
    LabelStep redraw();
    LabelStep field();  // the field next_field() names
    LabelStep clear_and_skip();
    LabelStep field_help();
    LabelStep confirmation();
    LabelStep copies_prompt();
    LabelStep copies_keys();
    // Asked after the save: Y and N both move the accession numbers on; Y
    // goes to the redraw for the next record, N to the start menu.
    LabelStep another_record_question();
    LabelStep after_load();

    int next_field() const { return m_next_field; }

private:
    LabelStep ask_field(int n);
    LabelStep after_field(int n);
    LabelStep command_key(ui::ExitKey key);
    LabelStep short_accession();
    void print_previous_accession_line();
    void draw_size_markers();
    void draw_extent_marker();
    void draw_width_ruler();

    platform::Pc& m_pc;
    const FormatTable& m_table;
    LabelState& m_state;
    ui::FieldEditor m_editor{m_pc};
    int m_next_field = 1;
};

}  // namespace kadrix::labels
