// The virtual drives' injected faults and their temporary folders.
#include <gtest/gtest.h>

#include <functional>

#include "platform/virtual/virtual_drives.h"
#include "tests/support/drive_test_support.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;
using testing::failure_of;

// Passed as the last argument of the drive calls; no test here looks at the number.
constexpr int here = 400;

// A drive call with the outcome to expect of it under write protection: write_protected if
// `changes_drive` is set, otherwise success. `run` is called three times for each step, so it has
// to work again once the folder is reset.
struct Step {
    const char* what;
    bool changes_drive;
    std::function<void(Drives&)> run;
};

// One of each step on drive B, each of which succeeds on a healthy drive.
const Step steps[] = {
    {"open_output", true, [](Drives& d) { d.close(d.open_output("B:NEW.TXT", here), here); }},
    {"write", true,
     [](Drives& d) {
         auto f = d.open_output("B:W.TXT", here);
         d.write(f, "X", here);
         d.close_all();
     }},
    {"make_directory", true, [](Drives& d) { d.make_directory("B:\\DIR", here); }},
    {"remove_directory", true, [](Drives& d) { d.remove_directory("B:\\GONE", here); }},
    {"open_input", false, [](Drives& d) { d.close(d.open_input("B:OLD.TXT", here), here); }},
    {"read_line", false,
     [](Drives& d) {
         auto f = d.open_input("B:OLD.TXT", here);
         d.read_line(f, 80, here);
         d.close(f, here);
     }},
    {"list", false, [](Drives& d) { d.list("B:*.*", EntrySizes::skip, here); }},
    {"change_directory", false, [](Drives& d) { d.change_directory("B:\\", here); }},
    {"free_bytes", false, [](Drives& d) { d.free_bytes('B', here); }},
};

class VirtualDrivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Written straight to the host folder, past the virtual drive, so it counts as no step.
        testing::write_host_file(fs::path(drives.host_folder('B')) / "OLD.TXT", "OLD\r\n");
    }
    // Makes the folder fit for the next run: make_directory needs DIR to be absent,
    // remove_directory needs GONE to be there. Neither call minds if there is nothing to do, so it
    // does not matter whether the step before succeeded.
    void reset_folder() {
        fs::remove_all(fs::path(drives.host_folder('B')) / "DIR");
        fs::create_directory(fs::path(drives.host_folder('B')) / "GONE");
    }

    VirtualDrives drives{"BC", 'C'};
};

TEST_F(VirtualDrivesTest, NotReadyAndWriteProtectedDrivesFailTheirSteps) {
    for (const auto& step : steps) {
        reset_folder();
        // The lower-case letter must reach the same drive as the 'B' that lifts the fault below.
        drives.set_not_ready('b');
        EXPECT_EQ(failure_of([&] { step.run(drives); }), FailureCode::not_ready) << step.what;
        // This fault has to go before the next one is set, or the reading steps would still fail
        // as not ready where they should succeed.
        drives.set_not_ready('B', false);
        drives.set_write_protected('B');
        auto protected_code = failure_of([&] { step.run(drives); });
        if (step.changes_drive) {
            EXPECT_EQ(protected_code, FailureCode::write_protected) << step.what;
        } else {
            EXPECT_EQ(protected_code, std::nullopt) << step.what;
        }
        drives.clear_faults();
        // The healthy run needs the same start as the others, whatever the protected run did.
        reset_folder();
        EXPECT_EQ(failure_of([&] { step.run(drives); }), std::nullopt) << step.what;
    }
    // After all the steps and faults the file they read is still as SetUp wrote it.
    EXPECT_EQ(testing::read_host_file(fs::path(drives.host_folder('B')) / "OLD.TXT"), "OLD\r\n");
}

TEST_F(VirtualDrivesTest, FailsTheNthStepOfAKindOnce) {
    // Writes "1" and "2" pass, the third fails; opening the file does not count as a write.
    drives.fail_at(DriveStep::write, 3, FailureCode::disk_full);
    auto file = drives.open_output("B:DATA.TXT", here);
    drives.write(file, "1", here);
    drives.write(file, "2", here);
    EXPECT_EQ(failure_of([&] { drives.write(file, "3", here); }), FailureCode::disk_full);
    drives.close(file, here);

    // Two faults wait at once, each for its own kind of step: the list fault is used up by the
    // first list, and the other stays until change_directory.
    drives.fail_next(DriveStep::list, FailureCode::media_error);
    drives.fail_next(DriveStep::change_directory, FailureCode::path_not_found);
    EXPECT_EQ(failure_of([&] { drives.list("B:*.*", EntrySizes::skip, here); }),
              FailureCode::media_error);
    EXPECT_EQ(failure_of([&] { drives.list("B:*.*", EntrySizes::skip, here); }), std::nullopt);
    EXPECT_EQ(failure_of([&] { drives.change_directory("B:\\", here); }),
              FailureCode::path_not_found);
    // The file was closed without an error, yet after its failed write nothing of it is left in
    // the folder, not even "1" and "2".
    EXPECT_FALSE(fs::exists(fs::path(drives.host_folder('B')) / "DATA.TXT"));
}

TEST(VirtualDrives, FoldersGoWithTheObjectAndOtherLettersAreNotReady) {
    // Declared outside the block so that the path can still be checked once the drives are gone.
    fs::path folder;
    {
        VirtualDrives drives("A");
        folder = drives.host_folder('A');
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_EQ(failure_of([&] { drives.list("C:*.*", EntrySizes::skip, here); }),
                  FailureCode::not_ready);
        // Left open on purpose: the folder must go even when a file in it was never closed.
        auto file = drives.open_output("A:OPEN.TXT", here);
        drives.write(file, "left open", here);
    }
    EXPECT_FALSE(fs::exists(folder));
    // The folder above the drive's own goes too.
    EXPECT_FALSE(fs::exists(folder.parent_path()));
}

}  // namespace
}  // namespace kadrix::platform
