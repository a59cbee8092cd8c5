// The installed layout: KADRIX on the PATH, the other programs in their own
// program directory, the libraries in the data directory, and the programs
// finding each other and the libraries there.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/system/system_session.h"

namespace kadrix::testing {
namespace {

namespace fs = std::filesystem;

TEST(Install, TheInstalledProgramsFindEachOtherAndTheirLibraries) {
    SystemFolders folders;
    const fs::path prefix = folders.start().parent_path() / "prefix";
    const std::string command = std::string("\"") + CMAKE_COMMAND + "\" --install \"" +
                                KADRIX_BUILD_DIR + "\" --prefix \"" + prefix.string() +
                                "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    EXPECT_TRUE(fs::exists(prefix / "bin" / "KADRIX"));
    for (const char* name : {"350", "220", "100", "HELP"}) {
        EXPECT_FALSE(fs::exists(prefix / "bin" / name)) << name << " must not be on the PATH";
        EXPECT_TRUE(fs::exists(prefix / "libexec" / "kadrix" / name)) << name;
    }
    EXPECT_TRUE(fs::exists(prefix / "share" / "kadrix" / "libraries" / "KADRIX" / "KADRIX.screen"));

    PtySession s({(prefix / "bin" / "KADRIX").string()});
    ASSERT_TRUE(wait_for_screen(s, "SPACE BAR")) << "the notice, from the installed library";
    s.send(" ");
    ASSERT_TRUE(wait_for_screen(s, "WHICH DRIVE HOLDS"));
    s.send("c");
    ASSERT_TRUE(wait_for_screen(s, "DIRECTORY MAINTENANCE"));
    s.send("\x1b[D\rn");
    ASSERT_TRUE(s.wait_for_text(21, 36, "c:"));
    s.send("\x1b[B\r");  // 2 1/4 X 2 1/4 SLIDES: the installed 220
    ASSERT_TRUE(s.wait_for_text(1, 2, "2 1/4 SLIDES")) << s.text(1, 1, 80);
    s.send("\r");        // keep the suffix
    s.send("\x1b[C\x1b[C\r");  // PRINT NO LABELS: back to KADRIX
    ASSERT_TRUE(s.wait_for_text(21, 36, "c:")) << "KADRIX found from the program directory";
    s.kill(SIGTERM);
    ASSERT_TRUE(s.wait_exit(5s).has_value());
    EXPECT_TRUE(same_modes(s.modes(), s.modes_at_start()));
}

}  // namespace
}  // namespace kadrix::testing
