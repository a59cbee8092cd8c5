// Saves killed at random moments: a child process saves data files through
// the drives, and CONFIG.DRV through KADRIX's own save dialog, over and over
// until it is sent SIGKILL. Afterwards every file is a whole old or a whole
// new version, never short, empty or mixed, and no listing shows a trace of
// the save that was cut off.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/files/private/folder_drives.h"
#include "platform/files/private/output_file.h"
#include "platform/terminal/private/terminal_signals.h"
#include "tests/support/config_dialog_save.h"
#include "tests/support/drive_test_support.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;

constexpr int runs_per_kind = 300;
constexpr int max_kill_delay_us = 8000;
constexpr int loc = 900;

// What the child tells the parent after each save has returned.
struct Saved {
    std::int32_t file = 0;
    std::int32_t generation = 0;
};

// One kind of file that is saved again and again. Everything in a version
// follows from its generation, so a file cut short, left empty or mixed from
// two versions reads as no generation at all.
class SaveKind {
public:
    virtual ~SaveKind() = default;
    virtual std::vector<std::string> files() const = 0;  // DOS names on drive C:
    // Saves generation `generation` of file `file` (runs in the child).
    virtual void save(Drives& drives, int file, int generation) = 0;
    // The generation a file's bytes are a whole version of.
    virtual std::optional<int> generation_of(int file, const std::string& bytes) const = 0;
};

// Label data files, written in three pieces as a program would stream them.
class DataFiles : public SaveKind {
public:
    std::vector<std::string> files() const override {
        return {"00000017.220", "00000018.220", "00000019.220", "00000020.220"};
    }
    void save(Drives& drives, int file, int generation) override {
        const FileHandle h =
            drives.open_output("C:" + files()[static_cast<std::size_t>(file)], loc);
        drives.write(h, head(file, generation), loc);
        drives.write(h, filler(generation), loc);
        drives.write(h, tail(generation), loc);
        drives.close(h, loc);
    }
    std::optional<int> generation_of(int file, const std::string& bytes) const override {
        const std::size_t comma = bytes.find(',');
        const std::size_t gen_end = bytes.find(',', comma + 1);
        if (comma == std::string::npos || gen_end == std::string::npos) {
            return std::nullopt;
        }
        const std::string number = bytes.substr(comma + 1, gen_end - comma - 1);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
            number.size() > 9) {
            return std::nullopt;
        }
        const int generation = std::stoi(number);
        const std::string whole = head(file, generation) + filler(generation) + tail(generation);
        return bytes == whole ? std::optional<int>(generation) : std::nullopt;
    }

private:
    std::string head(int file, int generation) const {
        return files()[static_cast<std::size_t>(file)].substr(0, 8) + "," +
               std::to_string(generation) + ",MOUNTAIN LAKE,";
    }
    static std::string filler(int generation) {
        return std::string(static_cast<std::size_t>(generation * 131 % 2000), 'X');
    }
    static std::string tail(int generation) {
        return ",,,,,2,GENERATION " + std::to_string(generation) + "\r\n";
    }
};

// CONFIG.DRV, saved by KADRIX's save dialog (answered "y") with a data
// directory that names the generation and a tail whose length follows it.
class ConfigFile : public SaveKind {
public:
    std::vector<std::string> files() const override { return {"CONFIG.DRV"}; }
    void save(Drives& drives, int, int generation) override {
        kadrix::testing::save_config_by_dialog(drives, directory(generation));
    }
    std::optional<int> generation_of(int, const std::string& bytes) const override {
        static const std::regex shape(R"(C,,,G([0-9]{1,9})\\X*\r\n)");
        std::smatch m;
        if (!std::regex_match(bytes, m, shape)) {
            return std::nullopt;
        }
        const int generation = std::stoi(m[1]);
        return bytes == "C,,," + directory(generation) + "\r\n" ? std::optional<int>(generation)
                                                                : std::nullopt;
    }

private:
    static std::string directory(int generation) {
        return "G" + std::to_string(generation) + "\\" +
               std::string(static_cast<std::size_t>(generation * 7 % 40), 'X');
    }
};

// The child: saves every file of the kind, generation after generation,
// reporting each save once it has returned, until it is killed.
[[noreturn]] void save_until_killed(SaveKind& kind, const std::string& folder, int first,
                                    int report) {
    try {
        FolderDrives drives({{'C', folder}}, 'C');
        const int files = static_cast<int>(kind.files().size());
        for (int generation = first;; ++generation) {
            for (int file = 0; file < files; ++file) {
                kind.save(drives, file, generation);
                const Saved saved{file, generation};
                if (::write(report, &saved, sizeof saved) != sizeof saved) {
                    ::_exit(3);
                }
            }
        }
    } catch (...) {
        ::_exit(2);
    }
}

class CrashConsistency : public ::testing::Test {
protected:
    struct Totals {
        int runs = 0;
        int saves = 0;
        int damaged = 0;
        int stray_temporaries = 0;
    };

