// Atomic replace of output files: a failed write or close, an abandoned
// file, a real read-only folder and a real write limit all leave the old
// file whole and no temporary file behind.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>

#include "platform/files/private/output_file.h"
#include "platform/virtual/virtual_drives.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/facility.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;
using testing::failure_of;
using testing::host_tree;
using testing::read_host_file;
using testing::write_host_file;

constexpr int here = 300;
// 28 bytes with its CR and LF, the size the directory listing below expects.
const std::string old_record = "00000017,OLD,,,,,,,2,SET 1\r\n";

// The test framework builds a new fixture for each test, so each starts with its own drives and
// the old record in place. The helpers look at the host folder directly, past the drive layer
// under test.
class AtomicReplaceTest : public ::testing::Test {
protected:
    void SetUp() override { write_host_file(target(), old_record); }
    fs::path folder() const { return drives.host_folder('C'); }
    fs::path target() const { return folder() / "00000017.350"; }

    // The old file is whole and nothing else is in the folder.
    void expect_old_file_alone() {
        EXPECT_EQ(read_host_file(target()), old_record);
        // Compares the whole folder, so a temporary file left behind fails the test under whatever
        // name it has.
        EXPECT_EQ(host_tree(folder()), std::set<std::string>{"00000017.350"});
    }

    VirtualDrives drives{"C", 'C'};
};

// Output goes to a second file in the same folder, and the close puts it in the place of the old
// one. Until then, reading the target or listing the drive gives the old state, even though both
// writes are done.
TEST_F(AtomicReplaceTest, CloseReplacesTheFileWholeAndOnlyThen) {
    auto file = drives.open_output("C:00000017.350", here);
    drives.write(file, "00000017,NEW,", here);
    drives.write(file, ",,,,,,2,SET 1\r\n", here);
    EXPECT_EQ(read_host_file(target()), old_record);
    EXPECT_EQ(host_tree(folder()).size(), 2u);  // the temporary file, which no listing shows
    EXPECT_EQ(drives.list("*.*", EntrySizes::read, here),
              (std::vector<DirEntry>{{"00000017.350", false, 28}}));
    drives.close(file, here);
    EXPECT_EQ(read_host_file(target()), "00000017,NEW,,,,,,,2,SET 1\r\n");
    EXPECT_EQ(host_tree(folder()), std::set<std::string>{"00000017.350"});
}

// Each round arms one fault at the nth write or at the close, then saves a record in two writes.
// For write 2 the first write passes, the second throws, the handler closes the file and the same
// failure is passed on. The rounds reuse one name, so a failed save must also let go of the file
// or the next open would be refused.
TEST_F(AtomicReplaceTest, InjectedFailureKeepsTheOldFile) {
    struct Case {
        DriveStep step;
        int nth;
        FailureCode code;
    };
    const Case cases[] = {
        {DriveStep::write, 1, FailureCode::disk_full},
        {DriveStep::write, 2, FailureCode::io_error},
        {DriveStep::write, 2, FailureCode::not_ready},
        {DriveStep::close_output, 1, FailureCode::io_error},
        {DriveStep::close_output, 1, FailureCode::disk_full},
    };
    for (const auto& c : cases) {
        drives.fail_at(c.step, c.nth, c.code);
        auto saved = failure_of([&] {
            auto file = drives.open_output("C:00000017.350", here);
            try {
                drives.write(file, "00000017,NEW,", here);
                drives.write(file, ",,,,,,2,SET 1\r\n", here);
            } catch (const Failure&) {
                // If this close threw, its failure would replace the one being handled and the
                // caller would see the wrong code.
                drives.close(file, here);  // as the save error trap does: no second failure
                throw;
            }
            // Outside the try block, so a failure of the close itself is not followed by a second
            // close.
            drives.close(file, here);
        });
        EXPECT_EQ(saved, c.code) << number(c.code);
        expect_old_file_alone();
    }
}

