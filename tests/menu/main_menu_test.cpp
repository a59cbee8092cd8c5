// KADRIX on the virtual PC: start-up, the opening notice, CONFIG.DRV, the
// main menu, the drive prompt and its probe, and the save dialog.
#include "menu/main_menu_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "labels/formats/formats.h"
#include "tests/menu/menu_fixture.h"

namespace kadrix::menu {
namespace {

// Each text fills its 25 columns, padding blanks included. The tests compare exactly 25 characters
// of the screen, so a change to the padding fails them as surely as a changed word.
const char* item1 = "  2 X 2 SLIDES (35mm)    ";
const char* item2 = " PRINTS & FLATS          ";
const char* item3 = "  2 1/4 X 2 1/4 SLIDES   ";
const char* item4 = " EXIT KADRIX             ";

// --- start-up and the notice ----------------------------------------------

TEST_F(MainMenuTest, AColdStartWithoutConfigShowsTheNoticeThenTheDrivePrompt) {
    // The letter and Enter must be passed over at the notice. The space then leaves it and, with
    // no CONFIG.DRV to name a drive, start-up stops at the drive prompt, where the keys run out
    // and run() gives no program end.
    type(typed("x") + Script{keys::enter, keys::space});
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_TRUE(display.sent("~X:L=DRIX/"));
    EXPECT_TRUE(display.sent("~X:S=SHARE/"));
    EXPECT_TRUE(display.sent("~X:S=005,(9,1),(16,51),(12,15)/"));
    EXPECT_EQ(display.log().back(), "~X:S=350A,(1,1),(10,48),(15,16)/");
    EXPECT_EQ(record().noticeShown, "Y");
    EXPECT_EQ(record().dataDrive, "");
}

TEST_F(MainMenuTest, KeysOtherThanSpaceAndHLeaveTheNotice) {
    type(typed("x") + Script{keys::enter, keys::esc, keys::f(1), keys::up});
    run();
    // The notice's own screen is still the last command sent, so none of the five keys drew
    // anything after it.
    EXPECT_EQ(display.log().back(), "~X:S=SHARE/");
}

TEST_F(MainMenuTest, AColdStartWithConfigProbesTheDriveAndShowsTheMenu) {
    // The first item is the drive and the fourth the data directory; the two between are the spare
    // items, empty here. The directory is made on B beforehand because start-up changes into it,
    // and a failed change would open the maintenance instead of the menu.
    write_host('C', "CONFIG.DRV", "B,,,SLIDES\r\n");
    fs::create_directory(host('B', "SLIDES"));
    type({keys::space});
    run();
    EXPECT_TRUE(fs::exists(host('B', "INTAL")));  // made in B's root, before the change
    EXPECT_FALSE(fs::exists(host('B', "SLIDES/INTAL")));
    EXPECT_EQ(vpc.drives.current_directory('B'), "SLIDES");
    EXPECT_EQ(text(21, 36, 2), "B:");
    EXPECT_EQ(text(21, 39, 6), "SLIDES");
    EXPECT_EQ(colours_at(21, 39), colours(0, 15));
    EXPECT_EQ(text(16, 7, 25), item1);
    EXPECT_EQ(colours_at(16, 7), colours(0, 15));
    EXPECT_EQ(display.count("~X:S=KADRIX/"), 1);  // drawn once, by the notice's space
    EXPECT_EQ(program->remembered_name(), "SLIDES");
}

TEST_F(MainMenuTest, AReturnSkipsTheNoticeAndTheConfig) {
    // The file names another drive and directory than the record does, so reading it by mistake
    // would show up in the drive checked below.
    write_host('C', "CONFIG.DRV", "C,,,ELSEWHERE\r\n");
    run(HandOverRecord{"B", "Y", "SET 4", ""});
    EXPECT_FALSE(display.sent("~X:S=SHARE/"));
    // Checking the first two log entries by position proves that nothing, neither notice nor box,
    // was sent ahead of the menu.
    EXPECT_EQ(display.log().at(0), "~X:L=KADRIX/");
    EXPECT_EQ(display.log().at(1), "~X:S=KADRIX/");
    EXPECT_EQ(record().dataDrive, "B");
    EXPECT_EQ(record().accessionSuffix, "SET 4");
    EXPECT_EQ(text(21, 36, 2), "B:");
}

TEST_F(MainMenuTest, HAtTheNoticeStartsHelpWithTheRecord) {
    type(typed("h"));
    EXPECT_EQ(run(), ProgramEnd::switched);
    ASSERT_EQ(vpc.programs.switches().size(), 1u);
    EXPECT_EQ(vpc.programs.switches()[0].name, "HELP");
    // The notice is already marked as shown in the record handed to HELP. A record marked this way
    // skips the notice when KADRIX starts with it.
    EXPECT_EQ(vpc.programs.switches()[0].record.noticeShown, "Y");
    EXPECT_EQ(display.log().back(), "~X:L=HELP/");
}

TEST_F(MainMenuTest, WithoutHelpStartUpGoesOnWithTheKadrixLibrary) {
    vpc.programs.mark_missing("HELP");
    write_host('C', "CONFIG.DRV", "C\r\n");
    type(typed("H"));
    run();
    // The failed start must leave KADRIX's own library in force; with HELP's selected, the screens
    // that follow would be looked up in the wrong library.
    EXPECT_EQ(display.service().library_in_force(), "KADRIX");
    EXPECT_EQ(text(21, 36, 2), "C:");
}

// --- CONFIG.DRV -------------------------------------------------------------

TEST_F(MainMenuTest, ConfigItemsInQuotesAndAFileHoldingOnlyTheDrive) {
    struct Case {
        std::string file;
        std::string drive;
        std::string directory;
    };
    const Case cases[] = {
        {"\"C\",\"\",\"\",\"\"\r\n", "C", ""},
        {"C\r\n", "C", ""},
        {"C", "C", ""},
        {"\xEF\xBB\xBF"
         "C,,,\r\n",
         "C", ""},  // the byte order mark some editors write
    };
    // The cases share one virtual PC, so each overwrites CONFIG.DRV and supplies its own space for
    // the notice before KADRIX starts again.
    for (const auto& c : cases) {
        write_host('C', "CONFIG.DRV", c.file);
        type({keys::space});
        run();
        EXPECT_EQ(record().dataDrive, c.drive) << c.file;
        EXPECT_EQ(record().dataDirectory, c.directory) << c.file;
    }
}

TEST_F(MainMenuTest, ADirectoryOutsideTheDriveCannotBeMadeCurrent) {
    write_host('C', "CONFIG.DRV", "B,,,..\\..\\ETC\r\n");
    type({keys::space});
    // The refused change opens the directory maintenance, so these further keys are needed to get
    // from there to the menu.
    type(leave_maintenance);
    run();
    EXPECT_TRUE(display.sent("~X:S=DIR01/"));
    EXPECT_EQ(record().dataDirectory, "");
    EXPECT_EQ(vpc.drives.current_directory('B'), "");
    EXPECT_EQ(text(21, 36, 2), "B:");  // the menu, drawn afresh
}

// --- the main menu ----------------------------------------------------------

struct MoveCase {
    const char* name;
    Script keys;
    int highlighted;
};

TEST_F(MainMenuTest, MenuBarMoves) {
    // The items form a square, 1 and 2 above 3 and 4. For "right on 4 does nothing", down goes
    // from 1 to 3, the first right to 4, and the second right leaves the bar there.
    const MoveCase cases[] = {
        {"right", {keys::right}, 2},
        {"down", {keys::down}, 3},
        {"right then down", {keys::right, keys::down}, 4},
        {"left on 1 does nothing", {keys::left}, 1},
        {"up on 1 does nothing", {keys::up}, 1},
        {"right on 4 does nothing", {keys::down, keys::right, keys::right}, 4},
        {"up on 4 goes to 2", {keys::down, keys::right, keys::up}, 2},
        {"left on 4 goes to 3", {keys::down, keys::right, keys::left}, 3},
        {"up on 3 draws the menu again on 1", {keys::down, keys::up}, 1},
        {"letters digits and function keys", typed("a7") + Script{keys::f(5), keys::ins, keys::del},
         1},
    };
    for (const auto& c : cases) {
        kadrix::testing::Scenario fresh{"C"};
        fresh.type(Script{keys::space} + c.keys);
        fresh.write_host('C', "CONFIG.DRV", "C\r\n");
        MainMenuProgram p(fresh.pc(), {}, "C:\\");
        // The menu waits for another key after the moves, so running out of input is the expected
        // end and leaves the screen as the last key left it.
        EXPECT_THROW(p.run(), platform::InputEnded);
        const char* texts[] = {item1, item2, item3, item4};
        for (int item = 1; item <= 4; ++item) {
            // Items 1 and 2 are on row 16, 3 and 4 on row 19; odd items start at column 7, even
            // ones at 49. Item 3 is therefore looked for at (19,7).
            const int row = item <= 2 ? 16 : 19;
            const int col = item % 2 == 1 ? 7 : 49;
            const bool lit = fresh.colours_at(row, col) == colours(0, 15);
            // All four items are checked, not just the expected one, so a bar left behind on the
            // old item fails too.
            EXPECT_EQ(lit, item == c.highlighted) << c.name << " item " << item;
            if (lit) {
                EXPECT_EQ(fresh.text(row, col, 25), texts[item - 1]);
            }
        }
    }
}

TEST_F(MainMenuTest, UpOnItem3DrawsTheWholeMenuAgain) {
    write_host('C', "CONFIG.DRV", "C\r\n");
    type({keys::space, keys::down, keys::up});
    run();
    EXPECT_EQ(display.count("~X:S=KADRIX/"), 2);
    EXPECT_EQ(colours_at(16, 7), colours(0, 15));
    EXPECT_NE(colours_at(19, 7), colours(0, 15));
}

TEST_F(MainMenuTest, EnterStartsTheLabelProgramsWithTheRecordUnchanged) {
    // No moves are needed for 350 because the menu opens with item 1 lit. Item 4 has no case here,
    // as it leaves for the shell instead of starting a label program.
    const std::pair<Script, std::string> cases[] = {
        {{}, "350"}, {{keys::right}, "100"}, {{keys::down}, "220"}};
    for (const auto& [moves, name] : cases) {
        kadrix::testing::Scenario fresh{"B"};
        fresh.type(moves + Script{keys::enter});
        const HandOverRecord given{"B", "Y", "SLIDE SET 4", ""};
        MainMenuProgram p(fresh.pc(), given, "C:\\");
        EXPECT_EQ(p.run(), ProgramEnd::switched);
        ASSERT_EQ(fresh.switches().size(), 1u);
        EXPECT_EQ(fresh.switches()[0].name, name);
        EXPECT_EQ(fresh.switches()[0].record, given);
    }
}

// Each format is a label program only KADRIX starts, from an item of its
// main menu; KADRIX --help names the formats as the programs it starts.
TEST(MainMenuItems, EveryFormatHasAnItemAndEveryItemIsAFormat) {
    const std::vector<std::string_view> programs = main_menu_programs();
    std::vector<std::string> on_menu(programs.begin(), programs.end());
    std::vector<std::string> formats = labels::formats::program_names();
    // Both lists are sorted because their order does not matter. They stay vectors rather than
    // sets, so a program listed twice on one side also fails.
    std::sort(on_menu.begin(), on_menu.end());
    std::sort(formats.begin(), formats.end());
    EXPECT_EQ(on_menu, formats) << "a new format needs its item on the main menu";
}

TEST_F(MainMenuTest, AMissingLabelProgramIsNamedAndTheMenuStaysUsable) {
    vpc.programs.mark_missing("100");
    // The first right lights item 2 and Enter fails to start 100. The menu is drawn again with
    // item 1 lit, and the last right moves to item 2 once more.
    type({keys::right, keys::enter, keys::right});
    run(HandOverRecord{"B", "Y", "", ""});
    EXPECT_NE(text(25, 1, 80).find("PROGRAM 100 CANNOT BE STARTED"), std::string::npos);
    EXPECT_EQ(display.count("~X:S=KADRIX/"), 2);
    EXPECT_EQ(colours_at(16, 49), colours(0, 15));  // the bar moved on the fresh menu
    EXPECT_TRUE(vpc.programs.switches().empty());
}

TEST_F(MainMenuTest, LeavingTheSystemMakesTheRootCurrentWaitsAndClears) {
    // Without this directory the change at start-up would fail and open the maintenance, and the
    // keys below would not reach the menu's exit item.
    fs::create_directory(host('B', "SLIDES"));
    type({keys::down, keys::right, keys::enter});
    EXPECT_EQ(run(HandOverRecord{"B", "Y", "", "SLIDES"}), ProgramEnd::shell);
    EXPECT_EQ(vpc.drives.current_directory('B'), "");
    EXPECT_EQ(vpc.clock.pauses_s(), std::vector<int>{3});
    EXPECT_EQ(text(21, 36, 2), "  ");
    EXPECT_TRUE(display.sent("~X:S=005,(17,1),(24,33),(11,25)/"));
}

// --- the drive prompt ---------------------------------------------------------

TEST_F(MainMenuTest, TheDrivePromptTakesATypedLetterAsTyped) {
    // O, Z, 0 and the up arrow are each refused with a tone, which makes the four counted below; b
    // is accepted without that tone.
    type(Script{keys::space} + typed("OZ0") + Script{keys::up} + typed("b"));
    type(leave_maintenance);
    run();
    int prompt_tones = 0;
    for (const auto& s : vpc.speaker.sounds()) prompt_tones += (s == platform::tone_of(200, 30));
    EXPECT_EQ(prompt_tones, 4);
    // The letter keeps its lower case in the record and on the screen, yet the probe file lands on
    // drive B, so drive letters must match without regard to case.
    EXPECT_EQ(record().dataDrive, "b");
    EXPECT_EQ(text(21, 36, 2), "b:");
    EXPECT_TRUE(fs::exists(host('B', "INTAL")));
}

TEST_F(MainMenuTest, AFailedProbeShowsTheDriveAndWaitsForEnter) {
    fs::create_directory(host('B', "SLIDES"));
    // The probe creates a file on the drive, so write protection is enough to make it fail. The
    // letter and space typed next must not dismiss the box.
    vpc.drives.set_write_protected('B');
    type(typed("x") + Script{keys::space});
    run(HandOverRecord{"B", "Y", "", "SLIDES"});
    EXPECT_EQ(display.log().back(), "~X:S=004,(9,1),(21,51),(11,15)/");
    EXPECT_EQ(text(14, 32, 9), "B:\\SLIDES");
    EXPECT_EQ(colours_at(14, 32), colours(0, 15));
}

TEST_F(MainMenuTest, EnterAfterAFailedProbeAsksForTheDriveAgain) {
    vpc.drives.set_write_protected('B');
    type({keys::enter});
    run(HandOverRecord{"B", "Y", "", "SLIDES"});
    EXPECT_EQ(display.log().back(), "~X:S=350A,(1,1),(10,48),(15,16)/");
    // Both the drive and the directory are dropped, so a directory from the rejected drive cannot
    // be carried over to the next one chosen.
    EXPECT_EQ(record().dataDrive, "");
    EXPECT_EQ(record().dataDirectory, "");
}

TEST_F(MainMenuTest, AnUnknownDriveFailsTheProbe) {
    type(Script{keys::space} + typed("e"));
    run();
    // With no data directory the box shows just the drive and its root, three characters.
    EXPECT_EQ(text(14, 32, 3), "e:\\");
    EXPECT_EQ(display.log().back(), "~X:S=004,(9,1),(21,51),(11,15)/");
}

TEST_F(MainMenuTest, EnterAtTheDrivePromptWithoutConfigShowsTheBoxFourSeconds) {
    type({keys::space, keys::enter});
    run();
    EXPECT_TRUE(display.sent("~X:S=003,(9,1),(17,51),(8,15)/"));
    EXPECT_EQ(vpc.clock.pauses_s(), std::vector<int>{4});
    // The prompt is drawn once after the notice and once more after the box has gone.
    EXPECT_EQ(display.count("~X:S=350A,(1,1),(10,48),(15,16)/"), 2);
}

TEST_F(MainMenuTest, EnterAtTheDrivePromptReadsTheConfig) {
    write_host('C', "CONFIG.DRV", "B,,,\r\n");
    // Home opens the drive prompt and Enter there takes the drive from CONFIG.DRV. The record
    // starts with C, so B can have come from the file alone.
    type({keys::home, keys::enter});
    run(HandOverRecord{"C", "Y", "", ""});
    EXPECT_EQ(record().dataDrive, "B");
    EXPECT_EQ(text(21, 36, 2), "B:");
}

TEST_F(MainMenuTest, HomeOnTheMenuOpensTheDrivePrompt) {
    type(Script{keys::home} + typed("c"));
    // A typed drive letter leads into the directory maintenance, unlike Enter at the prompt, so
    // the keys that leave it must follow.
    type(leave_maintenance);
    run(HandOverRecord{"B", "Y", "", ""});
    EXPECT_EQ(record().dataDrive, "c");
    EXPECT_EQ(text(21, 36, 2), "c:");
}

// --- the save dialog ----------------------------------------------------------

TEST_F(MainMenuTest, SavingWritesTheSpareItemsBackAsRead) {
    write_host('C', "CONFIG.DRV", "C, spare one ,\"two\",OLD\r\n");
    type({keys::space});
    run();
    // These keys are queued after the run has used up its own, so the dialog is what reads them: x
    // is ignored and y saves.
    type(typed("xy"));
    program->save_dialog();
    // Reading drops the blank before an unquoted item but keeps the one after it, and "two" comes
    // back without its quotes. The last item is the directory in force: OLD does not exist on C,
    // was dropped at start-up, and is saved as empty.
    EXPECT_EQ(read_host('C', "CONFIG.DRV"), "C,spare one ,two,\r\n");
    EXPECT_TRUE(display.sent("~X:S=MISC,(1,41),(9,80),(14,20)/"));
}

TEST_F(MainMenuTest, SavedSpareItemsReadBackAsTheyWereRead) {
    struct Case {
        std::string file;
        std::string saved;
    };
    // Quotes are written where an item needs them to be read back the same: a,b has a comma and "
    // one" a leading blank, while c goes without. Quotes inside 8" x 10" are plain text, and the
    // byte order mark is not written back.
    const Case cases[] = {
        {"\"C\",\"a,b\",\"c\",\r\n", "C,\"a,b\",c,\r\n"},
        {"\xEF\xBB\xBF"
         "C,8\" x 10\",\"a\"b,\r\n",
         "C,8\" x 10\",\"a\"b,\r\n"},
        {"C,\" one\",\"x,\"y\",\r\n", "C,\" one\",\"x,\"y\",\r\n"},  // quotes as text
    };
    for (const auto& c : cases) {
        write_host('C', "CONFIG.DRV", c.file);
        type({keys::space});
        run();
        type(typed("y"));
        program->save_dialog();
        EXPECT_EQ(read_host('C', "CONFIG.DRV"), c.saved) << c.file;
    }
}

TEST_F(MainMenuTest, NoWritesNothing) {
    // OLD does not exist on C, so start-up drops it from the record. A save would write an empty
    // directory, and finding OLD still in the file proves that none took place.
    write_host('C', "CONFIG.DRV", "C,,,OLD\r\n");
    type({keys::space});
    run();
    type(typed("n"));
    program->save_dialog();
    EXPECT_EQ(read_host('C', "CONFIG.DRV"), "C,,,OLD\r\n");
}

TEST_F(MainMenuTest, TheConfigStaysInTheStartDirectoryWhenTheDataDirectoryIsCurrent) {
    fs::create_directory(host('C', "SLIDES"));
    write_host('C', "CONFIG.DRV", "C,,,SLIDES\r\n");
    type({keys::space});
    run();
    // The rest proves something only if the data directory really is current, so the test stops
    // here otherwise.
    ASSERT_EQ(vpc.drives.current_directory('C'), "SLIDES");
    type(typed("Y"));
    program->save_dialog();
    EXPECT_EQ(read_host('C', "CONFIG.DRV"), "C,,,SLIDES\r\n");
    // The saved text equals the old one, so a file written into SLIDES by mistake would be caught
    // by this check, not by the one above.
    EXPECT_FALSE(fs::exists(host('C', "SLIDES/CONFIG.DRV")));
}

TEST_F(MainMenuTest, AFailedSaveKeepsTheOldFileAndReadsItBack) {
    write_host('C', "CONFIG.DRV", "C,a,b,\r\n");
    type({keys::space});
    run();
    // The failure is armed after start-up, because the probe closes a file too and would otherwise
    // use it up. The next close is the save's.
    vpc.drives.fail_next(platform::DriveStep::close_output, platform::FailureCode::disk_full);
    type(typed("y"));
    program->save_dialog();
    EXPECT_EQ(read_host('C', "CONFIG.DRV"), "C,a,b,\r\n");
    EXPECT_EQ(record().dataDrive, "C");
    // Counting every entry in the folder finds a leftover temporary file whatever its name.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(vpc.drives.host_folder('C'))) {
        ++files;
    }
    EXPECT_EQ(files, 2u);  // CONFIG.DRV and INTAL, no temporary file
}

TEST_F(MainMenuTest, ThousandsOfMenuRedrawsRunInALoop) {
    write_host('C', "CONFIG.DRV", "C\r\n");
    type({keys::space});
    // Down lights item 3 and up draws the menu again on item 1, so each pair is one redraw: 10000
    // of them and the first drawing make 10001.
    for (int i = 0; i < 10000; ++i) type({keys::down, keys::up});
    run();
    EXPECT_EQ(display.count("~X:S=KADRIX/"), 10001);
}

}  // namespace
}  // namespace kadrix::menu
