// The description of one label program as data: its menus, screens, field
// widths, form texts and places, extent markers, data files, printed labels
// and their label stock, error traps and the small differences in behaviour
// between 350, 220 and 100. The engine reads nothing else to tell the
// programs apart; the tables live in labels/formats/.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "labels/common/label_record.h"
#include "labels/common/trap_table.h"
#include "platform/cell_grid.h"
#include "platform/colour.h"
#include "ui/menu_bar_item.h"
#include "ui/screen_rect.h"

namespace kadrix::labels {

// What Enter on a menu item does. `value` of the item is the setting's text.
enum class MenuAction {
    label_size,        // 350: set the label size, then its format screen and the suffix prompt
    print_option,      // 350, 220: set the print option, then the record form
    line_width,        // 100 width menu: set the line width, then the height menu
    height_choice,     // 100 height menu: set the height choice, then the confirmation
    new_label,         // 100: the width menu
    load,              // load a record from its data file
    start_menu,        // back to the start menu (350's "PRINT NO LABELS")
    return_to_kadrix,  // start KADRIX with the hand-over record
};

// The menu bar's neighbour numbers and the screen rectangle, by the names the
// format tables write them in.
using ui::acts_as_enter;
using ui::no_move;

// One fixed menu text at a fixed place, with the item each arrow key leads to
// (ui/menu_bar_item.h: a neighbour number).
struct MenuItem {
    std::string_view text;
    platform::Position at;
    MenuAction action;
    std::string_view value = {};
    int up = no_move;
    int down = no_move;
    int left = no_move;
    int right = no_move;
};

using MenuTable = std::span<const MenuItem>;

using ui::ScreenRect;

// How far a record reaches on the form: the last field it takes and the
// extent marker that shows it (character 16 at `pointer`, then `bar_length`
// characters 223 from column 19 of the row below; no bar when 0).
struct LayoutRow {
    int last_field = 0;
    platform::Position pointer;
    int bar_length = 0;
};

// 100: the width text and the width bar of one line width.
struct WidthMarker {
    std::string_view line_width;  // "23" ... "48"
    std::string_view text;        // "2.5" ...: the label width in inches, which the stock takes
    platform::Position text_at;
    int bar_col = 0;  // column of the vertical bar in rows 4 to 14; 0 for none
};

// 100: the width and height menus and the confirmation of the pair.
struct SizeMenus {
    std::string_view width_prompt;
    platform::Position width_prompt_at;
    MenuTable width_items;
    std::string_view height_prompt;
    platform::Position height_prompt_at;
    MenuTable height_items;
    ScreenRect confirmation;
};

// One line of a printed label.
enum class LineKind : std::uint8_t {
    accession,  // field 1, " - ", accessionSuffix
    field,      // one field value as stored
    pattern,    // the alignment pattern's row of X
    empty,
};

struct LabelLine {
    LineKind kind = LineKind::empty;
    int field = 0;
};

using LabelLines = std::span<const LabelLine>;

// The words the format files write their label layouts in.
namespace label_lines {
inline constexpr LabelLine acc{LineKind::accession};
inline constexpr LabelLine xs{LineKind::pattern};
inline constexpr LabelLine gap{LineKind::empty};
constexpr LabelLine f(int n) {
    return LabelLine{LineKind::field, n};
}
}  // namespace label_lines

// The labels a program prints on, one under the other on a continuous strip
// (platform::LabelStock says how a renderer lays them out), in inches. A
// setting outside a list takes its last row, the largest label.
struct LabelStockTable {
    double width_in = 0;  // 0: the width text of the line width's marker (100)
    // The label height by the setting `height_by` ("1" the first row, ...).
    std::string LabelSettings::*height_by = &LabelSettings::label_size;
    std::span<const double> heights_in;
    // A label every this many printed lines; 0: every copy is one label, as
    // many lines long as the copy prints.
    int label_lines = 0;
    double first_column_in = 0.1;  // the printer's left margin, right of the labels' edge
};

// How a program prints. A copy prints its label lines as far as the record
// reaches on the form (the layout row's last field), with the blank lines
// that end that label.
struct LabelPrinting {
    bool condensed = false;  // byte 15 before every run, byte 18 after it
    // Every line a copy can have, for label size "1" then "2" (as layouts).
    std::array<LabelLines, 2> copy_lines;
    // The alignment pattern, by label size as copy_lines; none: the pattern
    // is one copy of the record.
    std::array<LabelLines, 2> alignment_pattern;
    std::string_view pattern_text;        // what an "X" line shows
    bool line_end_after_pattern = false;  // CR LF after the pattern's byte 18
    bool sets_print_marker = false;       // a completed run sets print_marker "LL"
    LabelStockTable stock;
};

enum class StartMenu { label_size_menu, print_option_menu, entry_menu };

// Which setting picks the layout row.
enum class LayoutChoice { print_option, height_choice };

// Members stay in the order the tables read, not the order that packs best:
// there are few tables, and each is read far more often than it is copied.
struct FormatTable {                // NOLINT(clang-analyzer-optin.performance.Padding)
    std::string_view program_name;  // "350": the name it is started by
    // What the program prints the labels of, as its --help says it: "35mm
    // (2 x 2) slides".
    std::string_view labels_of;
    int highest_field = max_fields;
    int field_width = 0;  // fields 2 on; 0: the line width chosen on the width menu

