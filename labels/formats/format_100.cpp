// 100: prints and flats. One label per copy, of five widths (the line width
// of fields 2 to 12) and five heights (how many fields it takes), chosen on
// the width and height menus of the entry menu screen.
#include "labels/formats/formats.h"

namespace kadrix::labels::formats {

namespace {

using A = MenuAction;
using T = ErrorTrap;
using namespace label_lines;

// One row, no wrap-around; Down on the new item chooses it.
constexpr MenuItem entry_menu[] = {
    // text, position, action, value; the item Up, Down, Left and Right lead to
    {"ENTER NEW LABEL        ", {12, 4}, A::new_label, "", 0, acts_as_enter, 0, 2},
    {"LOAD LABEL FROM DISK  ", {12, 29}, A::load, "", 0, 0, 1, 3},
    {"RETURN TO THE MAIN MENU  ", {12, 53}, A::return_to_kadrix, "", 0, 0, 2, 0},
};

// Left and Right only, no wrap-around. The line width is ten characters per
// inch of label width, less two.
constexpr MenuItem width_items[] = {
    // text, position, action, value; the item Up, Down, Left and Right lead to
    {"2 1/2 ", {15, 30}, A::line_width, "23", 0, 0, 0, 2},
    {"   3   ", {15, 39}, A::line_width, "28", 0, 0, 1, 3},
    {"3 1/2 ", {15, 49}, A::line_width, "33", 0, 0, 2, 4},
    {"   4   ", {15, 58}, A::line_width, "38", 0, 0, 3, 5},
    {"   5   ", {15, 68}, A::line_width, "48", 0, 0, 4, 0},
};

constexpr MenuItem height_items[] = {
    // text, position, action, value; the item Up, Down, Left and Right lead to
    {" 5/16 ", {19, 30}, A::height_choice, "1", 0, 0, 0, 2},
    {" 7/16  ", {19, 39}, A::height_choice, "2", 0, 0, 1, 3},
    {" 15/16", {19, 49}, A::height_choice, "3", 0, 0, 2, 4},
    {" 1 7/16", {19, 58}, A::height_choice, "4", 0, 0, 3, 5},
    {"1 15/16", {19, 68}, A::height_choice, "5", 0, 0, 4, 0},
};

// By height choice "1" to "5": lines per label (the last field, which is
// also how many lines a copy prints) and the extent pointer with its bar.
constexpr LayoutRow layouts[] = {
    {2, {4, 17}, 50}, {3, {5, 17}, 50}, {6, {8, 17}, 50}, {9, {11, 17}, 50}, {12, {14, 17}, 0}};

// The width bar stands two columns right of a full-width field. The text is
// the label's width in inches: the form shows it and the stock takes it.
constexpr WidthMarker width_markers[] = {
    {"23", "2.5", {17, 41}, 44}, {"28", "3", {17, 47}, 49}, {"33", "3.5", {17, 51}, 54},
    {"38", "4", {17, 57}, 59},   {"48", "5", {17, 67}, 0},
};

// The one label, one line per field, as long as the height choice makes it.
// There is no alignment pattern: it prints one copy of the record.
constexpr LabelLine label[] = {
    acc, f(2), f(3), f(4), f(5), f(6), f(7), f(8), f(9), f(10), f(11), f(12),
};

// The label height by height choice "1" to "5". The label is as wide as its
// width marker says and as long as a copy prints: a label every copy.
constexpr double label_heights_in[] = {5.0 / 16, 7.0 / 16, 15.0 / 16, 1 + 7.0 / 16, 1 + 15.0 / 16};

// The record line of a .100 data file.
// clang-format off
constexpr RecordValue record_values[] = {
    field_value(1), field_value(2), field_value(3), field_value(4), field_value(5),
    field_value(6), field_value(7), field_value(8), field_value(9), field_value(10),
    field_value(11), field_value(12),
    setting_value(&LabelSettings::print_marker), setting_value(&LabelSettings::height_choice),
    setting_value(&LabelSettings::line_width),
    suffix_value,
};

// The trap each step puts in force.
constexpr StepTrap trap_installs[] = {
    {TrapStep::program_start,     T::none},
    {TrapStep::copies_prompt,     keep_trap},
    {TrapStep::print_run,         T::printer},
    {TrapStep::save_start,        T::save},
    {TrapStep::save_line_written, keep_trap},
    {TrapStep::load_start,        T::general},
    {TrapStep::load_probe,        T::probe},
    {TrapStep::load_listing,      T::general},
};
// clang-format on

constexpr FormatTable table{
    .program_name = "100",
    .labels_of = "prints and flat art",
    .highest_field = 12,
    .field_width = 0,
    .start_menu = StartMenu::entry_menu,
    .suffix_prompt_at_start = true,
    .after_suffix_prompt = StartMenu::entry_menu,
    .label_size_menu = {},
    .label_size_screen = "",
    .format_screens = {"10FORMAT", ""},
    .print_option_menu = {},
    .print_menu_shows_data_files_line = false,
    .entry_menu = entry_menu,
    .size_menus =
        SizeMenus{
            .width_prompt = "ENTER LABEL WIDTH       ",
            .width_prompt_at = {15, 4},
            .width_items = width_items,
            .height_prompt = "ENTER LABEL HEIGHT      ",
            .height_prompt_at = {19, 4},
            .height_items = height_items,
            .confirmation = {"MISC", {{9, 1}, {16, 40}}, {3, 20}},
        },
    .form_screens = {"100", ""},
    .data_files_line_at = {1, 30},
    .data_files_line_final_blank = true,
    .previous_accession_prefix = "  ",
    .previous_accession_text = " = PREVIOUS ACCESSION NUMBER...******",
    .layout_choice = LayoutChoice::height_choice,
    .layouts = {layouts, {}},
    .width_markers = width_markers,
    .accession_pointer_colours = std::nullopt,
    .short_accession_redraws_heading = false,
    .accession_prompt_screen = "100",
    .confirmation_box = {"350B", {{1, 49}, {6, 80}}, {15, 25}},
    .reentry_notice = {"350B", {{7, 49}, {12, 80}}, {15, 25}},
    .reentry_accession_at = {18, 38},
    .placeholder_beeps = true,
    .end_empties_print_option = false,
    .home_on_accession_beeps = true,
    .next_record_clears = false,
    .suffix_check_box = {"MISC", {{17, 1}, {24, 55}}, {10, 15}},
    .load_colours = platform::colours(14, 0),
    .load_remembers_name = false,
    .after_load_screen = "100",
    .listing_message_blanks = 39,
    .data_file_extension = "100",
    .record_values = record_values,
    .printing =
        {
            .condensed = false,
            .copy_lines = {label, {}},
            .alignment_pattern = {},
            .pattern_text = "",
            .line_end_after_pattern = false,
            .sets_print_marker = true,
            .stock =
                {
                    .width_in = 0,
                    .height_by = &LabelSettings::height_choice,
                    .heights_in = label_heights_in,
                    .label_lines = 0,
                    .first_column_in = 0.1,
                },
        },
    .traps =
        {
            .installs = trap_installs,
            .cant_continue = cant_continue_row(2, Continuation::load_listing),
            // A printer failure under the general error trap takes the fallback.
            .general_shows_printer_notices = false,
            .load_screen = "LOAD100",
            .printer_other_notice = "004",
            .save_pause_s = 2,
            .save_installs_general = false,
            .save_entry_screen = "",
            .drive_wait_colours = std::nullopt,
        },
};

}  // namespace

const FormatTable& format_100() {
    return table;
}

}  // namespace kadrix::labels::formats
