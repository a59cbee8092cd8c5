// Drives in fresh temporary folders, one per letter, removed with the object,
// with faults that a test injects: a drive not ready or write-protected, or
// a chosen failure at the Nth step of a kind (disk full at the 3rd write).
#pragma once

#include "platform/private/host_side.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/private/folder_drives.h"

namespace kadrix::platform {

namespace detail {
// The folders, made before the drives that use them and removed after.
struct TemporaryDriveFolders {
    explicit TemporaryDriveFolders(std::string_view letters);
    ~TemporaryDriveFolders();
    TemporaryDriveFolders(const TemporaryDriveFolders&) = delete;
    TemporaryDriveFolders& operator=(const TemporaryDriveFolders&) = delete;

    std::string base;
    std::map<char, std::string> folders;
};
}  // namespace detail

// The same FolderDrives as the real backend, so names, listings and atomic
// replace behave exactly as on the real PC. An injected fault fails the
// step through the same path as a host error: an output file that fails at
// a write or at its close is abandoned and its old file kept. A letter not
// given to the constructor is a drive without a folder (not ready).
class VirtualDrives : private detail::TemporaryDriveFolders, public FolderDrives {
public:
    // `letters`: the drives to make, e.g. "ABC"; `current`: the current drive.
    explicit VirtualDrives(std::string_view letters = "C", char current = 'C');
    ~VirtualDrives() override;

    // Every step on the drive fails with 71 while set.
    void set_not_ready(char letter, bool not_ready = true);
    // Every step that would change the drive (open for output, write, close
    // of an output file, make and remove directory) fails with 70 while set.
    void set_write_protected(char letter, bool write_protected = true);
    // The nth step of this kind from now (1 = the next), on any drive, fails
    // with `code`. Several can be pending.
    void fail_at(DriveStep step, int nth, FailureCode code);
    void fail_next(DriveStep step, FailureCode code) { fail_at(step, 1, code); }
    void clear_faults();

private:
    class Faults : public FaultHook {
    public:
        std::optional<FailureCode> fault(DriveStep step, char drive) override;

        std::set<char> not_ready;
        std::set<char> write_protected;
        struct Pending {
            DriveStep step;
            int remaining;
            FailureCode code;
        };
        std::vector<Pending> pending;
    };

    Faults m_faults;
};

}  // namespace kadrix::platform
