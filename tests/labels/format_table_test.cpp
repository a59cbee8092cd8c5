// Look-ups in the format tables: settings outside the menus' lists (as a
// data file may hold them) still give a layout, a width and screens.
#include "labels/common/format_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "labels/common/data_files_line.h"
#include "labels/formats/formats.h"

namespace kadrix::labels {
namespace {

using formats::format_100;
using formats::format_220;
using formats::format_350;

// Settings for the tables that choose by label size and print option; height_choice and line_width
// keep their defaults. The strings are taken by value and moved in, so a literal costs no second
// copy.
LabelSettings options(std::string size, std::string option) {
    LabelSettings s;
    s.label_size = std::move(size);
    s.print_option = std::move(option);
    return s;
}

LabelSettings prints(std::string height, std::string width) {
    LabelSettings s;
    s.height_choice = std::move(height);
    s.line_width = std::move(width);
    return s;
}

// Each row asks layout_of for the record's last field under one choice. An unknown value lands on
// the last entry of its list. With size "1", option "7" gives 8, the same as option "4"; size "9"
// with option "3" gives 9, which fits the steps of three that size "2" shows (6 at "2", 12 at
// "4"). Empty settings therefore give the largest layout, 12 or 8.
TEST(FormatTables, TheLastFieldFollowsTheChoiceAndFallsThroughToTheLargest) {
    struct Case {
        // A reference, so each row reads the program's own table and not a copy of it.
        const FormatTable& table;
        LabelSettings settings;
        int last_field;
    };
    const Case cases[] = {
        // 350 by label size and print option
        {format_350(), options("1", "1"), 2},
        {format_350(), options("1", "4"), 8},
        {format_350(), options("2", "2"), 6},
        {format_350(), options("2", "4"), 12},
        {format_350(), options("9", "3"), 9},
        {format_350(), options("", ""), 12},
        {format_350(), options("1", "7"), 8},
        // 220 by print option; the label size means nothing there
        {format_220(), options("2", "1"), 2},
        {format_220(), options("", "3"), 6},
        {format_220(), options("", "x"), 8},
        // 100 by height choice
        {format_100(), prints("1", "23"), 2},
        {format_100(), prints("3", "33"), 6},
        {format_100(), prints("4", "38"), 9},
        {format_100(), prints("6", "48"), 12},
        {format_100(), prints("", ""), 12},
    };
    for (const auto& c : cases) {
        // The failure message prints size, option and height together because the tables choose by
        // different settings; the ones a table does not read show up empty or as noise.
        EXPECT_EQ(layout_of(c.table, c.settings).last_field, c.last_field)
            << c.table.program_name << " size " << c.settings.label_size << " option "
            << c.settings.print_option << " height " << c.settings.height_choice;
    }
}

TEST(FormatTables, FieldWidths) {
    // Empty settings are enough here, as these two tables are expected to give a width without any
    // line width chosen.
    EXPECT_EQ(field_width_of(format_350(), {}, 1), 8);
    EXPECT_EQ(field_width_of(format_350(), {}, 12), 30);
    EXPECT_EQ(field_width_of(format_220(), {}, 8), 41);
    // The last two pairs are outside the list: "30" and the empty string both give 48, the widest
    // line, so no stored setting can leave a field without a width.
    const std::pair<const char*, int> widths[] = {{"23", 23}, {"28", 28}, {"33", 33}, {"38", 38},
                                                  {"48", 48}, {"30", 48}, {"", 48}};
    for (const auto& [line_width, width] : widths) {
        EXPECT_EQ(field_width_of(format_100(), prints("1", line_width), 2), width) << line_width;
        // Field 1 stays 8 wide whatever the line width; the chosen width is checked on field 2.
        EXPECT_EQ(field_width_of(format_100(), prints("1", line_width), 1), 8);
    }
}

TEST(FormatTables, ScreensByLabelSize) {
    EXPECT_EQ(form_screen_of(format_350(), options("1", "1")), "350");
    EXPECT_EQ(form_screen_of(format_350(), options("2", "1")), "351");
    EXPECT_EQ(format_screen_of(format_350(), options("2", "1")), "36FORMAT");
    EXPECT_EQ(format_screen_of(format_350(), options("1", "1")), "35FORMAT");
    // A label size of "2" changes the screen only in 350; 220 keeps its one form screen.
    EXPECT_EQ(form_screen_of(format_220(), options("2", "1")), "220");
    EXPECT_EQ(form_screen_of(format_100(), prints("5", "48")), "100");
}

TEST(FormatTables, EveryMenuNeighbourIsAnItemOfItsMenu) {
    for (const FormatTable* t : {&format_350(), &format_220(), &format_100()}) {
        std::vector<MenuTable> menus{t->label_size_menu, t->print_option_menu, t->entry_menu};
        // Only a table with size_menus has the width and height menus, so the pointer or optional
        // is tested before its items are added to the list.
        if (t->size_menus) {
            menus.push_back(t->size_menus->width_items);
            menus.push_back(t->size_menus->height_items);
        }
        for (MenuTable menu : menus) {
            for (const MenuItem& item : menu) {
                for (int n : {item.up, item.down, item.left, item.right}) {
                    // Neighbours are item numbers counted from 1, not indexes: in a menu of four
                    // items, 4 is the last valid target and 5 fails. The two named markers are
                    // allowed besides.
                    EXPECT_TRUE(n == no_move || n == acts_as_enter ||
                                (n >= 1 && n <= static_cast<int>(menu.size())))
                        << t->program_name << " " << item.text;
                }
            }
        }
    }
}

// A copy prints as far as the form's layout row reaches, so every row's last
// field must stand in the copy lines of its label size; and every step that
// may install a trap says which, so no step keeps a trap by omission.
TEST(FormatTables, EveryLayoutRowEndsOnALineOfItsCopyAndEveryStepNamesItsTrap) {
    // This list is kept by hand. A new step that may install a trap has to be added here as well,
    // or the count below does not cover it.
    const TrapStep steps[] = {TrapStep::program_start,     TrapStep::copies_prompt,
                              TrapStep::print_run,         TrapStep::save_start,
                              TrapStep::save_line_written, TrapStep::load_start,
                              TrapStep::load_probe,        TrapStep::load_listing};
    for (const FormatTable* t : formats::all_formats()) {
        // The index runs over layouts and copy_lines in parallel, so both must be in label size
        // order and copy_lines must reach as far as layouts. Index 0 is reported as size 1.
        for (std::size_t size = 0; size < t->layouts.size(); ++size) {
            for (const LayoutRow& row : t->layouts[size]) {
                const LabelLines lines = t->printing.copy_lines[size];
                // Field 1 may stand in the copy as an accession line instead of a field line, so a
                // row whose last field is 1 accepts either kind.
                const bool found = std::any_of(lines.begin(), lines.end(), [&](const LabelLine& l) {
                    return (l.kind == LineKind::field && l.field == row.last_field) ||
                           (l.kind == LineKind::accession && row.last_field == 1);
                });
                EXPECT_TRUE(found)
                    << t->program_name << " size " << size + 1 << " last field " << row.last_field;
            }
        }
        for (TrapStep step : steps) {
            // Exactly one entry per step: 0 would be a step left out, and 2 would leave it open
            // which trap the step installs.
            EXPECT_EQ(std::count_if(t->traps.installs.begin(), t->traps.installs.end(),
                                    [&](const StepTrap& s) { return s.step == step; }),
                      1)
                << t->program_name << " step " << static_cast<int>(step);
        }
    }
}

TEST(FormatTables, ProgramsByName) {
    // Compares addresses: a look-up must hand out the same table object as the accessor, and null
    // for a name that no table has.
    EXPECT_EQ(formats::format_named("350"), &format_350());
    EXPECT_EQ(formats::format_named("220"), &format_220());
    EXPECT_EQ(formats::format_named("100"), &format_100());
    EXPECT_EQ(formats::format_named("KADRIX"), nullptr);
    EXPECT_EQ(formats::format_named(""), nullptr);
}

// The build makes one program per file format_<NAME>.cpp and lists the
// formats by those names (KADRIX_FORMATS, in their order); a table copied
// from another must take its new name, and a data file tells its program by
// its extension, so no two tables may share either.
TEST(FormatTables, EachTableIsNamedAfterItsFileAndOwnsItsExtension) {
    std::vector<std::string> files;
    // The list is one string with the names parted by white space, so reading word by word splits
    // it.
    std::istringstream list(KADRIX_FORMATS);
    for (std::string name; list >> name;) {
        files.push_back(name);
    }
    const auto all = formats::all_formats();
    // An assertion that stops the test, since the loop below indexes files by positions in all.
    ASSERT_EQ(all.size(), files.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(files[i]);
        EXPECT_EQ(all[i]->program_name, files[i]) << "format_" << files[i] << ".cpp";
        EXPECT_EQ(formats::format_named(files[i]), all[i]);
        EXPECT_FALSE(all[i]->labels_of.empty()) << "its --help says what it labels";
        // Comparing only with earlier tables meets each pair once: with three tables the pairs are
        // 1-0, 2-0 and 2-1.
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(all[i]->data_file_extension, all[j]->data_file_extension)
                << "the data files of " << files[j] << " and " << files[i];
        }
    }
    EXPECT_EQ(formats::program_names(), files);
}

// The names messages list, in the tables' order.
TEST(FormatTables, ListsOfTheirNames) {
    std::vector<std::string> programs;
    std::vector<std::string> data_files;
    for (const FormatTable* t : formats::all_formats()) {
        programs.emplace_back(t->program_name);
        // The table holds the extension without its dot, so the dot is added here.
        data_files.push_back("NAME." + std::string(t->data_file_extension));
    }
    EXPECT_EQ(formats::program_names(), programs);
    EXPECT_EQ(formats::data_file_names("NAME"), data_files);
    // Called without a name, the list holds bare extensions, each still with its dot.
    EXPECT_EQ(formats::data_file_names().front(),
              "." + std::string(formats::all_formats().front()->data_file_extension));
}

TEST(FormatTables, TheDataFilesLine) {
    // An empty folder still gets the backslash after the drive, as the root directory is written.
    EXPECT_EQ(data_files_line("B:", ""), " DATA FILES - B:\\ ");
    EXPECT_EQ(data_files_line("B:", "SLIDES"), " DATA FILES - B:\\SLIDES ");
    // The third argument, when false, drops only the closing blank; the leading one stays.
    EXPECT_EQ(data_files_line("B:", "SLIDES", false), " DATA FILES - B:\\SLIDES");
}

}  // namespace
}  // namespace kadrix::labels
