// KADRIX's directory maintenance on the virtual PC: the actions, the
// remembered name, the help panel, the directory error trap and leaving
// through the save dialog.
#include <gtest/gtest.h>

#include <cctype>

#include "tests/menu/menu_fixture.h"

namespace kadrix::menu {
namespace {

// Queues an operator's keys, runs KADRIX over them, then checks the screen, the display commands,
// the hand-over record and the folders on the host. Typing only queues, so host folders and forced
// failures may be set up at any point before go() or run(). Tests that begin with open_from_menu()
// start from a record, the others from CONFIG.DRV, a typed drive letter or a record of their own.
// A run whose keys give out stops where the program waits for the next one, so the checks see that
// last state. Table tests build a fresh scenario per row, so that no drive or screen state carries
// over.
class MaintenanceTest : public MainMenuTest {
protected:
    // A start that knows drive B with directory SLIDES, then End on the menu.
    void open_from_menu(const std::string& directory = "SLIDES") {
        // The folder made is SLIDES whatever the argument says: directory only changes what the
        // record claims is in force.
        fs::create_directories(host('B', "SLIDES"));
        start_record = HandOverRecord{"B", "Y", "", directory};
        type({keys::end});
    }
    // Counts from MAKE, where the highlight stands again after each action. A change followed by
    // an erase therefore needs one Right for the second choice, not a step back from CHANGE.
    void choose(int rights) {
        type(Script(static_cast<std::size_t>(rights), keys::right) + Script{keys::enter});
    }
    std::optional<ProgramEnd> go() { return run(start_record); }

