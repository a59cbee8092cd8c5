// Files written whole at a host path (a tool's -o, the PDF printer): the
// targets refused, the replace, the names taken without replacing, the
// appended files, and a temporary file gone after a signal.
#include "platform/files/private/path_output.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/files/private/tool_signals.h"
#include "tests/support/drive_test_support.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;
using testing::failure_of;
using testing::read_host_file;
using testing::write_host_file;

// Each test works in a folder named after the process and the test, so runs at the same time do
// not meet. The outputs go to out; outside.txt lies beside it as the target of links and must keep
// its text.
class PathOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("kadrix-path-output-" + std::to_string(getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run with the same process number may have left a folder behind.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "out");
        write_host_file(outside(), "OUTSIDE");
    }
    void TearDown() override {
        // Entries cannot be deleted from a folder without write permission, so it is given back
        // before the removal.
        fs::permissions(m_folder / "out", fs::perms::owner_all);
        fs::remove_all(m_folder);
    }
    fs::path out(const std::string& name) const { return m_folder / "out" / name; }
    fs::path outside() const { return m_folder / "outside.txt"; }
    // The names in the output folder, links not followed.
    std::set<std::string> out_tree() const {
        std::set<std::string> names;
        // The iterator also yields names that begin with a dot, so a temporary file left behind
        // makes the comparisons fail.
        for (const auto& entry : fs::directory_iterator(m_folder / "out")) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    fs::path m_folder;
};