    // Start-up and menus.
    StartMenu start_menu = StartMenu::label_size_menu;
    bool suffix_prompt_at_start = false;  // else after every label size (350)
    StartMenu after_suffix_prompt = StartMenu::print_option_menu;
    MenuTable label_size_menu;
    std::string_view label_size_screen;
    // The menu screen, by label size ("1", then "2"); one entry when the
    // program has one size.
    std::array<std::string_view, 2> format_screens;
    MenuTable print_option_menu;
    bool print_menu_shows_data_files_line = false;
    MenuTable entry_menu;
    std::optional<SizeMenus> size_menus;

    // The record form.
    std::array<std::string_view, 2> form_screens;  // by label size, as format_screens
    platform::Position data_files_line_at;
    bool data_files_line_final_blank = true;
    std::string_view previous_accession_prefix;
    std::string_view previous_accession_text;
    LayoutChoice layout_choice = LayoutChoice::print_option;
    // Layout rows by the choice ("1", "2", ...), for label size "1" then "2".
    std::array<std::span<const LayoutRow>, 2> layouts;
    std::span<const WidthMarker> width_markers;  // 100 only
    // Field 1's pointer colours; none: the colours in force (what the width
    // ruler of 100 leaves).
    std::optional<platform::Colours> accession_pointer_colours;
    bool short_accession_redraws_heading = false;  // pause, previous line and marker again
    std::string_view accession_prompt_screen;      // sent first, "" for none
    ScreenRect confirmation_box;
    ScreenRect reentry_notice;
    platform::Position reentry_accession_at;
    bool placeholder_beeps = true;  // Y at the confirmation meets "********"
    bool end_empties_print_option = true;
    bool home_on_accession_beeps = true;  // else the accession number is shown again
    // The next record starts on a cleared screen with the form of the label
    // size in force, before the redraw draws it again.
    bool next_record_clears = false;

    // Loading.
    ScreenRect suffix_check_box;
    std::optional<platform::Colours> load_colours;  // set before the load
    bool load_remembers_name = false;    // Enter alone at the load screen: the last name again
    std::string_view after_load_screen;  // sent after a clear, before the redraw
    int listing_message_blanks = 38;     // blanks the listing puts on the message row

    // Data files: "<accession number>.<extension>", one record line each.
    std::string_view data_file_extension;  // "350"
    RecordValues record_values;            // the values of the record line, in order

    // Printing and the error traps.
    LabelPrinting printing;
    FormatTraps traps;
};

// 0 for label size "1" (or a program with one size), else 1: any other value
// takes the larger label, on the form and in print.
int size_index(const FormatTable& table, const LabelSettings& settings);

// The layout row of the settings. A choice outside the lists takes the last
// row, the one that reaches furthest.
const LayoutRow& layout_of(const FormatTable& table, const LabelSettings& settings);

// The entry width of field n (1 to highest_field): 8 for the accession
// number, else the table's width or the line width.
int field_width_of(const FormatTable& table, const LabelSettings& settings, int field);

// 100: the width marker of the line width; a width outside the list takes
// the widest. Precondition: the table has width markers.
const WidthMarker& width_marker_of(const FormatTable& table, const LabelSettings& settings);

// The label's width and height in inches on the table's stock; 0 where the
// table gives none (plain paper).
double label_width_in(const FormatTable& table, const LabelSettings& settings);
double label_height_in(const FormatTable& table, const LabelSettings& settings);

std::string_view format_screen_of(const FormatTable& table, const LabelSettings& settings);
std::string_view form_screen_of(const FormatTable& table, const LabelSettings& settings);

}  // namespace kadrix::labels
