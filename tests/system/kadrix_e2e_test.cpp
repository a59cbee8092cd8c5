// KADRIX end to end: the real executables in a pseudo-terminal, read back
// through a terminal emulator. A cold start without CONFIG.DRV, the notice,
// the drive prompt, the main menu, a switch to a label program and back,
// and leaving the system with the terminal as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>

#include "tests/system/system_session.h"

namespace kadrix::testing {
namespace {

const std::string kadrix = KADRIX_PROGRAM;

TEST(KadrixEndToEnd, ColdStartMenuSwitchAndBackToTheShell) {
    SystemFolders folders;
    PtySession s({kadrix});
    ASSERT_TRUE(wait_for_screen(s, "SPACE BAR")) << "the opening notice";
    s.send(" ");
    ASSERT_TRUE(wait_for_screen(s, "WHICH DRIVE HOLDS")) << "the drive prompt";
    s.send("C");
    ASSERT_TRUE(wait_for_screen(s, "DIRECTORY MAINTENANCE"));
    EXPECT_TRUE(std::filesystem::exists(folders.start() / "INTAL"));
    s.send("\x1b[D\r");  // Left to RETURN MAIN MENU, Enter
    ASSERT_TRUE(wait_for_screen(s, "SAVE THE SETTING"));
    s.send("n");
    ASSERT_TRUE(s.wait_for_text(21, 36, "C:")) << "the main menu's drive line";
    EXPECT_EQ(s.colours(16, 7).bg, 15);  // item 1 under the bar: bright white

    s.send("\x1b[C\r");  // Right, Enter: PRINTS & FLATS
    ASSERT_TRUE(wait_for_screen(s, "PRINTS & FLATS")) << "the program 100";
    ASSERT_TRUE(s.wait_for_text(1, 2, "PRINTS & FLATS"));
    s.send("\r");              // the suffix prompt: keep it
    s.send("\x1b[C\x1b[C\r");  // RETURN TO THE MAIN MENU
    ASSERT_TRUE(s.wait_for_text(21, 36, "C:")) << "back in KADRIX";
    ASSERT_TRUE(wait_for_screen(s, "MAIN MENU"));

    s.send("\x1b[B\x1b[C\r");  // Down, Right, Enter: EXIT KADRIX
    const auto status = s.wait_exit(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_FALSE(s.alternate_screen());
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_TRUE(same_modes(s.modes(), s.modes_at_start()))
        << describe_difference(s.modes(), s.modes_at_start());
    // One alternate screen for the whole chain of programs: no flash of the
    // shell between them.
    EXPECT_EQ(s.alternate_screen_changes(), (std::vector<bool>{true, false}));
}

TEST(KadrixEndToEnd, ABadSettingsFileIsReportedBeforeAnythingIsDrawn) {
    SystemFolders folders;
    std::filesystem::create_directories(folders.settings_file().parent_path());
    std::ofstream(folders.settings_file()) << "[printer]\ndestination = carrier pigeon\n";
    PtySession s({kadrix});
    const auto status = s.wait_exit(5s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2);
    EXPECT_TRUE(screen_shows(s, "pc.conf, line 2")) << s.text(1, 1, 80);
    EXPECT_FALSE(s.alternate_screen());
}

TEST(KadrixEndToEnd, AProgramThatCannotRunAfterASwitchGivesTheTerminalBack) {
    SystemFolders folders;
    PtySession s({kadrix});
    ASSERT_TRUE(wait_for_screen(s, "SPACE BAR"));
    s.send(" ");
    ASSERT_TRUE(wait_for_screen(s, "WHICH DRIVE HOLDS"));
    s.send("c");
    ASSERT_TRUE(wait_for_screen(s, "DIRECTORY MAINTENANCE"));
    s.send("\x1b[D\rn");
    ASSERT_TRUE(s.wait_for_text(21, 36, "c:"));
    // The settings go bad while KADRIX runs: 350 refuses to start.
    std::filesystem::create_directories(folders.settings_file().parent_path());
    std::ofstream(folders.settings_file()) << "[sound]\nspeaker = loud\n";
    s.send("\r");
    const auto status = s.wait_exit(5s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2);
    EXPECT_FALSE(s.alternate_screen());
    EXPECT_TRUE(same_modes(s.modes(), s.modes_at_start()))
        << describe_difference(s.modes(), s.modes_at_start());
    EXPECT_TRUE(screen_shows(s, "pc.conf, line 2"));
}

// A label program or HELP typed at the shell would run without a data drive
// or artwork: it says how the system is started and leaves the terminal be.
TEST(KadrixEndToEnd, AProgramOfTheSystemStartedFromTheShellPointsToKadrix) {
    struct Case {
        const char* path;
        const char* handed;  // the switch value in the environment, or none
        const char* line;
    };
    const Case cases[] = {
        {KADRIX_350, nullptr, "350: part of the KADRIX system; start it with KADRIX"},
        {KADRIX_HELP, nullptr, "HELP: part of the KADRIX system; start it with KADRIX"},
        {KADRIX_220, "K1garbled", "220: part of the KADRIX system; start it with KADRIX"},
    };
    for (const auto& c : cases) {
        SystemFolders folders;
        if (c.handed != nullptr) {
            ::setenv("KADRIX_HANDOVER", c.handed, 1);
        }
        PtySession s({c.path});
        const auto status = s.wait_exit(5s);
        ::unsetenv("KADRIX_HANDOVER");
        ASSERT_TRUE(status.has_value()) << c.path;
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << c.path;
        EXPECT_EQ(s.text(1, 1, static_cast<int>(std::string_view(c.line).size())), c.line);
        EXPECT_EQ(s.text(2, 1, 80), std::string(80, ' ')) << "one line only";
        EXPECT_EQ(s.alternate_screen_changes(), std::vector<bool>{}) << c.path;
        EXPECT_TRUE(same_modes(s.modes(), s.modes_at_start()))
            << describe_difference(s.modes(), s.modes_at_start());
        EXPECT_FALSE(std::filesystem::exists(folders.start() / "INTAL.350"));
    }
}

// Cold start, drive prompt, a letter, make and change to a new directory,
// leave saving; then a second cold start in the same folder.
void configure_and_restart(SystemFolders& folders, char letter,
                           const std::filesystem::path& drive_folder) {
    {
        PtySession s({kadrix});
        ASSERT_TRUE(wait_for_screen(s, "SPACE BAR"));
        s.send(" ");
        ASSERT_TRUE(wait_for_screen(s, "WHICH DRIVE HOLDS"));
        s.send(std::string(1, letter));
        ASSERT_TRUE(wait_for_screen(s, "DIRECTORY MAINTENANCE"));
        s.send("\r");  // MAKE DIRECTORY
        ASSERT_TRUE(s.wait_for_text(21, 24, std::string(1, letter) + ":"));
        s.send("SLIDES\r");
        ASSERT_TRUE(wait_for_screen(s, "SLIDES\\")) << "the new directory in the listing";
        s.send("\x1b[C\x1b[C\r");  // CHANGE DIRECTORY
        ASSERT_TRUE(s.wait_for_text(21, 24, std::string(1, letter) + ":"));
        s.send("SLIDES\r");
        s.read_until_quiet(100ms);
        s.send("\x1b[D\r");  // RETURN MAIN MENU
        ASSERT_TRUE(wait_for_screen(s, "SAVE THE SETTING"));
        s.send("y");
        ASSERT_TRUE(s.wait_for_text(21, 36, std::string(1, letter) + ":"));
        s.send("\x1b[B\x1b[C\r");
        ASSERT_TRUE(s.wait_exit(10s).has_value());
    }
    EXPECT_TRUE(std::filesystem::is_directory(drive_folder / "SLIDES"));
    PtySession again({kadrix});
    ASSERT_TRUE(wait_for_screen(again, "SPACE BAR"));
    again.send(" ");
    ASSERT_TRUE(again.wait_for_text(21, 36, std::string(1, letter) + ":"))
        << "the configured drive on the menu";
    EXPECT_EQ(again.text(21, 39, 6), "SLIDES");
    EXPECT_TRUE(std::filesystem::exists(drive_folder / "INTAL"));
    (void)folders;
}

TEST(KadrixEndToEnd, TheConfiguredDriveAndDirectoryComeBackAtTheNextColdStart) {
    SystemFolders folders;
    configure_and_restart(folders, 'C', folders.start());
    EXPECT_TRUE(std::filesystem::exists(folders.start() / "CONFIG.DRV"));
}

TEST(KadrixEndToEnd, ASecondMappedDriveCanBeTheDataDrive) {
    SystemFolders folders;
    const auto drive_b = folders.start().parent_path() / "floppy";
    std::filesystem::create_directories(drive_b);
    std::filesystem::create_directories(folders.settings_file().parent_path());
    std::ofstream(folders.settings_file()) << "[drives]\nB = " << drive_b.string() << "\n";
    configure_and_restart(folders, 'B', drive_b);
    std::ifstream config(folders.start() / "CONFIG.DRV", std::ios::binary);
    std::string line((std::istreambuf_iterator<char>(config)), std::istreambuf_iterator<char>());
    EXPECT_EQ(line, "B,,,SLIDES\r\n");
}

}  // namespace
}  // namespace kadrix::testing
