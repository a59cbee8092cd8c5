// The label programs from their start to the record form on the virtual PC:
// start-up screens, the data-files line, the suffix prompt, every menu's
// moves and items, 100's sizes, and the return to KADRIX.
#include <gtest/gtest.h>

#include <tuple>

#include "tests/labels/label_session.h"

namespace kadrix::labels::testing {
namespace {

using platform::colours;

// --- menu moves ----------------------------------------------------------------

struct MoveCase {
    const char* program;
    const char* menu;  // which table of the program
    Script to_menu;
    Script moves;
    // Number of the item expected to be lit after the moves, counted from 1.
    int lit;
};

// Any name other than the first four gives the height menu. The width and height menus are reached
// through size_menus, so ask for them only with a program that has them, here 100.
MenuTable menu_of(const FormatTable& t, std::string_view menu) {
    if (menu == "size")
        return t.label_size_menu;
    if (menu == "print")
        return t.print_option_menu;
    if (menu == "entry")
        return t.entry_menu;
    if (menu == "width")
        return t.size_menus->width_items;
    return t.size_menus->height_items;
}

// Every case gets a new session, so the bar starts on item 1 of the menu. In the print option menu
// items 1 to 3 form the upper row and 4 to 6 the lower: Right, Right, Down goes 1, 2, 3, 6, while
// Down, Right, Up goes 1, 4, 5, 2.
TEST(LabelMenus, TheBarMovesToTheListedNeighbourOnly) {
    const Script none{};
    // 350 opens on its label size menu, so the first Enter takes size 1 and the second accepts the
    // suffix. 220 and 100 open on the suffix prompt and need one Enter less.
    const Script to_print_350{keys::enter, keys::enter};
    const Script to_print_220{keys::enter};
    const Script to_entry{keys::enter};
    const Script to_width{keys::enter, keys::enter};
    // The three Enters accept the suffix, take item 1 of the entry menu and take item 1 of the
    // width menu.
    const Script to_height{keys::enter, keys::enter, keys::enter};
    const MoveCase cases[] = {
        // 350 label size menu: Up and Down wrap around, Left and Right do nothing.
        {"350", "size", none, {}, 1},
        {"350", "size", none, {keys::up}, 3},
        {"350", "size", none, {keys::up, keys::down}, 1},
        {"350", "size", none, {keys::down, keys::down, keys::down}, 1},
        {"350", "size", none, {keys::down, keys::left, keys::right}, 2},
        {"350", "size", none, typed("x") + Script{keys::home, keys::esc}, 1},
        // Print option menus: two rows of three, no wrap-around.
        {"350", "print", to_print_350, {keys::left, keys::up}, 1},
        {"350", "print", to_print_350, {keys::right, keys::right}, 3},
        {"350", "print", to_print_350, {keys::right, keys::right, keys::right}, 3},
        {"350", "print", to_print_350, {keys::right, keys::right, keys::down}, 6},
        {"350", "print", to_print_350, {keys::right, keys::right, keys::down, keys::right}, 6},
        {"350", "print", to_print_350, {keys::right, keys::right, keys::down, keys::down}, 6},
        {"350", "print", to_print_350, {keys::down, keys::right, keys::up}, 2},
        {"350", "print", to_print_350, {keys::down, keys::down, keys::left}, 4},
        {"220", "print", to_print_220, {keys::left}, 1},
        {"220", "print", to_print_220, {keys::down, keys::right, keys::right, keys::down}, 6},
        {"220", "print", to_print_220, {keys::right, keys::right, keys::down, keys::up}, 3},
        // 100 entry menu: one row; Up does nothing, Down only on the new item.
        {"100", "entry", to_entry, {keys::left, keys::up}, 1},
        {"100", "entry", to_entry, {keys::right, keys::down}, 2},
        {"100", "entry", to_entry, {keys::right, keys::right, keys::right, keys::up}, 3},
        // 100 width and height menus: Left and Right, no wrap-around.
        {"100", "width", to_width, {keys::left, keys::up, keys::down}, 1},
        {"100", "width", to_width, repeat({keys::right}, 5), 5},
        {"100", "width", to_width, {keys::right, keys::right, keys::left}, 2},
        {"100", "height", to_height, {keys::left}, 1},
        {"100", "height", to_height, repeat({keys::right}, 6), 5},
        {"100", "height", to_height, {keys::right, keys::up, keys::down}, 2},
    };
    for (const auto& c : cases) {
        const FormatTable& t = table_of(c.program);
        Session s(t);
        s.run(c.to_menu + c.moves);
        EXPECT_EQ(s.lit_item(menu_of(t, c.menu)), c.lit)
            << c.program << " " << c.menu << " after " << c.moves.size() << " keys, lit item";
    }
}

TEST(LabelMenus, AnItemTheBarLeftShowsInWhiteOnRed) {
    Session s(table_of("100"));
    // The third Enter opens the height menu with item 1 lit, and Right moves the bar to item 2.
    // The cell at column 30 is then the item just left, and the one at column 39 is the lit item
    // in black on white.
    s.run({keys::enter, keys::enter, keys::enter, keys::right});
    EXPECT_EQ(s.text(19, 30, 6), " 5/16 ");
    EXPECT_EQ(s.colours_at(19, 30), colours(15, 4));
    EXPECT_EQ(s.colours_at(19, 39), colours(0, 15));
}

// --- start-up and the data-files line ----------------------------------------

TEST(LabelMenus, EachProgramStartsWithItsScreensAndTheDataFilesLine) {
    struct Case {
        const char* program;
        Script keys;
        std::vector<std::string> commands;  // in this order, from the start
        // Where the data-files line starts. In 350 it stands in row 1 on the first screen and in
        // row 24 once a size is chosen, with different colours.
        platform::Position line_at;
        platform::Colours line_colours;
    };
    // In 220 and 100 the single Enter answers the suffix prompt, so the format screen is sent
    // again after the prompt's box. In 350 that Enter only chooses the size, so its log ends with
    // the box still open.
    const Case cases[] = {
        {"350", {}, {"~X:S=35DRIX/"}, {1, 29}, colours(15, 4)},
        {"350",
         {keys::enter},
         {"~X:S=35DRIX/", "~X:S=35FORMAT/", "~X:S=MISC,(17,1),(24,55),(10,15)/"},
         {24, 29},
         colours(15, 0)},
        {"220",
         {keys::enter},
         {"~X:S=22FORMAT/", "~X:S=MISC,(17,1),(24,55),(10,15)/", "~X:S=22FORMAT/"},
         {24, 29},
         colours(15, 0)},
        {"100",
         {keys::enter},
         {"~X:S=10FORMAT/", "~X:S=MISC,(17,1),(24,55),(10,15)/", "~X:S=10FORMAT/"},
         {24, 29},
         colours(15, 0)},
    };
    for (const auto& c : cases) {
        // The drive field holds a bare "B"; the program makes "B:" of it for drive_spec and shows
        // it as "B:\" on the line.
        Session s(table_of(c.program), {"B", "Y", "", ""});
        s.run(c.keys);
        // The whole log is compared, so an extra, missing or reordered display command fails the
        // case.
        EXPECT_EQ(s.display.log(), c.commands) << c.program;
        EXPECT_EQ(s.text(c.line_at.row, c.line_at.col, 18), " DATA FILES - B:\\ ") << c.program;
        EXPECT_EQ(s.colours_at(c.line_at.row, c.line_at.col), c.line_colours) << c.program;
        EXPECT_EQ(s.state().drive_spec, "B:");
    }
}

TEST(LabelMenus, The350SizeTwoTakesItsOwnScreens) {
    Session s(table_of("350"));
    // Down lights size 2 and Enter takes it, the next Enter accepts the suffix, and the last takes
    // print option 1. The settings keep these choices as text, "2" and "1".
    s.run({keys::down, keys::enter, keys::enter, keys::enter});
    EXPECT_TRUE(s.sent("~X:S=36FORMAT/"));
    // Once for the chosen size, once more by the print option menu, which takes
    // away the suffix prompt's box.
    EXPECT_EQ(s.count("~X:S=36FORMAT/"), 2);
    EXPECT_TRUE(s.sent("~X:S=351/"));
    EXPECT_EQ(s.state().settings.label_size, "2");
    EXPECT_EQ(s.state().settings.print_option, "1");
}

// --- the suffix prompt ---------------------------------------------------------

TEST(LabelMenus, TheSuffixPromptShowsTheSuffixInTheColoursInForce) {
    const std::pair<const char*, platform::Colours> cases[] = {
        {"350", colours(15, 0)}, {"220", colours(7, 0)}, {"100", colours(7, 0)}};
    for (const auto& [program, c] : cases) {
        Session s(table_of(program));
        // 350 needs one Enter to get past its size menu; the other two show the prompt without any
        // key.
        s.run(std::string_view(program) == "350" ? Script{keys::enter} : Script{});
        EXPECT_EQ(s.text(16, 21, 6), "SET 4 ") << program;
        EXPECT_EQ(s.colours_at(16, 21), c) << program;
        // Compares the complete list of pauses: exactly one, of 1 second, by the time the prompt
        // waits for input.
        EXPECT_EQ(s.pauses(), std::vector<int>{1}) << program;
    }
}

// From the suffix prompt back to KADRIX: the suffix travels in the record.
Script suffix_then_leave(std::string_view program, const Script& at_prompt) {
    if (program == "350") {
        // Right, Right, Enter takes item 3 of the print option menu, which in 350 leads back to
        // the size menu with the bar on item 1. Up then wraps around to item 3, the return to
        // KADRIX, and Enter takes it.
        return Script{keys::enter} + at_prompt +
               Script{keys::right, keys::right, keys::enter, keys::up, keys::enter};
    }
    // Here item 3 of the menu after the prompt returns to KADRIX directly, so no second menu has
    // to be passed.
    if (program == "220")
        return at_prompt + Script{keys::right, keys::right, keys::enter};
    return at_prompt + Script{keys::right, keys::right, keys::enter};
}

TEST(LabelMenus, EnterKeepsTheSuffixAndTrailingBlanksAreDropped) {
    struct Case {
        Script at_prompt;
        const char* suffix;
    };
    // An answer left empty keeps the old suffix, also when a typed letter was rubbed out again.
    // Blanks are dropped at the end but kept at the front, and a refused comma or quote is skipped
    // while the letters around it stay.
    const Case cases[] = {
        {{keys::enter}, "SET 4"},
        {line("AB "), "AB"},
        {typed("X") + Script{keys::backspace, keys::enter}, "SET 4"},
        {line(" OWNER 2"), " OWNER 2"},
        {line("A,B\"C"), "ABC"},  // the refused characters
    };
    for (const char* program : programs) {
        for (const auto& c : cases) {
            Session s(table_of(program));
            EXPECT_EQ(s.run(suffix_then_leave(program, c.at_prompt)),
                      platform::ProgramEnd::switched);
            // Must come before the [0] below, which needs at least one switch. It also shows that
            // KADRIX was started once and not twice.
            ASSERT_EQ(s.switches().size(), 1u) << program;
            // Only the third field may change; the drive, the "Y" and "SLIDES" must pass through
            // as they came in.
            const platform::HandOverRecord expected{"B", "Y", c.suffix, "SLIDES"};
            EXPECT_EQ(s.switches()[0].name, "KADRIX");
            EXPECT_EQ(s.switches()[0].record, expected) << program << " " << c.suffix;
            EXPECT_EQ(s.last_command(), "~X:S=350A,(14,49),(17,80),(10,25)/");
        }
    }
}

TEST(LabelMenus, TheSuffixPromptKnowsOnlyEscAndEndAsCommandKeys) {
    for (const char* program : programs) {
        Session s(table_of(program));
        // Both values are set by hand before the run, so that the checks below can tell whether
        // End cleared them.
        s.state().record.field(2) = "LAKE";
        s.state().settings.print_option = "3";
        const Script to_prompt =
            std::string_view(program) == "350" ? Script{keys::enter} : Script{};
        s.run(to_prompt + Script{keys::home, keys::alt_h, keys::ins, keys::del, keys::end});
        // Home, Alt-H, Ins and Del each sound the tone once, which makes four. End is accepted and
        // adds none.
        EXPECT_EQ(s.sounds(platform::tone_of(37, 10)), 4) << program;
        EXPECT_EQ(s.state().record.field(2), "") << program;
        // End clears the print option in 350 and 220, but 100 keeps its "3".
        EXPECT_EQ(s.state().settings.print_option.empty(), program != std::string_view("100"));
        const FormatTable& t = table_of(program);
        // The programs start from different menus: the label size menu, the entry menu or, for any
        // other value, the print option menu. Keep this choice in step with StartMenu.
        const MenuTable start = t.start_menu == StartMenu::label_size_menu ? t.label_size_menu
                                : t.start_menu == StartMenu::entry_menu    ? t.entry_menu
                                                                           : t.print_option_menu;
        EXPECT_EQ(s.lit_item(start), 1) << program << ": the start menu";
    }
}

// --- menu items ------------------------------------------------------------------

TEST(LabelMenus, NoLabelsIn350GoesBackToTheSizeMenuAndTheSuffixPromptAgain) {
    // The keys take size 1, accept the suffix, take item 3 of the print option menu, and then
    // choose size 2. The run stops at the second suffix prompt, so the start screen and the
    // prompt's box have each been sent twice and no print option is set yet.
    Session s(table_of("350"));
    s.run(
        {keys::enter, keys::enter, keys::right, keys::right, keys::enter, keys::down, keys::enter});
    EXPECT_EQ(s.count("~X:S=35DRIX/"), 2);
    EXPECT_EQ(s.count("~X:S=MISC,(17,1),(24,55),(10,15)/"), 2);
    EXPECT_EQ(s.state().settings.label_size, "2");
    EXPECT_EQ(s.state().settings.print_option, "");
    EXPECT_TRUE(s.switches().empty());
}

TEST(LabelMenus, TheReturnItemsStartKadrixWithTheRecord) {
    // In 350, Up wraps from item 1 to the return item 3. The others accept the suffix first and
    // then go right to item 3. Since a bare Enter keeps the suffix, the record must arrive
    // unchanged.
    const std::pair<const char*, Script> cases[] = {
        {"350", {keys::up, keys::enter}},
        {"220", {keys::enter, keys::right, keys::right, keys::enter}},
        {"100", {keys::enter, keys::right, keys::right, keys::enter}},
    };
    for (const auto& [program, script] : cases) {
        Session s(table_of(program));
        EXPECT_EQ(s.run(script), platform::ProgramEnd::switched) << program;
        ASSERT_EQ(s.switches().size(), 1u);
        EXPECT_EQ(s.switches()[0].name, "KADRIX");
        EXPECT_EQ(s.switches()[0].record, default_record);
    }
}

TEST(LabelMenus, WithoutKadrixTheProgramSaysSoAndStaysUsable) {
    Session s(table_of("350"));
    s.vpc.programs.mark_missing("KADRIX");
    s.run({keys::up, keys::enter, keys::down});
    EXPECT_NE(s.text(25, 1, 80).find("KADRIX CANNOT BE STARTED"), std::string::npos);
    // Up had put the bar on item 3, from where Down would wrap to 1. Item 2 is lit only because
    // the failed start put the bar back on item 1 before Down was read.
    EXPECT_EQ(s.lit_item(table_of("350").label_size_menu), 2);
}

TEST(LabelMenus, DownOnTheNewItemOpensTheWidthMenu) {
    Session s(table_of("100"));
    // Enter accepts the suffix; Down then acts on item 1 of the entry menu, the new item, without
    // an Enter. Both menus have a lit item afterwards, because the entry menu's bar is not moved.
    s.run({keys::enter, keys::down});
    EXPECT_EQ(s.text(15, 4, 24), "ENTER LABEL WIDTH       ");
    EXPECT_EQ(s.colours_at(15, 4), colours(0, 15));
    EXPECT_EQ(s.lit_item(table_of("100").size_menus->width_items), 1);
    EXPECT_EQ(s.lit_item(table_of("100").entry_menu), 1);  // the bar stayed
}

TEST(LabelMenus, TheSizeConfirmationTakesOnlyYAndN) {
    // The first two Enters accept the suffix and take the new item. Right, Right, Enter takes
    // width item 3, and Right, Enter takes height item 2. At the confirmation Esc, Enter and x are
    // ignored, and a small n is taken as N.
    Session s(table_of("100"));
    s.run(Script{keys::enter, keys::enter, keys::right, keys::right, keys::enter, keys::right,
                 keys::enter, keys::esc, keys::enter} +
          typed("xn"));
    EXPECT_TRUE(s.sent("~X:S=MISC,(9,1),(16,40),(3,20)/"));
    // At start-up, for the entry menu, and for the entry menu again after N.
    EXPECT_EQ(s.count("~X:S=10FORMAT/"), 3);
    // N leads back to the entry menu but leaves the chosen sizes in the settings. The third width
    // item is stored as "33", while the second height is stored as its item number.
    EXPECT_EQ(s.state().settings.line_width, "33");
    EXPECT_EQ(s.state().settings.height_choice, "2");
    EXPECT_FALSE(s.sent("~X:S=350A,(11,1),(23,48),(8,25)/"));
}

TEST(LabelMenus, TheLoadItemsOpenTheLoadScreenAndQLeadsBackToTheStartMenu) {
    // The load item is number 6 of the print option menu in 350 and 220, and number 2 of the entry
    // menu in 100.
    const std::tuple<const char*, Script, const char*> cases[] = {
        {"350",
         {keys::enter, keys::enter, keys::right, keys::right, keys::down, keys::enter},
         "~X:S=LOAD350/"},
        {"220", {keys::enter, keys::right, keys::right, keys::down, keys::enter}, "~X:S=LOAD220/"},
        {"100", {keys::enter, keys::right, keys::enter}, "~X:S=LOAD100/"},
    };
    for (const auto& [program, script, load_screen] : cases) {
        const FormatTable& t = table_of(program);
        Session s(t);
        // A small q followed by Enter is enough to leave the load screen. In 350 this goes back
        // past the print option menu to the size menu.
        s.run(script + line("q"));
        EXPECT_EQ(s.count(load_screen), 1) << program;
        const MenuTable start = t.start_menu == StartMenu::label_size_menu ? t.label_size_menu
                                : t.start_menu == StartMenu::entry_menu    ? t.entry_menu
                                                                           : t.print_option_menu;
        EXPECT_EQ(s.lit_item(start), 1) << program;
    }
}

// --- failures --------------------------------------------------------------------

TEST(LabelMenus, AFailedOperationAbandonsItsStepForTheTrapInForce) {
    for (const char* program : programs) {
        const FormatTable& t = table_of(program);
        Session s(t);
        s.state().trap = ErrorTrap::general;
        // The third key read, in the step after two Enters, stands for an
        // operation of that step that fails; the key after it moves the bar.
        int reads = 0;
        std::string fallback;
        // Called at each wait of the program. The kind is tested first, so pauses are not counted
        // as reads, and the test for exactly 3 makes the failure happen once only.
        s.on_wait = [&](const Wait& w) {
            if (w.kind == WaitKind::key_read && ++reads == 3)
                throw platform::Failure(platform::FailureCode::disk_full, 420);
            // The message is copied during its 3-second pause, while it is still on the screen;
            // after the run the start menu is what remains to be checked.
            if (w.kind == WaitKind::pause && w.seconds == 3)
                fallback = s.text(1, 1, 23);
        };
        // The size menu of 350 is a column and moves with Down; the start menus of the other two
        // are rows and move with Right.
        const Script more =
            t.start_menu == StartMenu::label_size_menu ? Script{keys::down} : Script{keys::right};
        s.run(Script{keys::enter, keys::enter} + more);
        // Failure code disk_full appears as error 61, and the 420 given to the Failure appears as
        // the line number.
        EXPECT_EQ(fallback, "ERROR  61  IN LINE 420 ") << program;
        const MenuTable start = t.start_menu == StartMenu::label_size_menu ? t.label_size_menu
                                : t.start_menu == StartMenu::entry_menu    ? t.entry_menu
                                                                           : t.print_option_menu;
        // The failed read does not use up the third key. The program returns to its start menu
        // with item 1 lit, reads that key there and moves to item 2.
        EXPECT_EQ(s.lit_item(start), 2) << program << ": the start menu, and it goes on";
        EXPECT_EQ(s.state().trap, ErrorTrap::general) << program << ": the trap stays in force";
    }
}

}  // namespace
}  // namespace kadrix::labels::testing
