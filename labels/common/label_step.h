// Every place a label program goes on at. The program is a loop
// `step = run_step(step)`; a step does its screen work and returns the next
// one, so no path through the record cycle grows the stack.
#pragma once

namespace kadrix::labels {

enum class LabelStep {
    // Start-up and menus.
    // Start-up: a clear screen, driveSpec from the hand-over record, and the
    // format screen where the suffix prompt comes first (220, 100).
    start,
    start_menu,         // the program's start menu, drawn afresh
    label_size_menu,    // 350: the label size menu on its screen
    label_size_chosen,  // 350: the chosen size's format screen, for the suffix prompt
    suffix_prompt,      // the accessionSuffix prompt over the format screen
    print_option_menu,  // 350, 220: the print option menu on the format screen
    entry_menu,         // 100: the entry menu on its format screen
    width_menu,         // 100
    height_menu,        // 100
    size_confirmation,  // 100
    return_to_kadrix,

    // The record form.
    form_entry,  // from a menu: the accession prompt once, else the redraw
    accession_prompt,
    redraw,
    field,           // the field RecordForm::next_field names
    clear_and_skip,  // Home on a field
    field_help,      // Alt+H on a field
    confirmation,
    copies_prompt,
    copies_keys,  // the copies prompt's wait, without drawing it again

    // The record cycle beyond the copies prompt, and the load.
    alignment_pattern,        // Home at the copies prompt; then copies_keys again
    print_run,                // a copies key 1 to 9; then the save
    save,                     // after every completed print run
    another_record_question,  // after the save: Y to the redraw, N to the start menu
    load,                     // the load item of a menu: the load screen and its probe file
    load_listing,             // the listing and the name; also where disk failures go on
    suffix_check,             // after a load
    after_load,               // 100's screen, then the redraw

    ended,  // KADRIX was started; the run is over
};

}  // namespace kadrix::labels
