// KADRIX end to end: the real executables in a pseudo-terminal, read back
// through a terminal emulator. A cold start without CONFIG.DRV, the notice,
// the drive prompt, the main menu, a switch to a label program and back,
// and leaving the system with the terminal as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <memory>

#include "platform/version.h"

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

// Under LANG=C, a common default over ssh, the terminal may show nothing but
// ASCII: the system draws its frames with the terminal's line drawing (which
// libvterm shows as box characters) and sends no byte above 127, through a
// switch to a label program and back.
TEST(KadrixEndToEnd, UnderLangCTheFramesAreTheTerminalsLineDrawingAndNothingIsAbove127) {
    SystemFolders folders;
    PtyOptions options;
    options.locale = {"LANG=C"};
    PtySession s({kadrix}, options);
    ASSERT_TRUE(wait_for_screen(s, "SPACE BAR"));
    EXPECT_EQ(s.text(1, 1, 55), " KADRIX      IDENTIFICATION LABELS FOR THE PHOTOGRAPHIC");
    EXPECT_EQ(s.text(13, 15, 24), "┌──────────────────── TO");
    EXPECT_EQ(s.text(14, 15, 1), "│");
    EXPECT_EQ(s.text(18, 15, 3), "└──");
    EXPECT_EQ(s.text(3, 8, 2), "##") << "the letters of blocks";
    EXPECT_EQ(s.text(8, 28, 1), "·") << "the bullet of the line drawing";
    s.send(" ");
    ASSERT_TRUE(wait_for_screen(s, "WHICH DRIVE HOLDS"));
    s.send("C");
    ASSERT_TRUE(wait_for_screen(s, "DIRECTORY MAINTENANCE"));
    s.send("\x1b[D\r");
    ASSERT_TRUE(wait_for_screen(s, "SAVE THE SETTING"));
    s.send("n");
    ASSERT_TRUE(s.wait_for_text(21, 36, "C:")) << "the main menu";
    EXPECT_EQ(s.text(14, 4, 3), "┌──");
    EXPECT_TRUE(screen_shows(s, "─ CHOOSE, THEN PRESS RETURN ─"));

    s.send("\x1b[C\r");  // PRINTS & FLATS
    ASSERT_TRUE(s.wait_for_text(1, 2, "PRINTS & FLATS"));
    s.send("\r");
    s.send("\x1b[C\x1b[C\r");  // back to the main menu
    ASSERT_TRUE(s.wait_for_text(21, 36, "C:")) << "back in KADRIX";
    ASSERT_TRUE(wait_for_screen(s, "MAIN MENU"));
    s.send("\x1b[B\x1b[C\r");  // EXIT KADRIX
    const auto status = s.wait_exit(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_TRUE(same_modes(s.modes(), s.modes_at_start()))
        << describe_difference(s.modes(), s.modes_at_start());
    EXPECT_EQ(s.bytes_above_127(), 0u);
    EXPECT_GT(s.bytes_read(), 1000u);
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

// An administrator's settings file, with no file of the user's, maps the
// drives.
TEST(KadrixEndToEnd, TheSystemSettingsFileAloneMapsTheDrives) {
    SystemFolders folders;
    const auto drive_b = folders.start().parent_path() / "shared";
    std::filesystem::create_directories(drive_b);
    std::filesystem::create_directories(folders.system_settings_file().parent_path());
    std::ofstream(folders.system_settings_file()) << "[drives]\nB = " << drive_b.string() << "\n";
    configure_and_restart(folders, 'B', drive_b);
}

// --- the command lines ----------------------------------------------------

// The program run through a shell that drops one of its outputs, so what
// shows on the terminal is its standard output (or standard error) alone.
std::unique_ptr<PtySession> run_with_only(const char* stream, const std::string& path,
                                          const std::string& arguments) {
    const std::string drop = std::string(stream) == "stdout" ? " 2>/dev/null" : " >/dev/null";
    return std::make_unique<PtySession>(
        std::vector<std::string>{"/bin/sh", "-c", "exec '" + path + "' " + arguments + drop});
}

struct Answer {
    const char* path;
    const char* arguments;
    const char* stream;  // where the answer goes
    int status;
    std::string first_line;
};

// Every program answers --help and --version, and refuses an unknown option,
// without a hand-over value and with the terminal as it was.
TEST(KadrixEndToEnd, EveryProgramAnswersHelpAndVersionAndRefusesUnknownOptions) {
    const std::string v(kadrix::version);
    const Answer cases[] = {
        {KADRIX_PROGRAM, "--help", "stdout", 0, "Usage: KADRIX [--help | --version]"},
        {KADRIX_PROGRAM, "--version", "stdout", 0, "KADRIX " + v},
        {KADRIX_PROGRAM, "--colour", "stderr", 2,
         "KADRIX: unknown option \"--colour\" (KADRIX --help shows the usage)"},
        {KADRIX_350, "--help", "stdout", 0, "Usage: 350 [--help | --version]"},
        {KADRIX_350, "--version", "stdout", 0, "350 (KADRIX) " + v},
        {KADRIX_220, "--help", "stdout", 0, "Usage: 220 [--help | --version]"},
        {KADRIX_100, "--version", "stdout", 0, "100 (KADRIX) " + v},
        {KADRIX_100, "-x", "stderr", 2, "100: unknown option \"-x\" (100 --help shows the usage)"},
        {KADRIX_HELP, "--help", "stdout", 0, "Usage: HELP [--help | --version]"},
        {KADRIX_HELP, "--version", "stdout", 0, "HELP (KADRIX) " + v},
        {KADRIX_HELP, "PAGE2", "stderr", 2,
         "HELP: unexpected argument \"PAGE2\" (HELP --help shows the usage)"},
        {KADRIX_VIEW, "--version", "stdout", 0, "kadrix-view (KADRIX) " + v},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.arguments + " on " + c.stream);
        SystemFolders folders;
        const auto s = run_with_only(c.stream, c.path, c.arguments);
        const auto status = s->wait_exit(5s);
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == c.status) << *status;
        EXPECT_EQ(s->text(1, 1, 80).substr(0, c.first_line.size()), c.first_line);
        if (c.stream == std::string("stderr")) {
            EXPECT_EQ(s->text(2, 1, 80), std::string(80, ' ')) << "one line only";
        }
        EXPECT_EQ(s->alternate_screen_changes(), std::vector<bool>{});
        EXPECT_TRUE(same_modes(s->modes(), s->modes_at_start()))
            << describe_difference(s->modes(), s->modes_at_start());
        EXPECT_FALSE(std::filesystem::exists(folders.start() / "INTAL"));
    }
}