TEST_F(AtomicReplaceTest, FailedFileStaysFailedUntilClosed) {
    drives.fail_next(DriveStep::write, FailureCode::disk_full);
    auto file = drives.open_output("C:NEW.350", here);
    EXPECT_EQ(failure_of([&] { drives.write(file, "A", here); }), FailureCode::disk_full);
    expect_old_file_alone();  // the failure itself removed the temporary file
    // The fault was armed once, yet the second write reports it again. Otherwise a caller that
    // missed the first failure could add B to a file that has lost A.
    EXPECT_EQ(failure_of([&] { drives.write(file, "B", here); }), FailureCode::disk_full);
    // Must not throw: the failure has been reported, and the close only gives up the handle.
    drives.close(file, here);
    EXPECT_FALSE(fs::exists(folder() / "NEW.350"));
    expect_old_file_alone();
}

// Covers a target with an old file and one without. In both cases the partial data must go, and
// NEW.350 must not come into being.
TEST_F(AtomicReplaceTest, AbandonedFilesKeepTheOldOnes) {
    auto file = drives.open_output("C:00000017.350", here);
    drives.write(file, "PARTIAL", here);
    auto other = drives.open_output("C:NEW.350", here);
    drives.write(other, "PARTIAL", here);
    drives.close_all();
    expect_old_file_alone();

    {
        // A second drive object on the same folder, so that leaving the block runs its destructor
        // with the output still open.
        FolderDrives scoped({{'C', folder().string()}});
        auto f = scoped.open_output("C:00000017.350", here);
        scoped.write(f, "PARTIAL", here);
    }  // the program ends with the file still open
    expect_old_file_alone();
}

