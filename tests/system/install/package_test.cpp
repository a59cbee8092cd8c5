// The Debian package, unpacked into a root of its own (dpkg-deb -x): every
// part where the package promises it, and the unpacked KADRIX switching to
// a label program and back, finding the programs and the screen libraries
// in the unpacked tree alone. The example PC settings of the documentation
// are the settings of the run, so the example is known to read.
//
// Run by scripts/check-package, which names the root in KADRIX_PACKAGE_ROOT;
// without it there is nothing to test, and each test fails saying so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <system_error>

#include "tests/system/system_session.h"

namespace kadrix::testing {
namespace {

namespace fs = std::filesystem;

const std::string enter = "\r";
const std::string down = "\x1b[B";
const std::string right = "\x1b[C";
const std::string left = "\x1b[D";

const char* const no_package =
    "KADRIX_PACKAGE_ROOT names no unpacked package: scripts/check-package runs this test";

fs::path package_root() {
    const char* root = std::getenv("KADRIX_PACKAGE_ROOT");
    return root == nullptr ? fs::path() : fs::path(root);
}

TEST(Package, HoldsEachPartWhereItBelongs) {
    const fs::path root = package_root();
    ASSERT_FALSE(root.empty()) << no_package;
    const fs::path usr = root / "usr";
    const char* const parts[] = {
        "bin/KADRIX",
        "bin/kadrix",
        "bin/kadrix-labels",
        "bin/kadrix-lp",
        "bin/kadrix-records",
        "libexec/kadrix/350",
        "libexec/kadrix/220",
        "libexec/kadrix/100",
        "libexec/kadrix/HELP",
        "libexec/kadrix/kadrix-pdf",
        "share/kadrix/libraries/KADRIX/KADRIX.screen",
        "share/man/man1/KADRIX.1.gz",
        "share/man/man1/kadrix.1.gz",
        "share/bash-completion/completions/kadrix",
        "share/bash-completion/completions/KADRIX",
        "share/bash-completion/completions/kadrix-labels",
        "share/bash-completion/completions/kadrix-records",
        "share/bash-completion/completions/kadrix-lp",
        "share/man/man5/kadrix-pc.conf.5.gz",
        "share/applications/kadrix.desktop",
        "share/doc/kadrix/copyright",
        "share/doc/kadrix/changelog.gz",
        "share/doc/kadrix/README.md",
        "share/doc/kadrix/examples/pc.conf",
        "share/doc/kadrix/docs/pc-settings.md",
    };
    for (const char* part : parts) {
        EXPECT_TRUE(fs::is_regular_file(usr / part)) << part;
    }
    for (const char* name : {"350", "220", "100", "HELP", "kadrix-pdf"}) {
        EXPECT_FALSE(fs::exists(usr / "bin" / name)) << name << " must not be on the PATH";
    }
    // The lower-case command is KADRIX itself, by a link beside it.
    EXPECT_TRUE(fs::is_symlink(usr / "bin/kadrix"));
    std::error_code ec;
    EXPECT_TRUE(fs::equivalent(usr / "bin/kadrix", usr / "bin/KADRIX", ec)) << ec.message();
}

TEST(Package, TheUnpackedKadrixSwitchesToALabelProgramAndBack) {
    const fs::path root = package_root();
    ASSERT_FALSE(root.empty()) << no_package;
    SystemFolders folders;
    fs::create_directories(folders.settings_file().parent_path());
    fs::copy_file(root / "usr/share/doc/kadrix/examples/pc.conf", folders.settings_file());

    PtySession s({(root / "usr/bin/KADRIX").string()});
    ASSERT_TRUE(wait_for_screen(s, "SPACE BAR")) << "the notice, from the unpacked library";
    s.send(" ");
    ASSERT_TRUE(wait_for_screen(s, "WHICH DRIVE HOLDS"));
    s.send("c");
    ASSERT_TRUE(wait_for_screen(s, "DIRECTORY MAINTENANCE"));
    s.send(left + enter + "n");
    ASSERT_TRUE(s.wait_for_text(21, 36, "c:")) << "the main menu";
    s.send(down + enter);  // 2 1/4 X 2 1/4 SLIDES: the unpacked 220
    ASSERT_TRUE(s.wait_for_text(1, 2, "2 1/4 SLIDES")) << s.text(1, 1, 80);
    s.send(enter);                  // keep the suffix
    s.send(right + right + enter);  // PRINT NO LABELS: back to KADRIX
    ASSERT_TRUE(s.wait_for_text(21, 36, "c:")) << "KADRIX found from the program directory";
    s.send(down + right + enter);  // EXIT KADRIX
    const auto status = s.wait_exit(5s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_TRUE(same_modes(s.modes(), s.modes_at_start()));
}

}  // namespace
}  // namespace kadrix::testing
