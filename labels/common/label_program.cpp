// The step loop of a label program, the dispatch to the menu, form and load
// steps, the print run, the alignment pattern and the save, and the error
// trap dispatch.
#include "labels/common/label_program.h"

#include "labels/common/data_file.h"
#include "labels/common/location_numbers.h"
#include "labels/common/print_run.h"
#include "ui/screen_rect.h"

namespace kadrix::labels {

namespace {

// Shown while the record is saved.
constexpr ScreenRect saving_box{"350B", {{17, 1}, {24, 48}}, {13, 28}};

}  // namespace

// The menu, form and load parts are built by their default member initialisers, after m_pc,
// m_table and m_state, which the class declares ahead of them. The body runs later still, so a
// part's constructor would find the hand-over record empty; the parts see it only once their steps
// run.
LabelProgram::LabelProgram(platform::Pc& pc, platform::HandOverRecord record,
                           const FormatTable& table)
    : m_pc(pc), m_table(table) {
    m_state.hand_over = std::move(record);
}

// Passing LabelStep::ended returns at once without running a step.
platform::ProgramEnd LabelProgram::run_from(LabelStep step) {
    m_step = step;
    while (m_step != LabelStep::ended) {
        try {
            // m_step changes only when run_step returns, so during a step, and after it throws, it
            // still names that step. A print_run that fails never yields save: if the trap answers
            // Continuation::record_form, the next pass runs redraw and the record stays unsaved.
            m_step = run_step(m_step);
        } catch (const platform::Failure& failure) {
            // Only platform::Failure is turned into a next step; other exceptions leave the loop.
            // The trap itself runs outside the try block, so a Failure thrown while it works also
            // leaves run_from.
            m_step = error_trap(failure);
        }
    }
    return platform::ProgramEnd::switched;
}

// The switch has no default, so a compiler that checks enum switches can point out a LabelStep
// added without a case.
LabelStep LabelProgram::run_step(LabelStep step) {
    switch (step) {
        case LabelStep::start:
            return m_menus.start();
        case LabelStep::start_menu:
            return m_menus.start_menu();
        case LabelStep::label_size_menu:
            return m_menus.label_size_menu();
        case LabelStep::label_size_chosen:
            return m_menus.label_size_chosen();
        case LabelStep::suffix_prompt:
            return m_menus.suffix_prompt();
        case LabelStep::print_option_menu:
            return m_menus.print_option_menu();
        case LabelStep::entry_menu:
            return m_menus.entry_menu();
        case LabelStep::width_menu:
            return m_menus.width_menu();
        case LabelStep::height_menu:
            return m_menus.height_menu();
        case LabelStep::size_confirmation:
            return m_menus.size_confirmation();
        case LabelStep::return_to_kadrix:
            return m_menus.return_to_kadrix();
        case LabelStep::form_entry:
            return m_form.form_entry();
        case LabelStep::accession_prompt:
            return m_form.accession_prompt();
        case LabelStep::redraw:
            return m_form.redraw();
        case LabelStep::field:
            return m_form.field();
        case LabelStep::clear_and_skip:
            return m_form.clear_and_skip();
        case LabelStep::field_help:
            return m_form.field_help();
        case LabelStep::confirmation:
            return m_form.confirmation();
        case LabelStep::copies_prompt:
            return m_form.copies_prompt();
        case LabelStep::copies_keys:
            return m_form.copies_keys();
        case LabelStep::alignment_pattern:
            return alignment_pattern();
        case LabelStep::print_run:
            return print_run();
        case LabelStep::save:
            return save();
        case LabelStep::another_record_question:
            return m_form.another_record_question();
        case LabelStep::load:
            return m_load.start();
        case LabelStep::load_listing:
            return m_load.listing();
        case LabelStep::suffix_check:
            return m_menus.suffix_check();
        case LabelStep::after_load:
            return m_form.after_load();
        case LabelStep::ended:
            break;
    }
    // Reached for ended, or for a value that is no enumerator; either way the loop in run_from
    // stops.
    return LabelStep::ended;
}

LabelStep LabelProgram::error_trap(const platform::Failure& failure) {
    const TrapOutcome outcome = handle_failure(m_pc, m_table.traps, m_state.trap, failure,
                                               {m_state.drive_spec, m_state.load_name});
    // With nothing to install, the trap that took this failure stays in force and meets the next
    // one too.
    if (outcome.install) {
        m_state.trap = *outcome.install;
    }
    return step_of(outcome.next);
}

// Translates the traps' own vocabulary into steps. record_form goes straight to the redraw, while
// record_form_entry passes through form_entry, which may ask for the accession number first.
// load_listing re-enters after the load step, so the probe file is not created again.
LabelStep LabelProgram::step_of(Continuation next) const {
    switch (next) {
        case Continuation::start_menu:
            return LabelStep::start_menu;
        case Continuation::record_form:
            return LabelStep::redraw;
        case Continuation::record_form_entry:
            return LabelStep::form_entry;
        case Continuation::load_listing:
            return LabelStep::load_listing;
    }
    return LabelStep::start_menu;
}

// Under whatever trap is in force at the copies prompt; before the run's
// first print run, save or load there is none, and the printer error trap
// takes the failure.
LabelStep LabelProgram::alignment_pattern() {
    print_alignment_pattern(m_pc.printer, m_table, m_state.record,
                            m_state.hand_over.accessionSuffix, m_state.settings,
                            location::alignment_pattern);
    return LabelStep::copies_keys;
}

LabelStep LabelProgram::print_run() {
    // Installed before the first byte goes out, so a printer failure meets this run's trap and not
    // one left by an earlier save or load.
    install_trap(m_state, m_table.traps, TrapStep::print_run);
    // The qualification is needed: inside the class, plain print_run finds the member function,
    // which hides the free one.
    labels::print_run(m_pc.printer, m_table, m_state.record, m_state.hand_over.accessionSuffix,
                      m_state.settings, m_state.copies, location::print_run);
    return LabelStep::save;
}

// The data file replaces its predecessor only when it is closed whole, so a
// save that fails at any step leaves the record saved before it as it was.
LabelStep LabelProgram::save() {
    // The save moves through three trap stages, so how a failure is handled depends on how far the
    // save had got. Keep each install at its place in the sequence.
    install_trap(m_state, m_table.traps, TrapStep::save_start);
    ui::send(m_pc.console, saving_box);
    save_record(m_pc.drives, m_table, m_state.drive_spec, m_state.record, m_state.settings,
                m_state.hand_over.accessionSuffix, location::save,
                [this] { install_trap(m_state, m_table.traps, TrapStep::save_line_written); });
    // Skipped when save_record throws, so the trap of the stage that failed is still in force when
    // error_trap reads it.
    install_trap(m_state, m_table.traps, TrapStep::save_closed);
    return LabelStep::another_record_question;
}

}  // namespace kadrix::labels