    // Runs the kind `runs_per_kind` times, each killed at a random moment.
    Totals kill_repeatedly(SaveKind& kind) {
        const std::vector<std::string> names = kind.files();
        std::vector<std::optional<int>> on_disk(names.size());
        int next_generation = 1;
        Totals totals;
        for (int run = 0; run < runs_per_kind; ++run) {
            const int first = next_generation;
            const KilledRun saved = one_killed_run(kind, first);
            totals.saves += saved.saves;
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (!check_file(kind, static_cast<int>(i), names[i], saved.reported[i], first,
                                on_disk[i])) {
                    ++totals.damaged;
                } else if (on_disk[i]) {
                    next_generation = std::max(next_generation, *on_disk[i] + 1);
                }
            }
            EXPECT_EQ(listed(), present(names)) << "run " << run;
            ++totals.runs;
        }
        totals.stray_temporaries = temporaries();
        return totals;
    }

    struct KilledRun {
        std::vector<std::optional<int>> reported;  // the last generation of each file
        int saves = 0;
    };

    // One child, killed at a random moment once it has saved at least once.
    KilledRun one_killed_run(SaveKind& kind, int first) {
        int pipe_ends[2];
        EXPECT_EQ(::pipe(pipe_ends), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe_ends[0]);
            save_until_killed(kind, folder.string(), first, pipe_ends[1]);
        }
        ::close(pipe_ends[1]);
        KilledRun run{std::vector<std::optional<int>>(kind.files().size()), 0};
        Saved saved;
        pollfd p{pipe_ends[0], POLLIN, 0};
        if (::poll(&p, 1, 10000) == 1 &&
            ::read(pipe_ends[0], &saved, sizeof saved) == sizeof saved) {
            run.reported[static_cast<std::size_t>(saved.file)] = saved.generation;
            ++run.saves;
        }
        ::usleep(static_cast<useconds_t>(delay_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child failed: " << status;
        while (::read(pipe_ends[0], &saved, sizeof saved) == sizeof saved) {
            run.reported[static_cast<std::size_t>(saved.file)] = saved.generation;
            ++run.saves;
        }
        ::close(pipe_ends[0]);
        return run;
    }

    // Whether the file holds a version it may hold: the last one saved, or
    // the one whose save was under way (already renamed, not yet reported).
    // `on_disk` is the generation it held before and holds now.
    bool check_file(SaveKind& kind, int file, const std::string& name, std::optional<int> reported,
                    int first, std::optional<int>& on_disk) {
        const fs::path path = folder / name;
        if (!fs::exists(path)) {
            EXPECT_FALSE(on_disk || reported) << name << " is gone";
            return !(on_disk || reported);  // never saved yet: nothing to damage
        }
        const std::string bytes = testing::read_host_file(path);
        const auto generation = kind.generation_of(file, bytes);
        const std::optional<int> old = reported ? reported : on_disk;
        const int under_way = reported ? *reported + 1 : first;
        if (!generation || (generation != old && *generation != under_way)) {
            ADD_FAILURE() << name << " holds " << bytes.size() << " bytes that are no whole version"
                          << " (old " << old.value_or(0) << ", under way " << under_way
                          << "): " << bytes.substr(0, 60);
            return false;
        }
        on_disk = generation;
        return true;
    }

    std::set<std::string> listed() {
        FolderDrives drives({{'C', folder.string()}}, 'C');
        std::set<std::string> names;
        for (const DirEntry& e : drives.list("C:*.*", EntrySizes::skip, loc)) {
            names.insert(e.name);
        }
        return names;
    }
    std::set<std::string> present(const std::vector<std::string>& names) {
        std::set<std::string> out;
        for (const auto& n : names) {
            if (fs::exists(folder / n))
                out.insert(n);
        }
        return out;
    }
    int temporaries() {
        int n = 0;
        for (const auto& e : fs::directory_iterator(folder)) {
            n += e.path().filename().string().starts_with(".kadrix-");
        }
        return n;
    }

    void report(const char* kind, const Totals& t) {
        std::cout << kind << ": " << t.runs << " killed runs, " << t.saves << " saves, "
                  << t.damaged << " damaged files, " << t.stray_temporaries
                  << " hidden temporary files left by kills\n";
        RecordProperty(std::string(kind) + "_saves", t.saves);
        RecordProperty(std::string(kind) + "_damaged", t.damaged);
    }

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "kadrix-crash-XXXXXX").string();
        folder = ::mkdtemp(tmpl.data());
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    std::mt19937 random{9};
    std::uniform_int_distribution<int> delay_us{0, max_kill_delay_us};
};

TEST_F(CrashConsistency, DataFilesAreAlwaysAWholeOldOrNewRecord) {
    DataFiles kind;
    const Totals t = kill_repeatedly(kind);
    report("data files", t);
    EXPECT_EQ(t.damaged, 0);
    EXPECT_GT(t.saves, runs_per_kind);
}

