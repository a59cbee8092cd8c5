// The step loop of a label program, the dispatch to the menu and form steps,
// the hooks of the record cycle that the print engine, the data files and the
// load screen fill, and the error trap dispatch.
#include "labels/common/label_program.h"

#include <string>

namespace kadrix::labels {

namespace {

constexpr int notice_row = 25;

}  // namespace

LabelProgram::LabelProgram(platform::Pc& pc, platform::HandOverRecord record,
                           const FormatTable& table)
    : m_pc(pc), m_table(table) {
    m_state.hand_over = std::move(record);
}

platform::ProgramEnd LabelProgram::run_from(LabelStep step) {
    while (step != LabelStep::ended) {
        try {
            step = run_step(step);
        } catch (const platform::Failure& failure) {
            step = error_trap(failure);
        }
    }
    return platform::ProgramEnd::switched;
}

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
            return load();
        case LabelStep::suffix_check:
            return m_menus.suffix_check();
        case LabelStep::after_load:
            return m_form.after_load();
        case LabelStep::ended:
            break;
    }
    return LabelStep::ended;
}

// The trap in force picks where the program goes on. Until the traps exist
// every one of them tells the operator what failed, closes every file and
// continues at the start menu.
LabelStep LabelProgram::error_trap(const platform::Failure& failure) {
    switch (m_state.trap) {
        case ErrorTrap::none:  // a failure before the run installed any trap
        case ErrorTrap::general:
        case ErrorTrap::printer:
        case ErrorTrap::save:
        case ErrorTrap::probe:
            break;
    }
    m_pc.drives.close_all();
    m_menus.post_notice(" ERROR " + std::to_string(platform::number(failure.code())) + " IN LINE " +
                        std::to_string(failure.location()));
    return LabelStep::start_menu;
}

// Hook: print one label or the test pattern, then wait at the copies prompt
// again (copies_keys).
LabelStep LabelProgram::alignment_pattern() {
    platform::Console& console = m_pc.console;
    const platform::Colours before = console.current_colours();
    std::string line = " THE ALIGNMENT PATTERN IS NOT AVAILABLE IN THIS VERSION";
    line.resize(platform::screen_cols, ' ');
    console.set_colours(14, 0);
    console.locate(notice_row, 1);
    console.print(line);
    console.set_colours(before);
    return LabelStep::copies_keys;
}

// Hook: print m_state.copies copies of the chosen labels under the printer
// trap, then go on with the save.
LabelStep LabelProgram::print_run() {
    return not_available(" PRINTING AND SAVING ARE NOT AVAILABLE IN THIS VERSION");
}

// Hook: write the record's data file under the save trap, then ask
// another_record_question.
LabelStep LabelProgram::save() {
    return not_available(" SAVING IS NOT AVAILABLE IN THIS VERSION");
}

// Hook: the load screen. A record loaded goes on with suffix_check, then
// after_load and the redraw; a load given up goes to start_menu.
LabelStep LabelProgram::load() {
    if (m_table.load_colours) {
        m_pc.console.set_colours(*m_table.load_colours);
    }
    return not_available(" LOADING A LABEL FILE IS NOT AVAILABLE IN THIS VERSION");
}

LabelStep LabelProgram::not_available(std::string_view what) {
    m_menus.post_notice(std::string(what));
    return LabelStep::start_menu;
}

}  // namespace kadrix::labels