TEST_F(PathOutputTest, WritesTheFileWholeAndKeepsThePermissionsOfTheOneItReplaces) {
    write_host_file(out("table.csv"), "old");
    // Narrower than what a new file gets under the usual umask, so a replacement that did not take
    // over the old permissions would show.
    fs::permissions(out("table.csv"), fs::perms::owner_read | fs::perms::owner_write);
    PathOutput file(out("table.csv"));
    file.write("new ");
    file.write("table");
    EXPECT_EQ(read_host_file(out("table.csv")), "old");  // nothing shows before the commit
    file.commit();
    EXPECT_EQ(read_host_file(out("table.csv")), "new table");
    EXPECT_EQ(fs::status(out("table.csv")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(out_tree(), std::set<std::string>{"table.csv"});
}

TEST_F(PathOutputTest, RefusesEveryTargetThatIsNoWritableRegularFile) {
    fs::create_symlink(outside(), out("link.csv"));
    // The target does not exist, so a check that follows links would see a free name and could
    // create the file nowhere.
    fs::create_symlink(m_folder / "nowhere", out("dangling.csv"));
    fs::create_directory(out("folder.csv"));
    // Opening a FIFO for writing normally waits for a reader, so a target opened before it is
    // checked could hang the test.
    ASSERT_EQ(mkfifo(out("fifo.csv").c_str(), 0600), 0);
    write_host_file(out("readonly.csv"), "kept");
    fs::permissions(out("readonly.csv"), fs::perms::owner_read);
    struct Case {
        const char* name;
        std::string_view reason;
    };
    const Case cases[] = {
        {"link.csv", "is a symbolic link"}, {"dangling.csv", "is a symbolic link"},
        {"folder.csv", "is a directory"},   {"fifo.csv", "is no regular file"},
        {"readonly.csv", "is read-only"},   {".", "is a directory"},
    };
    const auto before = out_tree();
    for (const auto& c : cases) {
        try {
            // The refusal must come from the constructor, before anything is written.
            PathOutput file(out(c.name));
            ADD_FAILURE() << c.name << " was taken";
        } catch (const OutputRefused& refused) {
            // Only the start of the message is fixed; what follows the reason is left open.
            EXPECT_TRUE(std::string_view(refused.what()).starts_with(c.reason))
                << c.name << ": " << refused.what();
        }
    }
    EXPECT_EQ(read_host_file(outside()), "OUTSIDE");
    EXPECT_EQ(read_host_file(out("readonly.csv")), "kept");
    EXPECT_FALSE(fs::exists(m_folder / "nowhere"));
    EXPECT_EQ(out_tree(), before);
    // A missing folder is reported as a failure code, not as OutputRefused.
    EXPECT_EQ(failure_of([&] { PathOutput file(m_folder / "missing" / "t.csv"); }),
              FailureCode::path_not_found);
}

TEST_F(PathOutputTest, ALinkPlantedWhileTheFileIsWrittenIsReplacedNotFollowed) {
    PathOutput file(out("table.csv"));
    file.write("ours");
    // The constructor found the name free, so its check cannot catch this link; commit has to put
    // the file in place of the link itself.
    fs::create_symlink(outside(), out("table.csv"));
    file.commit();
    EXPECT_FALSE(fs::is_symlink(out("table.csv")));
    EXPECT_EQ(read_host_file(out("table.csv")), "ours");
    EXPECT_EQ(read_host_file(outside()), "OUTSIDE");
}

TEST_F(PathOutputTest, TwoWritersAtOnceLeaveOneWholeFile) {
    PathOutput first(out("table.csv"));
    PathOutput second(out("table.csv"));
    // The writes alternate, so two writers sharing one temporary file would mix their rows.
    for (int row = 0; row < 100; ++row) {
        first.write("first,row\n");
        second.write("second,row\n");
    }
    // The later commit wins: the whole of second's 100 rows replaces first's.
    first.commit();
    second.commit();
    std::string whole;
    for (int row = 0; row < 100; ++row) {
        whole += "second,row\n";
    }
    EXPECT_EQ(read_host_file(out("table.csv")), whole);
    EXPECT_EQ(out_tree(), std::set<std::string>{"table.csv"});
}

TEST_F(PathOutputTest, ANewNameIsTheFirstFreeOneAndNothingIsReplaced) {
    write_host_file(out("run.pdf"), "first");
    // A link counts as a taken name, even though run-2.pdf is no file of its own.
    fs::create_symlink(outside(), out("run-2.pdf"));
    PathOutput file(out("run.pdf"));
    file.write("third");
    // Gives run.pdf for 1, run-2.pdf for 2 and run-3.pdf for 3.
    const auto name_for = [](int n) {
        return "run" + (n > 1 ? "-" + std::to_string(n) : std::string{}) + ".pdf";
    };
    EXPECT_EQ(file.commit_as_new(name_for, 5), out("run-3.pdf"));
    EXPECT_EQ(read_host_file(out("run.pdf")), "first");
    EXPECT_EQ(read_host_file(out("run-3.pdf")), "third");
    EXPECT_EQ(read_host_file(outside()), "OUTSIDE");

    PathOutput full(out("run.pdf"));
    full.write("fourth");
    // The names for 1 to 3 are all taken by now, so a limit of 3 leaves none to try.
    EXPECT_EQ(failure_of([&] { full.commit_as_new(name_for, 3); }), FailureCode::already_exists);
    // full is still in scope, so a failed commit must leave no temporary name even before the
    // object is destroyed.
    EXPECT_EQ(out_tree(), (std::set<std::string>{"run.pdf", "run-2.pdf", "run-3.pdf"}));
}

TEST_F(PathOutputTest, AnAppendedFileIsMadeOrAppendedToButNeverThroughALink) {
    {
        // The descriptor is closed at the end of each block, so the second open meets a finished
        // file and must continue after "one" without cutting it.
        UniqueFd fd = open_appended_file(out("printer.log"), 0600);
        ASSERT_EQ(::write(fd.get(), "one\n", 4), 4);
    }
    {
        UniqueFd fd = open_appended_file(out("printer.log"), 0600);
        ASSERT_EQ(::write(fd.get(), "two\n", 4), 4);
    }
    EXPECT_EQ(read_host_file(out("printer.log")), "one\ntwo\n");
    EXPECT_EQ(fs::status(out("printer.log")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    fs::create_symlink(outside(), out("link.log"));
    ASSERT_EQ(mkfifo(out("fifo.log").c_str(), 0600), 0);
    for (const char* name : {"link.log", "fifo.log"}) {
        EXPECT_EQ(failure_of([&] { open_appended_file(out(name), 0600); }),
                  FailureCode::access_error)
            << name;
    }
    EXPECT_EQ(read_host_file(outside()), "OUTSIDE");
}

// In a child: a tool whose output is under way when a signal comes.
[[noreturn]] void write_until_signalled(const fs::path& target, int sig) {
    // Must come before the signal is raised, as the default action would end the child without any
    // cleanup.
    install_tool_signals();
    PathOutput file(target);
    file.write("part of a table");
    ::raise(sig);
    std::_Exit(0);  // not reached
}

TEST_F(PathOutputTest, AToolEndedBySignalLeavesNoTemporaryFileAndDiesOfThatSignal) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Does not return, so the child never runs on into the parent's checks or TearDown.
            write_until_signalled(out("table.csv"), sig);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child must die of the signal itself; a handler that ended in an ordinary exit would
        // leave WIFSIGNALED false.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
        EXPECT_EQ(out_tree(), std::set<std::string>{}) << sig;
    }
}

TEST_F(PathOutputTest, AToolOverTheFileSizeLimitFailsAsAFullDisk) {
    // The limit is set in a child so that it does not bind the tests that follow.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default kills the process. The child
        // can only exit normally with a code if that signal is dealt with first.
        install_tool_signals();
        rlimit limit{};
        // Reads the present limits so that only the soft one changes and the hard one is passed
        // back as it was.
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &limit);
        // Covers both write and commit, so the failure may come from either. The exception leaves
        // the lambda and destroys file before _Exit, which itself runs no destructors.
        const auto code = failure_of([&] {
            PathOutput file(out("table.csv"));
            file.write(std::string(1000, 'x'));
            file.commit();
        });
        // The exit status carries the result to the parent, as a failed expectation in the child
        // would not reach it.
        std::_Exit(code == FailureCode::disk_full ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(out_tree(), std::set<std::string>{});
}

}  // namespace
}  // namespace kadrix::platform