    HandOverRecord start_record;
};

// The values are the number of Right presses from MAKE, so they must follow the order of the
// actions on the screen.
constexpr int make = 0, erase = 1, change = 2;

// The cast to unsigned char is needed because std::toupper is undefined for negative values other
// than EOF, which a plain char may hold.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

TEST_F(MaintenanceTest, TheActionsWrapAround) {
    open_from_menu();
    // One Left from MAKE goes round to the last action, RETURN MAIN MENU. Black on bright white,
    // colours(0, 15), marks the highlighted action; the others are the reverse.
    type({keys::left});
    go();
    EXPECT_EQ(colours_at(21, 58), colours(0, 15));
    EXPECT_EQ(text(21, 58, 16), "RETURN MAIN MENU");
    EXPECT_EQ(colours_at(21, 4), colours(15, 0));
}

TEST_F(MaintenanceTest, RightOnReturnHighlightsMake) {
    open_from_menu();
    type({keys::left, keys::right});
    go();
    EXPECT_EQ(colours_at(21, 4), colours(0, 15));
    EXPECT_EQ(colours_at(21, 58), colours(15, 0));
}

TEST_F(MaintenanceTest, TheListingShowsTheCurrentDirectoryInsideItsWindow) {
    open_from_menu();
    write_host('B', "SLIDES/00000017.350", "x");
    fs::create_directory(host('B', "SLIDES/SUB"));
    go();
    const std::string row3 = text(3, 1, 72);
    EXPECT_NE(row3.find("SUB\\"), std::string::npos) << row3;
    EXPECT_NE(row3.find("00000017.350"), std::string::npos) << row3;
    EXPECT_TRUE(display.sent("~X:S=LOAD100,(3,73),(18,80),(3,73)/"));
}

TEST_F(MaintenanceTest, MakeAndChangeToANewDirectory) {
    open_from_menu();
    choose(make);
    type(line("NEW"));
    choose(change);
    type(line("new"));
    go();
    EXPECT_TRUE(fs::is_directory(host('B', "NEW")));  // names count from the root
    EXPECT_TRUE(display.sent("~X:S=DIR02,(7,1),(12,80),(19,1)/"));
    EXPECT_TRUE(display.sent("~X:S=DIR02,(1,1),(6,80),(19,1)/"));
    // The drive reports the folder's own spelling, NEW, while the record keeps the name as typed,
    // new. Comparisons between the two have to ignore case.
    EXPECT_EQ(vpc.drives.current_directory('B'), "NEW");
    EXPECT_EQ(record().dataDirectory, "new");
}

TEST_F(MaintenanceTest, TheDriveIsShownInRedOnBrightWhiteInThePrompt) {
    open_from_menu();
    choose(make);
    // No name is typed, so the run stops with the prompt still up and the cursor at the start of
    // the entry.
    go();
    EXPECT_EQ(text(21, 24, 2), "B:");
    EXPECT_EQ(colours_at(21, 24), colours(4, 15));
    EXPECT_EQ(vpc.console.cursor(), (platform::Position{21, 28}));
}

TEST_F(MaintenanceTest, ChangeWithAnEmptyEntryMakesTheRootCurrent) {
    open_from_menu();
    choose(change);
    type({keys::enter});
    go();
    EXPECT_EQ(vpc.drives.current_directory('B'), "");
    EXPECT_EQ(record().dataDirectory, "");
}

TEST_F(MaintenanceTest, MakeWithAnEmptyEntryAfterTheConfigUsesTheConfiguredDirectory) {
    write_host('C', "CONFIG.DRV", "B,,,SLIDES\r\n");
    fs::create_directory(host('B', "SLIDES"));
    // Space takes the notice of a cold start and End opens maintenance. With no name typed since
    // CONFIG.DRV was read, the empty entry below stands for SLIDES, and making it again is what
    // brings up the error.
    type({keys::space, keys::end});
    choose(make);
    type({keys::enter});
    run();
    EXPECT_TRUE(display.sent("~X:S=DIR02,(19,21),(23,40),(10,25)/"));
    EXPECT_EQ(paused_text(18, 20, 24), "DIRECTORY ALREADY EXISTS");
    EXPECT_EQ(screens(WaitKind::pause).back().at(18, 20).colours, colours(14, 0));
    EXPECT_EQ(vpc.speaker.sounds().back(), platform::tone_of(37, 50));
    EXPECT_EQ(vpc.clock.pauses_s(), std::vector<int>{3});
    EXPECT_EQ(display.log().back(), "~X:S=LOAD100,(3,73),(18,80),(3,73)/");  // then the screen
}

TEST_F(MaintenanceTest, AnEmptyEntryAtAnyOtherTimeNamesTheRootAndFails) {
    open_from_menu();
    choose(change);
    type(line("SLIDES"));  // empties the remembered name afterwards
    choose(erase);
    type({keys::enter});
    go();
    // This window belongs to the access error: the empty entry meant the root, which cannot be
    // erased, and SLIDES is untouched.
    EXPECT_TRUE(display.sent("~X:S=DIR02,(19,41),(23,60),(10,25)/"));
    EXPECT_TRUE(fs::is_directory(host('B', "SLIDES")));
}

TEST_F(MaintenanceTest, ChangeToAMissingDirectoryKeepsEverything) {
    open_from_menu();
    type({keys::end});  // the menu's End key was taken: this one is ignored
    choose(change);
    type(line("NOWHERE"));
    go();
    EXPECT_EQ(paused_text(18, 20, 16), " PATH NOT FOUND ");
    EXPECT_TRUE(display.sent("~X:S=DIR02,(19,1),(23,20),(10,25)/"));
    EXPECT_EQ(record().dataDirectory, "SLIDES");
    EXPECT_EQ(vpc.drives.current_directory('B'), "SLIDES");
}

TEST_F(MaintenanceTest, EscEmptiesTheDataDirectoryButNotTheCurrentOne) {
    open_from_menu();
    choose(change);
    // Esc differs from End in the entry: Esc empties the directory in the record, End leaves it as
    // it was. Neither moves the drive.
    type({keys::esc});
    go();
    EXPECT_EQ(record().dataDirectory, "");
    EXPECT_EQ(vpc.drives.current_directory('B'), "SLIDES");
}

TEST_F(MaintenanceTest, EndInTheEntryAbandonsTheAction) {
    open_from_menu();
    choose(make);
    type(typed("NEW"));
    type({keys::end});
    go();
    EXPECT_FALSE(fs::exists(host('B', "NEW")));
    EXPECT_EQ(record().dataDirectory, "SLIDES");
    EXPECT_EQ(colours_at(21, 4), colours(0, 15));
}

TEST_F(MaintenanceTest, HostileNamesNeverLeaveTheDrive) {
    // Counted from the root of B, \..\ETC would climb to the folder that holds the drive folders
    // and appear beside B and C. The other names hold a separator, wildcards or a device name.
    for (const char* name :
         {"..\\..\\X", "\\..\\ETC", "A/B", "*.*", "CON", "..\\..\\..\\..\\TMP"}) {
        kadrix::testing::Scenario fresh;
        fs::create_directories(fresh.host('B', "SLIDES"));
        fresh.type(Script{keys::end, keys::enter} + line(name));  // make
        MainMenuProgram p(fresh.pc(), HandOverRecord{"B", "Y", "", "SLIDES"}, "C:\\");
        EXPECT_THROW(p.run(), platform::InputEnded) << name;
        // The parent of B's host folder is where an escaped directory would show up as a third
        // entry.
        const fs::path outside = fs::path(fresh.vpc.drives.host_folder('B')).parent_path();
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(outside)) ++entries;
        EXPECT_EQ(entries, 2u) << name;  // the drive folders B and C only
        EXPECT_EQ(fresh.colours_at(18, 20), colours(14, 0)) << name;
    }
}

TEST_F(MaintenanceTest, AnUnknownCodeShowsTheFallbackWithoutClearing) {
    open_from_menu();
    choose(make);
    type(line("NEW"));
    // SLIDES was made straight on the host, not through vpc.drives, so the failure is still
    // pending when the program makes NEW.
    vpc.drives.fail_next(platform::DriveStep::make_directory, platform::FailureCode::disk_full);
    go();
    EXPECT_EQ(paused_text(18, 20, 23), "ERROR  61  IN LINE 401 ");
    EXPECT_EQ(vpc.clock.pauses_s(), std::vector<int>{3});
    int dir01 = display.count("~X:S=DIR01/");
    EXPECT_EQ(dir01, 2);  // the first screen and the one after the pause: no clearing between
}

TEST_F(MaintenanceTest, WriteProtectedOrNotReadyEndsAtTheDriveProblemPrompt) {
    const std::pair<platform::FailureCode, const char*> cases[] = {
        {platform::FailureCode::write_protected, " DISK WRITE PROTECTED"},
        {platform::FailureCode::not_ready, "B: DISK DRIVE NOT READY"},
    };
    for (const auto& [code, message] : cases) {
        kadrix::testing::Scenario fresh;
        fresh.type(Script{keys::end, keys::enter} + line("NEW") +
                   typed("x"));  // any key ends the program
        // The start makes no directory, so the failure meets the MAKE of NEW and not an earlier
        // step.
        fresh.vpc.drives.fail_next(platform::DriveStep::make_directory, code);
        MainMenuProgram p(fresh.pc(), HandOverRecord{"B", "Y", "", ""}, "C:\\");
        // run() returns here instead of throwing InputEnded, which shows that the x was taken by
        // the prompt and ended the program.
        EXPECT_EQ(p.run(), ProgramEnd::shell) << message;
        EXPECT_TRUE(fresh.sent("~X:S=DIR02,(19,61),(23,80),(10,25)/")) << message;
        EXPECT_EQ(fresh.text(18, 10, 42), "CORRECT DRIVE PROBLEM - RETURN TO PROCEED.");
        // The window of DIRECTORY ALREADY EXISTS must stay undrawn: these two failures skip the
        // directory errors and go to the prompt.
        EXPECT_FALSE(fresh.sent("~X:S=DIR02,(19,21),(23,40),(10,25)/")) << message;
    }
}

TEST_F(MaintenanceTest, TheHelpPanelPutsTheScreenBackExactly) {
    fs::create_directories(host('B', "SLIDES"));
    // Has to come before the run, since the screens at each key wait are compared afterwards.
    keep_screens(WaitKind::key_read);
    type({keys::end, keys::right, keys::enter});  // erase
    // Enter and q are pressed inside the panel and must neither close it nor reach the entry; only
    // Esc closes it.
    type(Script{keys::alt_h, keys::enter} + typed("q") + Script{keys::esc});
    MainMenuProgram p(pc(), HandOverRecord{"B", "Y", "", "SLIDES"}, "C:\\");
    EXPECT_THROW(p.run(), platform::InputEnded);
    // Waits: menu, maintenance, maintenance, entry, help x3, entry again.
    const auto& waits = screens(WaitKind::key_read);
    ASSERT_EQ(waits.size(), 8u);
    EXPECT_TRUE(display.sent("~X:S=005,(1,52),(19,80),(1,45)/"));
    // Wait 3 is the entry before Alt-H and wait 7 the entry after Esc. Waits 4 to 6 are the
    // panel's, one each for Enter, q and Esc.
    EXPECT_EQ(waits[7], waits[3]);
    EXPECT_NE(waits[4], waits[3]);
    EXPECT_EQ(p.remembered_name(), "");
}

TEST_F(MaintenanceTest, LeavingWithYSavesTheDriveAndDirectory) {
    type(Script{keys::space} + typed("b"));
    choose(make);
    type(line("SLIDES"));
    choose(change);
    type(line("SLIDES"));
    type(Script{keys::left, keys::enter} + typed("y"));
    run();
    // The letter is saved as typed, in lower case, and the menu line shows it the same way.
    EXPECT_EQ(read_host('C', "CONFIG.DRV"), "b,,,SLIDES\r\n");
    // Saved, so kept: the menu shows the directory the drive is in.
    EXPECT_EQ(record().dataDirectory, "SLIDES");
    EXPECT_EQ(text(21, 36, 10), "b:\\SLIDES ");
    EXPECT_EQ(vpc.drives.current_directory('B'), "SLIDES");
}

// After a new letter, the directory in force before the prompt is kept
// (named in any case, as DOS names are), and so is one the operator saves;
// any other is left on the menu and on the drive alike.
// One fresh KADRIX per row of a table.
struct FreshKadrix : MaintenanceTest {
    // GoogleTest declares TestBody pure virtual, so a fixture created by hand needs a body for it.
    // Such an object gets no SetUp or TearDown call; only what the constructors prepare is ready.
    void TestBody() override {}
    using MainMenuTest::record;
    using MainMenuTest::run;
    using MaintenanceTest::choose;
};

TEST(MaintenanceAfterALetter, OnlyTheSameOrASavedDirectoryIsKept) {
    struct Case {
        const char* changed_to;
        char answer;
        const char* kept;
    };
    const Case cases[] = {
        {"SLIDES", 'n', "SLIDES"},
        {"slides", 'n', "slides"},
        {"OTHER", 'n', ""},
        {"OTHER", 'y', "OTHER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.changed_to) + " " + c.answer);
        FreshKadrix t;
        t.write_host('C', "CONFIG.DRV", "B,,,SLIDES\r\n");
        fs::create_directory(t.host('B', "SLIDES"));
        fs::create_directory(t.host('B', "OTHER"));
        // Home asks for a new letter, and B leads straight into maintenance, so no End is needed
        // before the first choice.
        t.type(Script{keys::space, keys::home} + typed("B"));
        t.choose(change);
        t.type(line(c.changed_to));
        t.type(Script{keys::left, keys::enter} + typed(std::string(1, c.answer)));
        t.run();
        EXPECT_EQ(t.record().dataDirectory, c.kept);
        EXPECT_EQ(t.text(21, 39, 6), (std::string(c.kept) + "      ").substr(0, 6));
        // A directory that is not kept must leave the drive at the root too, not just vanish from
        // the menu.
        const std::string on_drive = std::string(c.kept).empty() ? "" : c.changed_to;
        EXPECT_EQ(upper(t.vpc.drives.current_directory('B')), upper(on_drive));
    }
}

// Straight after CONFIG.DRV was read an empty entry names the configured
// data directory, which the start made current: an erase makes the root
// current and removes it when it is empty; one that holds anything fails and
// stays current and in force.
TEST(MaintenanceAfterTheConfig, AnEmptyEntryErasesTheConfiguredDirectoryWhenItIsEmpty) {
    struct Case {
        const char* configured;  // as CONFIG.DRV names it
        const char* folder;      // on the host
        const char* inside;      // a file or folder in it, or nothing
        bool erased;
    };
    const Case cases[] = {
        {"SLIDES", "SLIDES", nullptr, true},        {"slides", "SLIDES", nullptr, true},
        {"TRIP\\DAY1", "TRIP/DAY1", nullptr, true}, {"SLIDES", "SLIDES", "00000017.350", false},
        {"SLIDES", "SLIDES", "SUB/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.configured) + " holding " + (c.inside ? c.inside : "nothing"));
        FreshKadrix t;
        t.write_host('C', "CONFIG.DRV", std::string("B,,,") + c.configured + "\r\n");
        fs::create_directories(t.host('B', c.folder));
        // The null pointer of an empty folder is turned into an empty string first, because
        // std::string cannot be built from null.
        const std::string inside = c.inside ? c.inside : "";
        // A trailing slash asks for a subfolder, anything else for a file: SUB/ and 00000017.350
        // must both stop the erase.
        if (inside.ends_with('/')) {
            fs::create_directory(t.host('B', std::string(c.folder) + "/" + inside));
        } else if (!inside.empty()) {
            t.write_host('B', std::string(c.folder) + "/" + inside, "x");
        }
        t.type(Script{keys::space, keys::end});
        t.choose(erase);
        t.type(Script{keys::enter} + leave_maintenance);
        t.run();
        EXPECT_EQ(fs::exists(t.host('B', c.folder)), !c.erased);
        const std::string in_force = c.erased ? "" : c.configured;
        EXPECT_EQ(t.record().dataDirectory, in_force);
        EXPECT_EQ(upper(t.vpc.drives.current_directory('B')), upper(in_force));
        // The width is three places for B:\, the name, and one blank proving that nothing follows
        // it: 10 for SLIDES, 13 for TRIP\DAY1, 4 after an erase.
        EXPECT_EQ(t.text(21, 36, static_cast<int>(in_force.size()) + 4), "B:\\" + in_force + " ");
        EXPECT_EQ(t.sent("~X:S=DIR02,(19,41),(23,60),(10,25)/"), !c.erased);
        // A successful erase shows no paused message, hence the empty text.
        EXPECT_EQ(t.paused_text(18, 20, 26), c.erased ? "" : " PATH / FILE ACCESS ERROR ");
    }
}

TEST_F(MaintenanceTest, ASaveThatCannotWriteSaysSoAndKeepsTheValuesInForce) {
    write_host('C', "CONFIG.DRV", "B,,,SLIDES\r\n");
    fs::create_directory(host('B', "OTHER"));
    type({keys::space, keys::end});
    choose(change);
    type(line("OTHER"));
    type({keys::left, keys::enter});
    type(typed("y"));
    // The probe at the start writes first, then the save.
    vpc.drives.fail_at(platform::DriveStep::open_output, 2, platform::FailureCode::disk_full);
    run();
    EXPECT_EQ(read_host('C', "CONFIG.DRV"), "B,,,SLIDES\r\n");
    // The answer was y but the write failed: the file keeps SLIDES, while OTHER stays in force for
    // this session and on the menu.
    EXPECT_EQ(record().dataDirectory, "OTHER");
    EXPECT_EQ(text(21, 36, 9), "B:\\OTHER ");
    EXPECT_EQ(text(25, 1, 80),
              " CONFIG.DRV CANNOT BE WRITTEN - THE SETTING IS NOT KEPT FOR THE NEXT START      ");
}

}  // namespace
}  // namespace kadrix::menu
