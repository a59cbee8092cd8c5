// Program switching with real executables: CHAINA execs CHAINB, which
// reports what arrived. Also the locator's search order.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/programs/pc_state.h"
#include "platform/programs/private/program_locator.h"
#include "tests/platform/programs/chain_fixture.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp writes the unique name over the X's in place, so it needs a writable string of
        // our own.
        std::string tmpl = (fs::temp_directory_path() / "kadrix-chain-XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

// Runs `program` with the given environment additions; returns its exit code.
int run(const fs::path& program, const std::vector<std::string>& env) {
    pid_t pid = ::fork();
    if (pid == 0) {
        // putenv keeps the pointer instead of copying; the strings in env stay alive until execl
        // replaces the child. Only the child's environment changes, so one run leaves nothing for
        // the next.
        for (const auto& e : env) {
            ::putenv(const_cast<char*>(e.c_str()));
        }
        ::execl(program.c_str(), program.filename().c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program that could not be executed shows as 127 and one ended by a signal as -1, so
    // neither passes for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives no lines; callers check the size or use at(), which throws.
std::vector<std::string> lines_of(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const fs::path programs_dir = CHAIN_PROGRAM_DIR;

TEST(ExecChain, TheRecordAndPcStateArriveWholeAndLeaveTheEnvironment) {
    TempDir tmp;
    const fs::path out = tmp.path / "received";
    // A successful exec keeps the process, so the 0 waited for here is CHAINB's; CHAINA itself
    // returns only 2 or 3.
    ASSERT_EQ(run(programs_dir / "CHAINA", {"KADRIX_CHAIN_OUT=" + out.string()}), 0);
    const auto lines = lines_of(out);
    ASSERT_EQ(lines.size(), 2u);
    auto value = decode_switch_value(lines[0]);
    ASSERT_TRUE(value.has_value()) << lines[0];
    EXPECT_EQ(*value, chain::expected_value());
    EXPECT_EQ(lines[1], "TAKEN");
}

TEST(ExecChain, AStartFromTheShellOrAMalformedValueFindsAnEmptyRecord) {
    TempDir tmp;
    const fs::path out = tmp.path / "received";
    const std::string bad_values[] = {"", "garbage", "KXPC1;;;;;C;;;;;;00000000"};
    ASSERT_EQ(run(programs_dir / "CHAINB", {"KADRIX_CHAIN_OUT=" + out.string()}), 0);
    EXPECT_EQ(lines_of(out).at(0), "NONE");
    for (const auto& bad : bad_values) {
        // CHAINB opens its output with "w", so each round reads only its own two lines. An empty
        // value still sets the variable, and TAKEN shows that it too was removed.
        ASSERT_EQ(run(programs_dir / "CHAINB",
                      {"KADRIX_CHAIN_OUT=" + out.string(), "KADRIX_HANDOVER=" + bad}),
                  0);
        const auto lines = lines_of(out);
        EXPECT_EQ(lines.at(0), "NONE") << bad;
        EXPECT_EQ(lines.at(1), "TAKEN") << bad;
    }
}

TEST(ProgramLocator, SearchesBesideItselfThenTheProgramAndBinDirectories) {
    TempDir tmp;
    const fs::path bin = tmp.path / "bin";
    const fs::path libexec = tmp.path / "libexec" / "kadrix";
    fs::create_directories(bin);
    fs::create_directories(libexec);
    // The temporary stream closes at the end of its statement, so the file is complete before it
    // becomes executable.
    auto make_exe = [](const fs::path& p) {
        std::ofstream(p) << "#!/bin/sh\n";
        fs::permissions(p, fs::perms::owner_all);
    };
    make_exe(bin / "KADRIX");
    make_exe(libexec / "350");
    make_exe(libexec / "HELP");
    // This file exists without execute permission, while "100" below does not exist at all; both
    // must give nullopt.
    std::ofstream(libexec / "220") << "not executable";

    EXPECT_EQ(locate_program(bin / "KADRIX", "350"), libexec / "350");
    EXPECT_EQ(locate_program(libexec / "350", "KADRIX"), bin / "KADRIX");
    EXPECT_EQ(locate_program(libexec / "350", "HELP"), libexec / "HELP");
    EXPECT_EQ(locate_program(bin / "KADRIX", "220"), std::nullopt);
    EXPECT_EQ(locate_program(bin / "KADRIX", "100"), std::nullopt);
    // From bin, "../bin/KADRIX" would lead to a real executable, so its nullopt shows that the
    // name itself is refused.
    for (const char* bad : {"", "../bin/KADRIX", "KADRIX/", "A B", "123456789", "-x"}) {
        EXPECT_EQ(locate_program(bin / "KADRIX", bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace kadrix::platform
