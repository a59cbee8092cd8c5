// 350: 35mm (2 x 2) slides. Two label sizes, 7/16 and 1/2 by 1 7/8 inch;
// four labels A to D per record; fields 2 to 12 of 30 characters.
#include "labels/formats/formats.h"

namespace kadrix::labels::formats {

namespace {

using A = MenuAction;
using T = ErrorTrap;
using namespace label_lines;

// Up and Down wrap around; Left and Right are ignored.
constexpr MenuItem label_size_menu[] = {
    // text, position, action, value; the item Up, Down, Left and Right lead to
    {"    7/16  X  1 7/8      ", {12, 51}, A::label_size, "1", 3, 2, 0, 0},
    {"    1/2   X  1 7/8      ", {16, 51}, A::label_size, "2", 1, 3, 0, 0},
    {" RETURN TO KADRIX MENU  ", {20, 51}, A::return_to_kadrix, "", 2, 1, 0, 0},
};

// Two rows of three, no wrap-around.
constexpr MenuItem print_option_menu[] = {
    // text, position, action, value; the item Up, Down, Left and Right lead to
    {"PRINT LABEL A ONLY      ", {19, 4}, A::print_option, "1", 0, 4, 0, 2},
    {"PRINT LABELS A, B & C  ", {19, 29}, A::print_option, "3", 0, 5, 1, 3},
    {"PRINT NO LABELS          ", {19, 53}, A::start_menu, "", 0, 6, 2, 0},
    {"PRINT LABELS A AND B    ", {21, 4}, A::print_option, "2", 1, 0, 0, 5},
    {"PRINT ALL LABELS       ", {21, 29}, A::print_option, "4", 2, 0, 4, 6},
    {"LOAD DISK FILE LABEL     ", {21, 53}, A::load, "", 3, 0, 5, 0},
};

// By print option "1" to "4": the last field and the extent marker.
constexpr LayoutRow layouts_size_1[] = {
    {2, {4, 17}, 32}, {4, {6, 17}, 32}, {6, {8, 17}, 32}, {8, {10, 17}, 0}};
constexpr LayoutRow layouts_size_2[] = {
    {3, {5, 17}, 32}, {6, {8, 17}, 32}, {9, {11, 17}, 32}, {12, {14, 17}, 0}};

// Labels A to D of two text lines and an empty one (label size "1").
constexpr LabelLine two_line_labels[] = {
    acc,  f(2), gap,  // A
    f(3), f(4), gap,  // B
    f(5), f(6), gap,  // C
    f(7), f(8), gap,  // D
};

// Labels A to D of three text lines (label size "2").
constexpr LabelLine three_line_labels[] = {
    acc,   f(2),  f(3),   // A
    f(4),  f(5),  f(6),   // B
    f(7),  f(8),  f(9),   // C
    f(10), f(11), f(12),  // D
};

// The alignment pattern: two rows of 30 X and an empty line (label size
// "1"), or three rows.
constexpr LabelLine two_x_lines_and_gap[] = {xs, xs, gap};
constexpr LabelLine three_x_lines[] = {xs, xs, xs};

// The label height by label size "1" and "2"; a label every three lines
// (1/2 inch), 1 7/8 inch wide.
constexpr double label_heights_in[] = {7.0 / 16, 0.5};

// The record line of a .350 data file.
// clang-format off
constexpr RecordValue record_values[] = {
    field_value(1), field_value(2), field_value(3), field_value(4), field_value(5),
    field_value(6), field_value(7), field_value(8), field_value(9), field_value(10),
    field_value(11), field_value(12),
    setting_value(&LabelSettings::print_option), setting_value(&LabelSettings::label_size),
    suffix_value,
};

// The trap each step puts in force. The save keeps the save error trap
// until the data file is closed: the close is when the new file replaces the
// old one, so a failure there (a flush or the rename: I/O error, disk full,
// another device) is a record not saved, as in 220 and 100. The general
// error trap is in force once the record is saved.
constexpr StepTrap trap_installs[] = {
    {TrapStep::program_start,     T::none},
    {TrapStep::copies_prompt,     keep_trap},
    {TrapStep::print_run,         T::printer},
    {TrapStep::save_start,        T::save},
    {TrapStep::save_line_written, keep_trap},
    {TrapStep::save_closed,       T::general},
    {TrapStep::load_start,        T::general},
    {TrapStep::load_probe,        T::probe},
    {TrapStep::load_listing,      T::general},
};
// clang-format on

constexpr FormatTable table{
    .program_name = "350",
    .labels_of = "35mm (2 x 2) slides",
    .highest_field = 12,
    .field_width = 30,
    .start_menu = StartMenu::label_size_menu,
    .suffix_prompt_at_start = false,
    .after_suffix_prompt = StartMenu::print_option_menu,
    .label_size_menu = label_size_menu,
    .label_size_screen = "35DRIX",
    .format_screens = {"35FORMAT", "36FORMAT"},
    .print_option_menu = print_option_menu,
    .print_menu_shows_data_files_line = false,
    .entry_menu = {},
    .size_menus = std::nullopt,
    .form_screens = {"350", "351"},
    .data_files_line_at = {1, 29},
    .data_files_line_final_blank = true,
    .previous_accession_prefix = "",
    .previous_accession_text = " = PREV. ACC. #",
    .layout_choice = LayoutChoice::print_option,
    .layouts = {layouts_size_1, layouts_size_2},
    .width_markers = {},
    .accession_pointer_colours = platform::colours(15, 1),
    .short_accession_redraws_heading = true,
    .accession_prompt_screen = "",
    .confirmation_box = {"350B", {{1, 49}, {6, 80}}, {15, 20}},
    .reentry_notice = {"350B", {{7, 49}, {12, 80}}, {15, 20}},
    .reentry_accession_at = {18, 33},
    .placeholder_beeps = true,
    .end_empties_print_option = true,
    .home_on_accession_beeps = true,
    .next_record_clears = true,
    .suffix_check_box = {"CHECK", {{1, 1}, {8, 55}}, {10, 15}},
    .load_colours = std::nullopt,
    .load_remembers_name = true,
    .after_load_screen = "",
    .listing_message_blanks = 38,
    .data_file_extension = "350",
    .record_values = record_values,
    .printing =
        {
            .condensed = true,
            .copy_lines = {two_line_labels, three_line_labels},
            .alignment_pattern = {two_x_lines_and_gap, three_x_lines},
            .pattern_text = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
            .line_end_after_pattern = false,
            .sets_print_marker = false,
            .stock =
                {
                    .width_in = 1 + 7.0 / 8,
                    .height_by = &LabelSettings::label_size,
                    .heights_in = label_heights_in,
                    .label_lines = 3,
                    .first_column_in = 1.0 / 16,
                },
        },
    .traps =
        {
            .installs = trap_installs,
            .cant_continue = cant_continue_row(3, Continuation::start_menu),
            .general_shows_printer_notices = true,
            .load_screen = "LOAD350",
            .printer_other_notice = "003",
            .save_pause_s = 3,
            .save_installs_general = true,
            .save_entry_screen = "",
            .drive_wait_colours = std::nullopt,
        },
};

}  // namespace

const FormatTable& format_350() {
    return table;
}

}  // namespace kadrix::labels::formats