// KADRIX --help names the settings file in force, the drives and where the
// labels print: the defaults, then the administrator's file, then the user's
// over it.
TEST(KadrixEndToEnd, HelpNamesTheSettingsInForce) {
    SystemFolders folders;
    const std::string start = folders.start().string();
    const auto help = [&] {
        const auto s = run_with_only("stdout", kadrix, "--help");
        s->wait_exit(5s);
        std::string all;
        for (int row = 1; row <= 25; ++row) {
            std::string line = s->text(row, 1, 80);
            line.erase(line.find_last_not_of(' ') + 1);
            all += line + "\n";
        }
        return all;
    };
    const auto has = [](const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    };
    std::string got = help();
    EXPECT_TRUE(has(got, "PC settings: no settings file, so the defaults hold")) << got;
    EXPECT_TRUE(has(got, "  " + folders.system_settings_file().string() + "\n")) << got;
    EXPECT_TRUE(has(got, "  C:  " + start + "  (the folder KADRIX is started in)")) << got;
    EXPECT_TRUE(has(got, "Labels print to: the file " + folders.printer_file().string())) << got;

    std::filesystem::create_directories(folders.system_settings_file().parent_path());
    std::ofstream(folders.system_settings_file())
        << "[drives]\nB = /srv/shared\n[printer]\ndestination = device /dev/usb/lp0\n";
    got = help();
    EXPECT_TRUE(has(got, "PC settings: " + folders.system_settings_file().string() + "\n")) << got;
    EXPECT_TRUE(has(got, "  B:  /srv/shared\n")) << got;
    EXPECT_TRUE(has(got, "Labels print to: the device /dev/usb/lp0")) << got;

    std::filesystem::create_directories(folders.settings_file().parent_path());
    std::ofstream(folders.settings_file()) << "[sound]\nspeaker = off\n";
    got = help();
    EXPECT_TRUE(has(got, "PC settings: " + folders.settings_file().string() + "\n")) << got;
    EXPECT_FALSE(has(got, "B:")) << got;
}

}  // namespace
}  // namespace kadrix::testing
