// 220: 2 1/4 x 2 1/4 slides. One label size; four labels A to D per record;
// fields 2 to 8 of 41 characters.
#include "labels/formats/formats.h"

namespace kadrix::labels::formats {

namespace {

using A = MenuAction;
using T = ErrorTrap;
using namespace label_lines;

// Two rows of three, no wrap-around. The start menu: no labels leaves for
// KADRIX.
constexpr MenuItem print_option_menu[] = {
    // text, position, action, value; the item Up, Down, Left and Right lead to
    {"PRINT LABEL A ONLY      ", {19, 4}, A::print_option, "1", 0, 4, 0, 2},
    {"PRINT LABELS A, B & C  ", {19, 29}, A::print_option, "3", 0, 5, 1, 3},
    {"  PRINT NO LABELS        ", {19, 53}, A::return_to_kadrix, "", 0, 6, 2, 0},
    {"PRINT LABELS A AND B    ", {21, 4}, A::print_option, "2", 1, 0, 0, 5},
    {"PRINT ALL LABELS       ", {21, 29}, A::print_option, "4", 2, 0, 4, 6},
    {"LOAD DISK FILE LABEL     ", {21, 53}, A::load, "", 3, 0, 5, 0},
};

// By print option "1" to "4": the last field and the extent marker.
constexpr LayoutRow layouts[] = {
    {2, {4, 17}, 43}, {4, {6, 17}, 43}, {6, {8, 17}, 43}, {8, {11, 17}, 0}};

// Labels A to D of two text lines and an empty one.
constexpr LabelLine labels_a_to_d[] = {
    acc,  f(2), gap,  // A
    f(3), f(4), gap,  // B
    f(5), f(6), gap,  // C
    f(7), f(8), gap,  // D
};

// The alignment pattern: two rows of 40 X, then byte 18 and a line end.
constexpr LabelLine two_x_lines[] = {xs, xs};

// One label height; a label every three lines (1/2 inch), 2 1/2 inch wide.
constexpr double label_heights_in[] = {7.0 / 16};

// The record line of a .220 data file.
// clang-format off
constexpr RecordValue record_values[] = {
    field_value(1), field_value(2), field_value(3), field_value(4), field_value(5),
    field_value(6), field_value(7), field_value(8),
    setting_value(&LabelSettings::print_option),
    suffix_value,
};

// The trap each step puts in force. The copies prompt puts the general error
// trap in force at every key it polls.
constexpr StepTrap trap_installs[] = {
    {TrapStep::program_start,     T::none},
    {TrapStep::copies_prompt,     T::general},
    {TrapStep::print_run,         T::printer},
    {TrapStep::save_start,        T::save},
    {TrapStep::save_line_written, keep_trap},
    {TrapStep::load_start,        T::general},
    {TrapStep::load_probe,        T::probe},
    {TrapStep::load_listing,      T::general},
};
// clang-format on

constexpr FormatTable table{
    .program_name = "220",
    .labels_of = "2 1/4 x 2 1/4 slides",
    .highest_field = 8,
    .field_width = 41,
    .start_menu = StartMenu::print_option_menu,
    .suffix_prompt_at_start = true,
    .after_suffix_prompt = StartMenu::print_option_menu,
    .label_size_menu = {},
    .label_size_screen = "",
    .format_screens = {"22FORMAT", ""},
    .print_option_menu = print_option_menu,
    .print_menu_shows_data_files_line = true,
    .entry_menu = {},
    .size_menus = std::nullopt,
    .form_screens = {"220", ""},
    .data_files_line_at = {1, 29},
    .data_files_line_final_blank = false,
    .previous_accession_prefix = "",
    .previous_accession_text = " = PREVIOUS ACCESSION NO.**",
    .layout_choice = LayoutChoice::print_option,
    .layouts = {layouts, {}},
    .width_markers = {},
    .accession_pointer_colours = platform::colours(15, 1),
    .short_accession_redraws_heading = false,
    .accession_prompt_screen = "",
    .confirmation_box = {"350B", {{1, 49}, {6, 80}}, {11, 27}},
    .reentry_notice = {"350B", {{7, 49}, {12, 80}}, {11, 27}},
    .reentry_accession_at = {14, 40},
    .placeholder_beeps = false,
    .end_empties_print_option = true,
    .home_on_accession_beeps = false,
    .next_record_clears = false,
    .suffix_check_box = {"CHECK", {{1, 1}, {8, 55}}, {10, 15}},
    .load_colours = std::nullopt,
    .load_remembers_name = false,
    .after_load_screen = "",
    .listing_message_blanks = 38,
    .data_file_extension = "220",
    .record_values = record_values,
    .printing =
        {
            .condensed = true,
            .copy_lines = {labels_a_to_d, {}},
            .alignment_pattern = {two_x_lines, {}},
            .pattern_text = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
            .line_end_after_pattern = true,
            .sets_print_marker = false,
            .stock =
                {
                    .width_in = 2.5,
                    .height_by = &LabelSettings::label_size,
                    .heights_in = label_heights_in,
                    .label_lines = 3,
                    .first_column_in = 1.0 / 20,
                },
        },
    .traps =
        {
            .installs = trap_installs,
            .cant_continue = cant_continue_row(3, Continuation::start_menu),
            .general_shows_printer_notices = true,
            .load_screen = "LOAD220",
            .printer_other_notice = "004",
            .save_pause_s = 3,
            .save_installs_general = false,
            // After a failed save the form's entry, not its redraw.
            .save_entry_screen = "220",
            .drive_wait_colours = platform::colours(15, 0),
        },
};

}  // namespace

const FormatTable& format_220() {
    return table;
}

}  // namespace kadrix::labels::formats
