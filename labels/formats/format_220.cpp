// 220: 2 1/4 x 2 1/4 slides. One label size; four labels A to D per record;
// fields 2 to 8 of 41 characters.
#include "labels/formats/formats.h"

namespace kadrix::labels::formats {

namespace {

using A = MenuAction;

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

constexpr FormatTable table{
    .format = LabelFormat::slides_2_1_4,
    .program_name = "220",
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
};

}  // namespace

const FormatTable& format_220() {
    return table;
}

}  // namespace kadrix::labels::formats
