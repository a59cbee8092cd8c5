// Names that must never reach the host as a path, and symbolic links that
// must not lead out of a drive: nothing outside the drive's folder is ever
// created, opened, removed or listed.
#include <gtest/gtest.h>

#include <functional>

#include "platform/virtual/virtual_drives.h"
#include "tests/support/drive_test_support.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;
using testing::failure_of;

// Passed as the last argument of every drive call here; no expectation depends on its value.
constexpr int here = 200;

struct Operation {
    const char* what;
    std::function<void(Drives&, const std::string&)> run;
};

// Each hostile name goes through all of these. The list entry appends \*.* so that the name itself
// stands as the directory part: ".." becomes "..\*.*".
const Operation operations[] = {
    {"open_output", [](Drives& d, const std::string& n) { d.open_output(n, here); }},
    {"open_input", [](Drives& d, const std::string& n) { d.open_input(n, here); }},
    {"make_directory", [](Drives& d, const std::string& n) { d.make_directory(n, here); }},
    {"remove_directory", [](Drives& d, const std::string& n) { d.remove_directory(n, here); }},
    {"change_directory", [](Drives& d, const std::string& n) { d.change_directory(n, here); }},
    {"list", [](Drives& d, const std::string& n) { d.list(n + "\\*.*", EntrySizes::skip, here); }},
};

// Two drives whose host folders lie side by side under base, so a name that climbs out of C by one
// level shows in the snapshot of base.
class HostileNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = fs::path(drives.host_folder('C')).parent_path();
        testing::write_host_file(base / "D" / "SECRET.TXT", "secret");
        // Taken after SECRET.TXT is written, so the secret belongs to the expected tree and its
        // removal would show as a difference.
        before = testing::host_tree(base);
    }

    VirtualDrives drives{"CD", 'C'};
    fs::path base;  // holds the folders C and D
    std::set<std::string> before;
};

TEST_F(HostileNamesTest, AreBadFileNamesAndTouchNothing) {
    // The names fail by spelling alone: climbing, host separators, wildcards, control characters,
    // device names, parts longer than 8.3, misplaced colons and empty parts. The name with a zero
    // byte needs its explicit length of 3; built from a plain C string it would end at the zero
    // and become "A".
    const std::string hostile[] = {
        "..\\..\\X",
        "..\\X",
        "\\..\\X",
        "C:..\\D",
        "C:\\..\\D\\SECRET.TXT",
        "C:\\X\\..\\..\\D",
        "A/B",
        "/etc/passwd",
        "..",
        "..\\..",
        "*.*",
        "X?.TXT",
        "A\x01Z",
        "A\x7f",
        "TAB\tX",
        std::string(300, 'A'),
        "CON",
        "con.txt",
        "LPT1",
        "NUL",
        "A B",
        "ABCDEFGHI.TXT",
        "A.TXTX",
        "A..B",
        "C::X",
        "X:Y:Z",
        "\\\\SERVER\\SHARE",
        "C:\\\\X",
        "C:\\X\\\\Y",
        std::string("A\0B", 3),
        "1:X",
        "D\\..\\..\\C",
    };
    for (const auto& name : hostile) {
        for (const auto& operation : operations) {
            // An operation that succeeds yields no code and so fails the comparison too. The 32
            // names through 6 operations give 192 checks.
            EXPECT_EQ(failure_of([&] { operation.run(drives, name); }), FailureCode::bad_file_name)
                << operation.what << " " << name;
        }
    }
    EXPECT_EQ(testing::host_tree(base), before);
    // The current directory is state of the drives and not of the host tree, so a change_directory
    // that took effect would not show in the snapshot.
    EXPECT_EQ(drives.current_directory('C'), "");
}

TEST_F(HostileNamesTest, PatternsCannotClimbOrHideSeparators) {
    // These go to list directly, without the suffix that the operations table adds. Wildcards are
    // allowed in the last part, so what must be refused is the rest: the climb, the slash, the
    // control character, or the empty last part after a closing backslash.
    for (const char* pattern :
         {"..\\*.*", "C:\\..\\*.*", "C:..\\D\\*.*", "A/B*.*", "*.*\x01", "*.*\\", "D:\\..\\*.*"}) {
        EXPECT_EQ(failure_of([&] { drives.list(pattern, EntrySizes::skip, here); }),
                  FailureCode::bad_file_name)
            << pattern;
    }
}

TEST_F(HostileNamesTest, SymbolicLinksInsideADriveAreRefused) {
    const auto c = fs::path(drives.host_folder('C'));
    fs::create_directory_symlink(base / "D", c / "OUT");
    fs::create_symlink(base / "D" / "SECRET.TXT", c / "LINK.TXT");
    fs::create_directory(c / "REAL");
    fs::create_directory_symlink(c / "REAL", c / "INLINK");  // even one that stays inside
    // A new snapshot, as the links and REAL were added after the one in SetUp.
    const auto with_links = testing::host_tree(base);

    // All of these are well spelled, so the refusal has to come from what is found on the host.
    // C:\OUT\NEW names nothing yet: if the link were followed, open_output or make_directory would
    // create NEW inside D's folder.
    const std::string refused[] = {"C:\\OUT",      "C:\\OUT\\SECRET.TXT", "C:\\OUT\\NEW",
                                   "C:\\LINK.TXT", "C:\\INLINK",          "C:\\INLINK\\X"};
    for (const auto& name : refused) {
        for (const auto& operation : operations) {
            auto code = failure_of([&] { operation.run(drives, name); });
            // Each step refuses in its own words (58 for making a directory
            // over a link, 75 elsewhere); none may succeed.
            EXPECT_TRUE(code.has_value()) << operation.what << " " << name;
        }
    }
    // The loop accepts any failure; from here on the exact code is checked for five of the
    // operations.
    EXPECT_EQ(failure_of([&] { drives.open_input("C:\\LINK.TXT", here); }),
              FailureCode::access_error);
    EXPECT_EQ(failure_of([&] { drives.open_output("C:\\LINK.TXT", here); }),
              FailureCode::access_error);
    EXPECT_EQ(failure_of([&] { drives.change_directory("C:\\OUT", here); }),
              FailureCode::access_error);
    EXPECT_EQ(failure_of([&] { drives.remove_directory("C:\\OUT", here); }),
              FailureCode::access_error);
    EXPECT_EQ(failure_of([&] { drives.list("C:\\OUT\\*.*", EntrySizes::skip, here); }),
              FailureCode::access_error);

    std::vector<std::string> listed;
    // The pattern without a backslash lists C's current directory, which is still the root because
    // every change_directory above was refused. OUT, LINK.TXT and INLINK are left out without
    // making the listing fail.
    for (const auto& entry : drives.list("C:*.*", EntrySizes::skip, here)) {
        listed.push_back(entry.name);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"REAL"}));
    EXPECT_EQ(testing::host_tree(base), with_links);
    // An open_output that followed LINK.TXT would have replaced this text.
    EXPECT_EQ(testing::read_host_file(base / "D" / "SECRET.TXT"), "secret");
}

}  // namespace
}  // namespace kadrix::platform
