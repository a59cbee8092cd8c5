// One label program (350, 220, 100, ...): the engine configured by a format
// table. It runs from its start through the menus and the record cycle until
// the operator returns to KADRIX. The run is a loop over explicit steps;
// nothing recurses, however many records or menu trips one run takes.
#pragma once

#include "labels/common/error_traps.h"
#include "labels/common/format_table.h"
#include "labels/common/label_state.h"
#include "labels/common/label_step.h"
#include "labels/common/load_screen.h"
#include "labels/common/record_form.h"
#include "labels/common/start_menus.h"
#include "platform/failure.h"
#include "platform/pc.h"
#include "platform/programs/hand_over.h"

namespace kadrix::labels {

class LabelProgram {
public:
    // `record` is the hand-over record the program was started with; `table`
    // (one of labels/formats/formats.h) must outlive the program.
    LabelProgram(platform::Pc& pc, platform::HandOverRecord record, const FormatTable& table);
    // Its parts keep references to its state.
    LabelProgram(const LabelProgram&) = delete;
    LabelProgram& operator=(const LabelProgram&) = delete;

    // Runs from the start until KADRIX has been started (ProgramEnd::switched).
    // Throws InputEnded when the keyboard ends.
    platform::ProgramEnd run() { return run_from(LabelStep::start); }
    // The same from any step, with the state as it is: for tests, and for a
    // caller that has filled the state itself. The step must be one of this
    // format's (no label size menu in 220, no width menu in 350, ...).
    platform::ProgramEnd run_from(LabelStep step);

    // The hand-over record as it stands, accessionSuffix included.
    const platform::HandOverRecord& record() const { return m_state.hand_over; }
    LabelState& state() { return m_state; }
    const LabelState& state() const { return m_state; }
    // The step running now, or the one that ran when run_from() returned or
    // threw (the one that was waiting for a key when the keyboard ended).
    LabelStep step() const { return m_step; }

private:
    LabelStep run_step(LabelStep step);

    // A failed disk, file or printer operation abandons its step; the error
    // trap in force shows what failed and names where the program goes on.
    LabelStep error_trap(const platform::Failure& failure);
    LabelStep step_of(Continuation next) const;

    // The record cycle beyond the copies prompt.
    LabelStep alignment_pattern();
    LabelStep print_run();
    LabelStep save();

    platform::Pc& m_pc;
    const FormatTable& m_table;
    LabelState m_state;
    StartMenus m_menus{m_pc, m_table, m_state};
    RecordForm m_form{m_pc, m_table, m_state};
    LoadScreen m_load{m_pc, m_table, m_state};
    LabelStep m_step = LabelStep::start;
};

}  // namespace kadrix::labels