TEST_F(AtomicReplaceTest, ReplacedFileKeepsItsPermissions) {
    // The replacement is a new file and would get its bits from the process defaults, so those of
    // the old file have to be carried over. Group read without read for others differs from the
    // common default of 644.
    fs::permissions(target(),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    auto file = drives.open_output("C:00000017.350", here);
    drives.write(file, "NEW\r\n", here);
    drives.close(file, here);
    EXPECT_EQ(fs::status(target()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Replacing a file by rename needs write permission on the folder, not on the file, so the host
// would allow it. The refusal has to come from a check of the file at the open, before any data is
// written.
TEST_F(AtomicReplaceTest, ReadOnlyFileIsNotReplaced) {
    fs::permissions(target(), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(failure_of([&] { drives.open_output("C:00000017.350", here); }),
              FailureCode::access_error);
    fs::permissions(target(), fs::perms::owner_all);
    expect_old_file_alone();
}

// A probe empties the file in place, keeping its permission bits and leaving
// no temporary name; where an output could not be made, neither is the probe,
// and the old file stays as it was.
TEST_F(AtomicReplaceTest, ProbeEmptiesInPlaceOrFailsAsAnOutputWould) {
    fs::permissions(target(),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    drives.create_empty("C:00000017.350", here);
    EXPECT_EQ(read_host_file(target()), "");
    EXPECT_EQ(fs::status(target()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    drives.create_empty("C:INTAL", here);
    EXPECT_EQ(host_tree(folder()), (std::set<std::string>{"00000017.350", "INTAL"}));

    // The probe above emptied the file; the failure cases need content whose loss would show.
    write_host_file(target(), old_record);
    struct Case {
        const char* why;
        std::function<void()> arrange;
        FailureCode code;
    };
    FileHandle open_file{};
    // Each entry prepares one obstacle just before its probe. In the last one the open succeeds
    // and only the close fails, and the old record must still be there, so the probe may not empty
    // the file before that point.
    const Case cases[] = {
        {"read-only", [&] { fs::permissions(target(), fs::perms::owner_read); },
         FailureCode::access_error},
        {"open already", [&] { open_file = drives.open_input("C:00000017.350", here); },
         FailureCode::file_already_open},
        {"fault at the open",
         [&] { drives.fail_next(DriveStep::open_output, FailureCode::not_ready); },
         FailureCode::not_ready},
        {"fault at the close",
         [&] { drives.fail_next(DriveStep::close_output, FailureCode::io_error); },
         FailureCode::io_error},
    };
    for (const auto& c : cases) {
        c.arrange();
        EXPECT_EQ(failure_of([&] { drives.create_empty("C:00000017.350", here); }), c.code)
            << c.why;
        // Runs in each round, though only one opens a file. Closing a handle that was never
        // opened, or is closed already, must therefore do nothing.
        drives.close(open_file, here);
        // Undoes the read-only round so that the next obstacle is the only one in force.
        fs::permissions(target(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(read_host_file(target()), old_record) << c.why;
    }
    // A folder of that name cannot be opened as a file, and the probe reports this as an access
    // error.
    fs::create_directory(folder() / "SUB");
    EXPECT_EQ(failure_of([&] { drives.create_empty("C:SUB", here); }), FailureCode::access_error);
}

// Takes away, for this thread, the capabilities that let root write into a
// folder without permission, so a read-only folder is read-only for root too.
class WithoutPermissionOverride {
public:
    // Leaves m_active false if the capabilities cannot be read or changed, and the test must then
    // not count on the permissions. Without root there is nothing to take away and nothing to
    // restore.
    WithoutPermissionOverride() {
        if (geteuid() != 0) {
            m_active = true;  // permissions hold already
            return;
        }
        if (syscall(SYS_capget, &m_header, m_saved) != 0) {
            return;
        }
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // Clears only the effective bits. The permitted set stays, which is what allows the
        // destructor to raise them again. The three capability numbers are below 32, so they are
        // all in the first element.
        reduced[0].effective &=
            ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH) | (1U << CAP_FOWNER));
        m_active = syscall(SYS_capset, &m_header, reduced) == 0;
        m_restore = m_active;
    }
    ~WithoutPermissionOverride() {
        if (m_restore) {
            syscall(SYS_capset, &m_header, m_saved);
        }
    }
    bool active() const { return m_active; }

private:
    // Process id 0 means the calling thread, so the drive calls must run on the thread that made
    // the guard.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the interface splits its 64 bits over two elements of 32, so the call fills
    // both.
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
    // Kept apart from m_active, which is also true when nothing was changed.
    bool m_restore = false;
};

TEST_F(AtomicReplaceTest, RealFolderPermissionsAreHonoured) {
    fs::create_directory(folder() / "LOCKED");
    fs::permissions(folder() / "LOCKED", fs::perms::none);
    fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
    // Results are collected under the guard and compared after the permissions are back, so the
    // checks and the cleanup run on an ordinary folder.
    std::optional<FailureCode> create, make, enter, probe_there, probe_new;
    write_host_file(folder() / "INTAL", "");
    {
        WithoutPermissionOverride guard;
        if (!guard.active()) {
            // Permissions are put back before the macro because it may end the test here, and a
            // locked folder would hinder the removal of the scratch tree.
            fs::permissions(folder(), fs::perms::owner_all);
            fs::permissions(folder() / "LOCKED", fs::perms::owner_all);
            KADRIX_NEED_FACILITY("capabilities", false,
                                 "running as root and cannot drop CAP_DAC_OVERRIDE");
        }
        create = failure_of([&] { drives.open_output("C:00000017.350", here); });
        make = failure_of([&] { drives.make_directory("C:\\SLIDES", here); });
        enter = failure_of([&] { drives.change_directory("C:\\LOCKED", here); });
        // A probe proves a new file can be made, also where its file is there.
        probe_there = failure_of([&] { drives.create_empty("C:INTAL", here); });
        probe_new = failure_of([&] { drives.create_empty("C:INTAL.350", here); });
    }
    fs::permissions(folder(), fs::perms::owner_all);
    fs::permissions(folder() / "LOCKED", fs::perms::owner_all);
    fs::remove(folder() / "LOCKED");
    // The old file is itself writable; what fails is making a new file beside it, so the code
    // names the folder's protection.
    EXPECT_EQ(create, FailureCode::write_protected);
    EXPECT_EQ(make, FailureCode::write_protected);
    EXPECT_EQ(enter, FailureCode::access_error);  // a folder we may not read is no write protection
    EXPECT_EQ(probe_there, FailureCode::write_protected);
    EXPECT_EQ(probe_new, FailureCode::write_protected);
    fs::remove(folder() / "INTAL");
    expect_old_file_alone();
}

// In this mode a name must be free twice: when the output is opened and when the close puts the
// file in place.
TEST_F(AtomicReplaceTest, CreateOnlyOutputsReplaceNothing) {
    drives.set_replacing(FolderDrives::Replacing::refused);
    // A file there at the open.
    EXPECT_EQ(failure_of([&] { drives.open_output("C:00000017.350", here); }),
              FailureCode::already_exists);
    expect_old_file_alone();
    // A file that appears while the new one is written stays, and the new
    // one is dropped.
    auto file = drives.open_output("C:00000018.350", here);
    drives.write(file, "00000018,NEW\r\n", here);
    // Stands for another program. The open found the name free, so only the close can notice this
    // file, and it must fail without touching it.
    write_host_file(folder() / "00000018.350", "theirs");
    EXPECT_EQ(failure_of([&] { drives.close(file, here); }), FailureCode::already_exists);
    EXPECT_EQ(read_host_file(folder() / "00000018.350"), "theirs");
    fs::remove(folder() / "00000018.350");
    // Where no file comes, the output is made as always.
    file = drives.open_output("C:00000019.350", here);
    drives.write(file, "00000019,NEW\r\n", here);
    drives.close(file, here);
    EXPECT_EQ(read_host_file(folder() / "00000019.350"), "00000019,NEW\r\n");
    fs::remove(folder() / "00000019.350");
    expect_old_file_alone();
}

// Notes the state of two names, then changes both behind the drives' back. The outputs still
// replace the files, but the content overwritten was never seen by the check, so it has to be kept
// under another name. A file that was absent when looked at counts the same way.
TEST_F(AtomicReplaceTest, AVersionNotSeenByTheCheckIsKept) {
    drives.remember_version("C:00000017.350", here);
    drives.remember_version("C:00000018.350", here);  // none there when looked at
    write_host_file(target(), "00000017,SAVED MEANWHILE\r\n");
    write_host_file(folder() / "00000018.350", "00000018,MADE MEANWHILE\r\n");
    for (const char* name : {"C:00000017.350", "C:00000018.350"}) {
        auto file = drives.open_output(name, here);
        drives.write(file, "NEW\r\n", here);
        drives.close(file, here);
    }
    // Counts by name pattern: one kept version is expected for each of the two outputs.
    int kept = 0;
    for (const auto& name : host_tree(folder())) {
        kept += is_kept_version(name) ? 1 : 0;
    }
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(read_host_file(target()), "NEW\r\n");
}

// Limits the size of files this process may write, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Exceeding the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write return an error instead, so this comes before the limit is set.
        m_old_signal = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Lowers only the soft limit, because an ordinary process may raise that again but not the
        // hard one.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes first, so the signal has its old effect again only when writes are no
        // longer restricted.
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_old_signal);
    }

private:
    rlimit m_old{};
    sighandler_t m_old_signal = SIG_DFL;
};

TEST_F(AtomicReplaceTest, RealWriteFailureKeepsTheOldFile) {
    auto file = drives.open_output("C:00000017.350", here);
    std::optional<FailureCode> code;
    {
        // Keep only the write in this block: the limit covers the whole process, including a test
        // log sent to a file.
        FileSizeLimit limit(16);
        // 1000 bytes against a limit of 16. The failure has to come from the write itself, so the
        // data must reach the host file at once; held in a buffer, it would go out at the close,
        // when the limit is gone.
        code = failure_of([&] { drives.write(file, std::string(1000, 'X'), here); });
    }
    drives.close(file, here);
    EXPECT_EQ(code, FailureCode::disk_full);
    expect_old_file_alone();
}

}  // namespace
}  // namespace kadrix::platform
