// What the programs expect of the screen libraries: every screen they name,
// every place where they print over the artwork, every rectangle they copy and
// every menu item the artwork must show before the bar visits it.
#pragma once

#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cell_grid.h"
#include "platform/colour.h"

namespace kadrix::test {

struct ScreenName {
    std::string_view library;
    std::string_view screen;
};

// How a test names a screen in its output.
inline void PrintTo(const ScreenName& s, std::ostream* out) {
    *out << s.library << "/" << s.screen;
}

// Every screen of the three libraries. HELP holds the help program's pages,
// shown in order PAGE1 to PAGE12.
inline const std::vector<ScreenName> all_screens = {
    {"KADRIX", "KADRIX"},  {"KADRIX", "DIR01"},    {"KADRIX", "10FORMAT"}, {"KADRIX", "100"},
    {"KADRIX", "35DRIX"},  {"KADRIX", "35FORMAT"}, {"KADRIX", "36FORMAT"}, {"KADRIX", "350"},
    {"KADRIX", "351"},     {"KADRIX", "22FORMAT"}, {"KADRIX", "220"},      {"KADRIX", "LOAD100"},
    {"KADRIX", "LOAD350"}, {"KADRIX", "LOAD220"},  {"KADRIX", "HELP1"},    {"KADRIX", "003"},
    {"KADRIX", "004"},     {"KADRIX", "005"},      {"KADRIX", "350A"},     {"KADRIX", "350B"},
    {"KADRIX", "MISC"},    {"KADRIX", "CHECK"},    {"KADRIX", "DIR02"},    {"DRIX", "SHARE"},
    {"DRIX", "005"},       {"HELP", "PAGE1"},      {"HELP", "PAGE2"},      {"HELP", "PAGE3"},
    {"HELP", "PAGE4"},     {"HELP", "PAGE5"},      {"HELP", "PAGE6"},      {"HELP", "PAGE7"},
    {"HELP", "PAGE8"},     {"HELP", "PAGE9"},      {"HELP", "PAGE10"},     {"HELP", "PAGE11"},
    {"HELP", "PAGE12"},
};

inline constexpr std::string_view all_libraries[] = {"KADRIX", "DRIX", "HELP"};

struct Rect {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;
    int height() const { return bottom - top + 1; }
    int width() const { return right - left + 1; }
};

constexpr Rect row_span(int row, int col, int width) {
    return {row, col, row, col + width - 1};
}

inline constexpr int any_background = -1;

// What a program prints at a place: a value (text that is read, which must
// not run into the artwork's own text) or a mark (a pointer or a bar that
// stands beside a caption on purpose).
enum class Printed { value, mark };
inline constexpr Printed mark = Printed::mark;

// A place on a whole screen where a program prints. It must be blank over all
// of it; where a value may be shorter than the place, the cells it leaves
// showing must have the background the value is printed on.
struct Place {
    std::string_view library;
    std::string_view screen;
    Rect area;
    int background = any_background;
    std::string_view what;
    Printed printed = Printed::value;
};

inline const std::vector<Place> printed_places = {
    {"KADRIX", "KADRIX", row_span(21, 36, 2), 15, "data drive"},
    {"KADRIX", "KADRIX", row_span(21, 39, 25), 15, "data directory"},

    {"KADRIX", "DIR01", {3, 1, 18, 72}, 0, "directory listing"},
    {"KADRIX", "DIR01", row_span(18, 20, 51), 0, "directory message"},
    {"KADRIX", "DIR01", row_span(18, 10, 42), 0, "drive problem line"},
    {"KADRIX", "DIR01", row_span(2, 5, 51), 0, "error trap message row"},

    {"KADRIX", "35DRIX", row_span(1, 29, 43), 4, "data-files line"},
    {"KADRIX", "35FORMAT", row_span(24, 29, 43), 0, "data-files line"},
    {"KADRIX", "36FORMAT", row_span(24, 29, 43), 0, "data-files line"},
    {"KADRIX", "22FORMAT", row_span(24, 29, 43), 0, "data-files line"},
    {"KADRIX", "10FORMAT", row_span(24, 29, 43), 0, "data-files line"},

    // 35mm slides, both label sizes: fields 1-12, 30 wide below the accession number
    {"KADRIX", "350", row_span(1, 29, 43), 1, "data-files line"},
    {"KADRIX", "350", row_span(3, 20, 8), 0, "field 1"},
    {"KADRIX", "350", {4, 20, 14, 49}, 0, "fields 2-12"},
    {"KADRIX", "350", {3, 17, 14, 17}, any_background, "field pointers", mark},
    {"KADRIX", "350", row_span(3, 30, 23), any_background, "previous accession line"},
    {"KADRIX", "350", row_span(5, 19, 32), any_background, "extent bar, labels A", mark},
    {"KADRIX", "350", row_span(7, 19, 32), any_background, "extent bar, labels A-B", mark},
    {"KADRIX", "350", row_span(9, 19, 32), any_background, "extent bar, labels A-C", mark},
    {"KADRIX", "351", row_span(1, 29, 43), 1, "data-files line"},
    {"KADRIX", "351", row_span(3, 20, 8), 0, "field 1"},
    {"KADRIX", "351", {4, 20, 14, 49}, 0, "fields 2-12"},
    {"KADRIX", "351", {3, 17, 14, 17}, any_background, "field pointers", mark},
    {"KADRIX", "351", row_span(3, 30, 23), any_background, "previous accession line"},
    {"KADRIX", "351", row_span(6, 19, 32), any_background, "extent bar, labels A", mark},
    {"KADRIX", "351", row_span(9, 19, 32), any_background, "extent bar, labels A-B", mark},
    {"KADRIX", "351", row_span(12, 19, 32), any_background, "extent bar, labels A-C", mark},

    // 2 1/4 slides: fields 1-8, 41 wide; the data-files line without its last blank
    {"KADRIX", "220", row_span(1, 29, 42), 1, "data-files line"},
    {"KADRIX", "220", row_span(3, 20, 8), 0, "field 1"},
    {"KADRIX", "220", {4, 20, 10, 60}, 0, "fields 2-8"},
    {"KADRIX", "220", {3, 17, 11, 17}, any_background, "field pointers", mark},
    {"KADRIX", "220", row_span(3, 30, 35), any_background, "previous accession line"},
    {"KADRIX", "220", row_span(5, 19, 43), any_background, "extent bar, labels A", mark},
    {"KADRIX", "220", row_span(7, 19, 43), any_background, "extent bar, labels A-B", mark},
    {"KADRIX", "220", row_span(9, 19, 43), any_background, "extent bar, labels A-C", mark},

    // prints and flats: fields up to 48 wide, the size markers
    {"KADRIX", "100", row_span(1, 30, 43), 1, "data-files line"},
    {"KADRIX", "100", row_span(3, 20, 8), 0, "field 1"},
    {"KADRIX", "100", {4, 20, 14, 67}, 0, "fields 2-12"},
    {"KADRIX", "100", {3, 17, 14, 17}, any_background, "field pointers", mark},
    {"KADRIX", "100", row_span(3, 30, 46), any_background, "previous accession line"},
    {"KADRIX", "100", row_span(5, 19, 50), any_background, "extent bar, 5/16", mark},
    {"KADRIX", "100", row_span(6, 19, 50), any_background, "extent bar, 7/16", mark},
    {"KADRIX", "100", row_span(9, 19, 50), any_background, "extent bar, 15/16", mark},
    {"KADRIX", "100", row_span(12, 19, 50), any_background, "extent bar, 1 7/16", mark},
    {"KADRIX", "100", row_span(17, 41, 3), 1, "width text 2.5"},
    {"KADRIX", "100", row_span(17, 47, 1), 1, "width text 3"},
    {"KADRIX", "100", row_span(17, 51, 3), 1, "width text 3.5"},
    {"KADRIX", "100", row_span(17, 57, 1), 1, "width text 4"},
    {"KADRIX", "100", row_span(17, 67, 1), 1, "width text 5"},
    {"KADRIX", "100", {4, 44, 14, 44}, any_background, "width bar 2 1/2", mark},
    {"KADRIX", "100", {4, 49, 14, 49}, any_background, "width bar 3", mark},
    {"KADRIX", "100", {4, 54, 14, 54}, any_background, "width bar 3 1/2", mark},
    {"KADRIX", "100", {4, 59, 14, 59}, any_background, "width bar 4", mark},
};

// The load screens: the listing window (cleared before every listing), the
// messages, the file name entry and the stand-by notice.
inline std::vector<Place> load_screen_places(std::string_view screen) {
    return {
        {"KADRIX", screen, {3, 1, 18, 72}, 0, "listing window"},
        {"KADRIX", screen, row_span(18, 20, 39), 0, "disk message"},
        {"KADRIX", screen, row_span(18, 10, 50), 0, "probe message"},
        {"KADRIX", screen, row_span(10, 20, 39), 0, "drive not ready line"},
        {"KADRIX", screen, row_span(12, 20, 38), 0, "space bar line"},
        {"KADRIX", screen, row_span(22, 58, 8), 0, "file name entry"},
        {"KADRIX", screen, row_span(24, 30, 16), any_background, "PLEASE STAND BY"},
    };
}

// A rectangle copied over another screen, with every place it is shown at.
struct RectUse {
    std::string_view library;
    std::string_view screen;
    Rect source;
    std::vector<platform::Position> shown_at;
    std::string_view what;
};

inline const std::vector<RectUse> rect_uses = {
    {"KADRIX", "350A", {14, 49, 17, 80}, {{11, 25}, {10, 25}}, "one moment, switching programs"},
    {"KADRIX", "350A", {1, 1, 10, 48}, {{15, 16}}, "drive prompt"},
    {"KADRIX", "350A", {11, 1, 23, 48}, {{8, 25}}, "accession prompt"},
    {"KADRIX", "350A", {1, 49, 13, 80}, {{10, 25}}, "another record?"},
    {"KADRIX", "350B", {1, 49, 6, 80}, {{15, 20}, {11, 27}, {15, 25}}, "record correct?"},
    {"KADRIX", "350B", {7, 49, 12, 80}, {{15, 20}, {11, 27}, {15, 25}}, "re-entry notice"},
    {"KADRIX", "350B", {1, 1, 8, 48}, {{13, 5}}, "copies prompt"},
    {"KADRIX", "350B", {9, 1, 16, 48}, {{13, 18}}, "printing notice"},
    {"KADRIX", "350B", {17, 1, 24, 48}, {{13, 28}}, "saving notice"},
    {"KADRIX", "MISC", {1, 41, 9, 80}, {{14, 20}}, "save the configuration?"},
    {"KADRIX", "MISC", {17, 1, 24, 55}, {{10, 15}}, "accession suffix"},
    {"KADRIX", "MISC", {10, 41, 16, 80}, {{10, 20}}, "record not saved"},
    {"KADRIX", "MISC", {9, 1, 16, 40}, {{3, 20}}, "label size correct?"},
    {"KADRIX", "CHECK", {1, 1, 8, 55}, {{10, 15}}, "suffix check after a load"},
    {"KADRIX", "003", {1, 1, 8, 51}, {{10, 15}}, "printer does not answer"},
    {"KADRIX", "003", {9, 1, 17, 51}, {{8, 15}}, "no configuration file"},
    {"KADRIX", "004", {1, 1, 8, 51}, {{10, 15}}, "printer fault"},
    {"KADRIX", "004", {9, 1, 21, 51}, {{11, 15}}, "drive probe failed"},
    {"KADRIX", "005", {17, 1, 24, 33}, {{11, 25}}, "leaving the system"},
    {"KADRIX", "005", {1, 52, 19, 80}, {{1, 45}}, "directory help"},
    {"DRIX", "005", {9, 1, 16, 51}, {{12, 15}}, "leaving the opening notice"},
    {"KADRIX", "DIR02", {1, 1, 6, 80}, {{19, 1}}, "change directory strip"},
    {"KADRIX", "DIR02", {7, 1, 12, 80}, {{19, 1}}, "make directory strip"},
    {"KADRIX", "DIR02", {13, 1, 18, 80}, {{19, 1}}, "erase directory strip"},
    {"KADRIX", "DIR02", {19, 21, 23, 40}, {{10, 25}}, "make failed"},
    {"KADRIX", "DIR02", {19, 41, 23, 60}, {{10, 25}}, "erase failed"},
    {"KADRIX", "DIR02", {19, 1, 23, 20}, {{10, 25}}, "change failed"},
    {"KADRIX", "DIR02", {19, 61, 23, 80}, {{10, 25}}, "drive problem"},
    {"KADRIX", "LOAD100", {3, 73, 18, 80}, {{3, 73}}, "listing window border"},
};

// A value printed inside a copied rectangle: where the rectangle is shown and
// where the program prints, as the programs do it. The source cells under the
// value follow from the two.
struct RectPlace {
    std::string_view library;
    std::string_view screen;
    Rect source;
    platform::Position shown_at;
    platform::Position printed_at;
    int width = 1;
    int background = any_background;
    std::string_view what;
};

inline const std::vector<RectPlace> rect_places = {
    {"KADRIX", "350A", {11, 1, 23, 48}, {8, 25}, {16, 44}, 8, 0, "previous accession number"},
    {"KADRIX", "350B", {7, 49, 12, 80}, {15, 20}, {18, 33}, 8, 15, "accession number, 350"},
    {"KADRIX", "350B", {7, 49, 12, 80}, {11, 27}, {14, 40}, 8, 15, "accession number, 220"},
    {"KADRIX", "350B", {7, 49, 12, 80}, {15, 25}, {18, 38}, 8, 15, "accession number, 100"},
    {"KADRIX", "MISC", {17, 1, 24, 55}, {10, 15}, {16, 21}, 15, 0, "accession suffix"},
    {"KADRIX", "CHECK", {1, 1, 8, 55}, {10, 15}, {16, 21}, 15, 0, "accession suffix"},
    {"KADRIX", "004", {9, 1, 21, 51}, {11, 15}, {14, 32}, 28, 15, "drive and directory"},
    {"KADRIX", "DIR02", {1, 1, 6, 80}, {19, 1}, {21, 24}, 2, 15, "drive, change"},
    {"KADRIX", "DIR02", {1, 1, 6, 80}, {19, 1}, {21, 28}, 25, 0, "name, change"},
    {"KADRIX", "DIR02", {7, 1, 12, 80}, {19, 1}, {21, 24}, 2, 15, "drive, make"},
    {"KADRIX", "DIR02", {7, 1, 12, 80}, {19, 1}, {21, 28}, 25, 0, "name, make"},
    {"KADRIX", "DIR02", {13, 1, 18, 80}, {19, 1}, {21, 24}, 2, 15, "drive, erase"},
    {"KADRIX", "DIR02", {13, 1, 18, 80}, {19, 1}, {21, 28}, 25, 0, "name, erase"},
};

// What a program shows, one layer over another, without clearing the screen in
// between: a whole screen first, then boxes in the order they arrive. Each box
// names a rectangle of rect_uses by its `what` and one of the places it is
// shown at. Whenever a box is shown, every word of the screen under it (a run
// of two or more letters or digits) is either still whole or hidden whole, and
// nothing of the boxes before it is left to read, but for a box that stays in
// use under the later ones: its words, too, are whole or hidden whole.
enum class Afterwards { vanishes, stays_in_use };
inline constexpr Afterwards stays_in_use = Afterwards::stays_in_use;

struct Shown {
    std::string_view what;
    platform::Position at;
    Afterwards afterwards = Afterwards::vanishes;
};

struct BoxStack {
    std::string_view program;
    std::string_view when;
    ScreenName drawn_over;
    std::vector<Shown> boxes;
};

// One record of a label program from the confirmation on, over its form. The
// programs send the same boxes and differ only in where the confirmation
// stands, and in 100 the save trap of the last save is still in force at the
// copies prompt.
inline std::vector<BoxStack> record_stacks(std::string_view program, ScreenName form,
                                           platform::Position confirmation_at,
                                           bool save_trap_at_copies) {
    const Shown confirmation{"record correct?", confirmation_at};
    const Shown reentry{"re-entry notice", confirmation_at};
    const Shown copies{"copies prompt", {13, 5}};
    const Shown printing{"printing notice", {13, 18}};
    const Shown saving{"saving notice", {13, 28}};
    const Shown another{"another record?", {10, 25}};
    const Shown no_answer{"printer does not answer", {10, 15}};
    const Shown fault{"printer fault", {10, 15}};
    const Shown not_saved{"record not saved", {10, 20}};
    std::vector<BoxStack> stacks = {
        {program, "the accession prompt", form, {{"accession prompt", {8, 25}}}},
        {program, "N at the confirmation", form, {confirmation, reentry}},
        {program, "printed and saved", form, {confirmation, copies, printing, saving, another}},
        {program, "test label, printer off", form, {confirmation, copies, no_answer}},
        {program, "test label, printer fault", form, {confirmation, copies, fault}},
        {program, "print run, printer off", form, {confirmation, copies, printing, no_answer}},
        {program, "print run, printer fault", form, {confirmation, copies, printing, fault}},
        {program, "the save fails", form, {confirmation, copies, printing, saving, not_saved}},
    };
    if (save_trap_at_copies) {
        stacks.push_back(
            {program, "test label under the save trap", form, {confirmation, copies, not_saved}});
    }
    return stacks;
}

// The directory maintenance: an action's strip, the help over it, the failure
// boxes over a fresh maintenance screen, and the save question on leaving.
inline std::vector<BoxStack> maintenance_stacks() {
    constexpr ScreenName dir01{"KADRIX", "DIR01"};
    const Shown help{"directory help", {1, 45}};
    std::vector<BoxStack> stacks = {
        {"KADRIX", "the listing", dir01, {{"listing window border", {3, 73}}}},
        {"KADRIX", "leaving the maintenance", dir01, {{"save the configuration?", {14, 20}}}},
        {"KADRIX", "a drive problem", dir01, {{"drive problem", {10, 25}}}},
    };
    for (const auto& [strip, failure] : {std::pair{"change directory strip", "change failed"},
                                         std::pair{"make directory strip", "make failed"},
                                         std::pair{"erase directory strip", "erase failed"}}) {
        stacks.push_back({"KADRIX", strip, dir01, {{strip, {19, 1}, stays_in_use}, help}});
        stacks.push_back({"KADRIX", failure, dir01, {{failure, {10, 25}}}});
    }
    return stacks;
}

// KADRIX from the opening notice to the start of a label program.
inline std::vector<BoxStack> main_menu_stacks() {
    constexpr ScreenName menu{"KADRIX", "KADRIX"};
    const Shown switching{"leaving the opening notice", {12, 15}};
    const Shown drive_prompt{"drive prompt", {15, 16}};
    const Shown prompt_in_use{"drive prompt", {15, 16}, stays_in_use};
    const Shown no_configuration{"no configuration file", {8, 15}};
    const Shown probe_failed{"drive probe failed", {11, 15}};
    const Shown starting{"one moment, switching programs", {11, 25}};
    const Shown leaving{"leaving the system", {11, 25}};
    return {
        {"KADRIX", "leaving the opening notice", {"DRIX", "SHARE"}, {switching}},
        {"KADRIX", "the drive prompt", menu, {drive_prompt}},
        {"KADRIX", "no configuration file", menu, {prompt_in_use, no_configuration}},
        {"KADRIX", "the drive probe fails", menu, {drive_prompt, probe_failed}},
        {"KADRIX", "the probe fails at the start", menu, {probe_failed}},
        {"KADRIX", "a label program starts", menu, {starting}},
        {"KADRIX", "leaving the system", menu, {leaving}},
    };
}

// A label program's menus and prompts before and after the record form.
inline std::vector<BoxStack> label_menu_stacks() {
    const Shown suffix{"accession suffix", {10, 15}};
    const Shown leaving{"one moment, switching programs", {10, 25}};
    const Shown suffix_check{"suffix check after a load", {10, 15}};
    const Shown size_check{"label size correct?", {3, 20}};
    return {
        {"350", "back to KADRIX", {"KADRIX", "35DRIX"}, {leaving}},
        {"350", "the suffix prompt, 7/16 inch", {"KADRIX", "35FORMAT"}, {suffix}},
        {"350", "the suffix prompt, 1/2 inch", {"KADRIX", "36FORMAT"}, {suffix}},
        {"350", "the suffix check", {"KADRIX", "LOAD350"}, {suffix_check}},
        {"220", "back to KADRIX", {"KADRIX", "22FORMAT"}, {leaving}},
        {"220", "the suffix prompt", {"KADRIX", "22FORMAT"}, {suffix}},
        {"220", "the suffix check", {"KADRIX", "LOAD220"}, {suffix_check}},
        {"100", "back to KADRIX", {"KADRIX", "10FORMAT"}, {leaving}},
        {"100", "the suffix prompt", {"KADRIX", "10FORMAT"}, {suffix}},
        {"100", "the label size", {"KADRIX", "10FORMAT"}, {size_check}},
        {"100", "the suffix check", {"KADRIX", "LOAD100"}, {suffix}},
    };
}

// Not covered: what a program prints over the artwork itself (the values of
// a record, the listings, the data-files line), which no artwork can arrange;
// the check leaves out the menu items too (see menu_texts).
inline std::vector<BoxStack> box_stacks() {
    std::vector<BoxStack> stacks;
    for (const auto& more : {main_menu_stacks(), maintenance_stacks(), label_menu_stacks(),
                             record_stacks("350", {"KADRIX", "350"}, {15, 20}, false),
                             record_stacks("350", {"KADRIX", "351"}, {15, 20}, false),
                             record_stacks("220", {"KADRIX", "220"}, {11, 27}, false),
                             record_stacks("100", {"KADRIX", "100"}, {15, 25}, true)}) {
        stacks.insert(stacks.end(), more.begin(), more.end());
    }
    return stacks;
}

// A fixed text that the program prints over the artwork only when a menu bar
// visits it; the artwork shows it in the same place and colours before that.
struct MenuText {
    std::string_view library;
    std::string_view screen;
    int row = 1;
    int col = 1;
    std::string_view text;
    platform::Colours colours;
};

inline constexpr platform::Colours main_menu_item = platform::colours(15, 0);
inline constexpr platform::Colours label_menu_item = platform::colours(15, 4);
inline constexpr platform::Colours size_prompt = platform::colours(0, 15);

inline std::vector<MenuText> print_option_items(std::string_view screen,
                                                std::string_view no_labels) {
    return {
        {"KADRIX", screen, 19, 4, "PRINT LABEL A ONLY      ", label_menu_item},
        {"KADRIX", screen, 19, 29, "PRINT LABELS A, B & C  ", label_menu_item},
        {"KADRIX", screen, 19, 53, no_labels, label_menu_item},
        {"KADRIX", screen, 21, 4, "PRINT LABELS A AND B    ", label_menu_item},
        {"KADRIX", screen, 21, 29, "PRINT ALL LABELS       ", label_menu_item},
        {"KADRIX", screen, 21, 53, "LOAD DISK FILE LABEL     ", label_menu_item},
    };
}

inline const std::vector<MenuText> menu_texts = {
    {"KADRIX", "KADRIX", 16, 7, "  2 X 2 SLIDES (35mm)    ", main_menu_item},
    {"KADRIX", "KADRIX", 16, 49, " PRINTS & FLATS          ", main_menu_item},
    {"KADRIX", "KADRIX", 19, 7, "  2 1/4 X 2 1/4 SLIDES   ", main_menu_item},
    {"KADRIX", "KADRIX", 19, 49, " EXIT KADRIX             ", main_menu_item},

    {"KADRIX", "DIR01", 21, 4, "MAKE DIRECTORY", main_menu_item},
    {"KADRIX", "DIR01", 21, 21, "ERASE DIRECTORY", main_menu_item},
    {"KADRIX", "DIR01", 21, 39, "CHANGE DIRECTORY", main_menu_item},
    {"KADRIX", "DIR01", 21, 58, "RETURN MAIN MENU", main_menu_item},

    {"KADRIX", "35DRIX", 12, 51, "    7/16  X  1 7/8      ", label_menu_item},
    {"KADRIX", "35DRIX", 16, 51, "    1/2   X  1 7/8      ", label_menu_item},
    {"KADRIX", "35DRIX", 20, 51, " RETURN TO KADRIX MENU  ", label_menu_item},

    {"KADRIX", "10FORMAT", 12, 4, "ENTER NEW LABEL        ", label_menu_item},
    {"KADRIX", "10FORMAT", 12, 29, "LOAD LABEL FROM DISK  ", label_menu_item},
    {"KADRIX", "10FORMAT", 12, 53, "RETURN TO THE MAIN MENU  ", label_menu_item},
    {"KADRIX", "10FORMAT", 15, 4, "ENTER LABEL WIDTH       ", size_prompt},
    {"KADRIX", "10FORMAT", 15, 30, "2 1/2 ", label_menu_item},
    {"KADRIX", "10FORMAT", 15, 39, "   3   ", label_menu_item},
    {"KADRIX", "10FORMAT", 15, 49, "3 1/2 ", label_menu_item},
    {"KADRIX", "10FORMAT", 15, 58, "   4   ", label_menu_item},
    {"KADRIX", "10FORMAT", 15, 68, "   5   ", label_menu_item},
    {"KADRIX", "10FORMAT", 19, 4, "ENTER LABEL HEIGHT      ", size_prompt},
    {"KADRIX", "10FORMAT", 19, 30, " 5/16 ", label_menu_item},
    {"KADRIX", "10FORMAT", 19, 39, " 7/16  ", label_menu_item},
    {"KADRIX", "10FORMAT", 19, 49, " 15/16", label_menu_item},
    {"KADRIX", "10FORMAT", 19, 58, " 1 7/16", label_menu_item},
    {"KADRIX", "10FORMAT", 19, 68, "1 15/16", label_menu_item},
};

}  // namespace kadrix::test
