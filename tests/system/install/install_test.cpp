// The installed layout: KADRIX on the PATH, the other programs and the PDF
// filter in their own program directory, the libraries in the data
// directory, and the programs finding each other and the libraries there;
// also where a distribution chooses another program directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tests/system/system_session.h"

namespace kadrix::testing {
namespace {

namespace fs = std::filesystem;

const std::string enter = "\r";
const std::string down = "\x1b[B";
const std::string right = "\x1b[C";
const std::string left = "\x1b[D";

TEST(Install, TheInstalledProgramsFindEachOtherAndTheirLibraries) {
    SystemFolders folders;
    const fs::path prefix = folders.start().parent_path() / "prefix";
    const std::string command = std::string("\"") + CMAKE_COMMAND + "\" --install \"" +
                                KADRIX_BUILD_DIR + "\" --prefix \"" + prefix.string() +
                                "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    EXPECT_TRUE(fs::exists(prefix / "bin" / "KADRIX"));
    EXPECT_TRUE(fs::exists(prefix / "bin" / "kadrix-records"));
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
    s.send("\r");              // keep the suffix
    s.send("\x1b[C\x1b[C\r");  // PRINT NO LABELS: back to KADRIX
    ASSERT_TRUE(s.wait_for_text(21, 36, "c:")) << "KADRIX found from the program directory";
    s.kill(SIGTERM);
    ASSERT_TRUE(s.wait_exit(5s).has_value());
    EXPECT_TRUE(same_modes(s.modes(), s.modes_at_start()));
}

// The install where a distribution chooses the program directory builds
// the system once more, as an ordinary build whatever this one is; a
// sanitizer build would only make that build again, so the plain build
// alone has the test.
#ifndef KADRIX_SANITIZED_BUILD

std::string quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

// Runs `command`, its output into `log`; the end of the log when it fails.
std::string run_logged(const std::string& command, const fs::path& log) {
    if (std::system((command + " > " + quoted(log) + " 2>&1").c_str()) == 0) {
        return {};
    }
    std::ifstream in(log);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return command + " failed:\n" + text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
}

std::string install(const fs::path& build, const fs::path& prefix) {
    return run_logged(std::string("\"") + CMAKE_COMMAND + "\" --install " + quoted(build) +
                          " --prefix " + quoted(prefix) + " --strip",
                      prefix.parent_path() / "install.log");
}

// The cold start up to the main menu, drive C: without saving.
void to_main_menu(PtySession& s) {
    ASSERT_TRUE(wait_for_screen(s, "SPACE BAR")) << "the notice, from the installed library";
    s.send(" ");
    ASSERT_TRUE(wait_for_screen(s, "WHICH DRIVE HOLDS"));
    s.send("c");
    ASSERT_TRUE(wait_for_screen(s, "DIRECTORY MAINTENANCE"));
    s.send(left + enter + "n");
    ASSERT_TRUE(s.wait_for_text(21, 36, "c:"));
}

// A build tree of the system configured as a Debian package configures it,
// kept in the build folder so that a second run only rebuilds what changed;
// the programs alone, without the tests, benchmarks and tools. It is made
// with CMake's default generator, Unix Makefiles, whatever this build uses:
// Ninja makes the folder of every output itself and make does not, so a
// rule that writes into a folder nothing made fails only there.
// Empty when it is built; else what went wrong.
std::string build_with_libexec(const fs::path& tree, const std::string& libexec) {
    fs::create_directories(tree);
    const std::string configure =
        std::string("\"") + CMAKE_COMMAND + "\" -S " + quoted(KADRIX_SOURCE_DIR) + " -B " +
        quoted(tree) +
        " -G \"Unix Makefiles\" -DCMAKE_CXX_COMPILER=" + quoted(KADRIX_CXX_COMPILER) +
        " -DCMAKE_BUILD_TYPE=" + KADRIX_BUILD_TYPE + " -DCMAKE_INSTALL_LIBEXECDIR=" + libexec +
        " -DKADRIX_BUILD_TESTS=OFF -DKADRIX_BUILD_BENCH=OFF -DKADRIX_BUILD_TOOLS=OFF";
    if (auto error = run_logged(configure, tree / "configure.log"); !error.empty()) {
        return error;
    }
    // make without a number of jobs starts every job at once.
    const unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    return run_logged(std::string("\"") + CMAKE_COMMAND + "\" --build " + quoted(tree) +
                          " --parallel " + std::to_string(jobs),
                      tree / "build.log");
}

TEST(Install, AProgramDirectoryOfTheDistributionsChoosingStillSwitchesPrograms) {
    const std::string libexec = "lib/x86_64-linux-gnu";
    const fs::path tree = fs::path(KADRIX_BUILD_DIR) / "install-test" / "multiarch-makefiles";
    const std::string built = build_with_libexec(tree, libexec);
    ASSERT_EQ(built, "");

    SystemFolders folders;
    const fs::path base = folders.start().parent_path();
    const fs::path prefix = base / "usr";
    ASSERT_EQ(install(tree, prefix), "");
    const fs::path programs = prefix / libexec / "kadrix";
    for (const char* name : {"350", "220", "100", "HELP", "kadrix-pdf"}) {
        EXPECT_TRUE(fs::exists(programs / name)) << name;
    }
    EXPECT_FALSE(fs::exists(prefix / "libexec"));

    // The label programs print through the PDF filter beside them.
    fs::create_directories(folders.settings_file().parent_path());
    std::ofstream(folders.settings_file())
        << "[printer]\ndestination = pdf " << (base / "pdf").string() << "\n";
    PtySession s({(prefix / "bin" / "KADRIX").string()});
    ASSERT_NO_FATAL_FAILURE(to_main_menu(s));
    s.send(enter);  // 2 X 2 SLIDES (35mm): the installed 350
    ASSERT_TRUE(s.wait_for_text(12, 55, "7/16")) << "350's label size menu";
    s.send(enter + "SET 4" + enter);  // label size 1, the suffix
    ASSERT_TRUE(s.wait_for_text(19, 4, "PRINT LABEL A ONLY"));
    s.send(enter + enter);  // label A only, the accession number offered
    ASSERT_TRUE(s.wait_for_text(3, 20, "********")) << "the record form";
    s.send("00000017" + enter + "MOUNTAIN LAKE" + enter);
    ASSERT_TRUE(wait_for_screen(s, "IS THE RECORD CORRECT?"));
    s.send("y");
    ASSERT_TRUE(wait_for_screen(s, "HOW MANY COPIES"));
    s.send("1");
    ASSERT_TRUE(wait_for_screen(s, "ANOTHER RECORD?", 10s)) << "printed without a failure";
    s.send("n");
    ASSERT_TRUE(s.wait_for_text(12, 55, "7/16")) << "back at the label size menu";
    s.send(down + down + enter);  // RETURN TO KADRIX MENU
    ASSERT_TRUE(s.wait_for_text(21, 36, "c:")) << "KADRIX found from the program directory";
    s.send(down + right + enter);  // EXIT KADRIX
    ASSERT_TRUE(s.wait_exit(5s).has_value());
    EXPECT_TRUE(same_modes(s.modes(), s.modes_at_start()));

    std::vector<std::string> pdfs;
    for (const auto& entry : fs::directory_iterator(base / "pdf")) {
        pdfs.push_back(entry.path().filename().string());
    }
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_TRUE(pdfs[0].ends_with("-350-00000017.pdf")) << pdfs[0];
}

#endif  // KADRIX_SANITIZED_BUILD

}  // namespace
}  // namespace kadrix::testing