TEST_F(CrashConsistency, ConfigDrvIsAlwaysAWholeOldOrNewLine) {
    ConfigFile kind;
    const Totals t = kill_repeatedly(kind);
    report("CONFIG.DRV", t);
    EXPECT_EQ(t.damaged, 0);
    EXPECT_GT(t.saves, runs_per_kind);
}

// A save killed in a directory that held nothing else leaves only its
// hidden temporary file there: the directory lists as empty, so it can be
// erased. The temporary file of a save still under way keeps it.
TEST_F(CrashConsistency, ADirectoryHoldingOnlyAKilledSaveCanBeErased) {
    fs::create_directory(folder / "NEW");
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        FolderDrives drives({{'C', folder.string()}}, 'C');
        const FileHandle h = drives.open_output("C:\\NEW\\00000017.220", loc);
        drives.write(h, "00000017,HALF A RECORD", loc);
        const char ready = 1;
        (void)!::write(pipe_ends[1], &ready, 1);
        ::pause();
        ::_exit(0);
    }
    char ready = 0;
    ASSERT_EQ(::read(pipe_ends[0], &ready, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    ASSERT_FALSE(fs::is_empty(folder / "NEW")) << "the killed save left nothing to test with";

    FolderDrives drives({{'C', folder.string()}}, 'C');
    EXPECT_TRUE(drives.list("C:\\NEW\\*.*", EntrySizes::skip, loc).empty());
    fs::create_directory(folder / "BUSY");
    const FileHandle open = drives.open_output("C:\\BUSY\\00000018.220", loc);
    EXPECT_EQ(testing::failure_of([&] { drives.remove_directory("C:\\BUSY", loc); }),
              FailureCode::access_error);
    EXPECT_EQ(testing::failure_of([&] { drives.remove_directory("C:\\NEW", loc); }), std::nullopt);
    EXPECT_FALSE(fs::exists(folder / "NEW"));
    drives.write(open, "00000018\r\n", loc);
    drives.close(open, loc);
    EXPECT_EQ(testing::read_host_file(folder / "BUSY" / "00000018.220"), "00000018\r\n");
}

// A directory that lists as empty but holds hidden files that are no
// temporary file of a dead save (a version kept beside a save, a file of
// another system) is not erased: the erase says why as for a directory that
// is not empty, and the hidden files stay as they were.
TEST_F(CrashConsistency, ADirectoryHoldingOtherHiddenFilesIsNotErasedAndSaysWhy) {
    for (const char* hidden :
         {".kadrix-kept-00000017.220-20260105143012-4711-0", ".DS_Store", ".kadrix-1-1.tmp"}) {
        fs::create_directory(folder / "OLD");
        testing::write_host_file(folder / "OLD" / hidden, "00000017,KEPT\r\n");
        // One left by a killed save beside it is removed all the same.
        testing::write_host_file(folder / "OLD" / ".kadrix-999999999-1.tmp", "HALF");
        FolderDrives drives({{'C', folder.string()}}, 'C');
        EXPECT_TRUE(drives.list("C:\\OLD\\*.*", EntrySizes::skip, loc).empty());
        EXPECT_EQ(testing::failure_of([&] { drives.remove_directory("C:\\OLD", loc); }),
                  FailureCode::access_error)
            << hidden;
        EXPECT_EQ(testing::read_host_file(folder / "OLD" / hidden), "00000017,KEPT\r\n");
        fs::remove_all(folder / "OLD");
    }
}

// A save ended by a signal that can be caught leaves no temporary file: the
// terminal's handler removes it (through the hook every program sets) before
// the signal ends the process, and the old file stays whole.
TEST_F(CrashConsistency, ASaveEndedByACatchableSignalLeavesNoTemporaryFile) {
    for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM}) {
        testing::write_host_file(folder / "00000017.220", "00000017,OLD\r\n");
        int pipe_ends[2];
        ASSERT_EQ(::pipe(pipe_ends), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            int events[2];
            (void)!::pipe(events);
            const TerminalSignals signals(events[1]);
            set_fatal_signal_hook(remove_unfinished_temporaries);
            FolderDrives drives({{'C', folder.string()}}, 'C');
            const FileHandle h = drives.open_output("C:00000017.220", loc);
            drives.write(h, "00000017,HALF A RECORD", loc);
            const char ready = 1;
            (void)!::write(pipe_ends[1], &ready, 1);
            ::pause();
            ::_exit(0);
        }
        char ready = 0;
        ASSERT_EQ(::read(pipe_ends[0], &ready, 1), 1);
        ASSERT_EQ(temporaries(), 1) << "the save under way has no temporary file to remove";
        ::kill(child, sig);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << strsignal(sig);
        EXPECT_EQ(temporaries(), 0) << strsignal(sig);
        EXPECT_EQ(testing::read_host_file(folder / "00000017.220"), "00000017,OLD\r\n");
    }
}

}  // namespace
}  // namespace kadrix::platform
