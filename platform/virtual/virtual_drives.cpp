// Temporary drive folders and injected drive faults.
#include "platform/virtual/virtual_drives.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/files/dos_name.h"

namespace kadrix::platform {

namespace {

bool changes_drive(DriveStep step) {
    switch (step) {
        case DriveStep::open_output:
        case DriveStep::write:
        case DriveStep::close_output:
        case DriveStep::make_directory:
        case DriveStep::remove_directory:
            return true;
        default:
            return false;
    }
}

std::string make_base_folder() {
    auto pattern = (std::filesystem::temp_directory_path() / "kadrix-drives-XXXXXX").string();
    // mkdtemp() replaces the X's in place, so afterwards `pattern` holds the real folder name.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder for the virtual drives");
    }
    return pattern;
}

}  // namespace

namespace detail {

TemporaryDriveFolders::TemporaryDriveFolders(std::string_view letters) : base(make_base_folder()) {
    for (char letter : letters) {
        const char drive = dos_upper(letter);
        auto folder = std::filesystem::path(base) / std::string(1, drive);
        // A letter given twice is harmless: creating a folder that already exists is no error.
        std::filesystem::create_directory(folder);
        folders[drive] = folder.string();
    }
}

TemporaryDriveFolders::~TemporaryDriveFolders() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(base, ignored);
}

}  // namespace detail

// The folders base comes first in the class, so the map is filled before FolderDrives receives it,
// and the folders are deleted only after FolderDrives is gone.
VirtualDrives::VirtualDrives(std::string_view letters, char current)
    : TemporaryDriveFolders(letters), FolderDrives(folders, current) {
    set_fault_hook(&m_faults);
}

VirtualDrives::~VirtualDrives() {
    // m_faults is destroyed before the FolderDrives base, which must not keep a pointer to it.
    set_fault_hook(nullptr);
}

void VirtualDrives::set_not_ready(char letter, bool not_ready) {
    if (not_ready) {
        m_faults.not_ready.insert(dos_upper(letter));
    } else {
        m_faults.not_ready.erase(dos_upper(letter));
    }
}

void VirtualDrives::set_write_protected(char letter, bool write_protected) {
    if (write_protected) {
        m_faults.write_protected.insert(dos_upper(letter));
    } else {
        m_faults.write_protected.erase(dos_upper(letter));
    }
}

void VirtualDrives::fail_at(DriveStep step, int nth, FailureCode code) {
    // A count below 1 is raised to 1, since fault() decrements before comparing with 0 and would
    // step past it.
    m_faults.pending.push_back({step, nth < 1 ? 1 : nth, code});
}

void VirtualDrives::clear_faults() {
    m_faults.not_ready.clear();
    m_faults.write_protected.clear();
    m_faults.pending.clear();
}

// Counts down the pending faults first, even when a drive state decides the result. A fault due on
// this step is therefore used up although not_ready or write_protected hides its code; not_ready
// wins over both others.
std::optional<FailureCode> VirtualDrives::Faults::fault(DriveStep step, char drive) {
    std::optional<FailureCode> code;
    for (auto it = pending.begin(); it != pending.end();) {
        // Only steps of the same kind count: remaining 3 goes to 2, 1, then 0 on the third. If
        // several fall due together, all are erased and the earliest injected gives the code.
        if (it->step == step && --it->remaining == 0) {
            if (!code) {
                code = it->code;
            }
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    if (not_ready.count(drive) != 0) {
        return FailureCode::not_ready;
    }
    if (write_protected.count(drive) != 0 && changes_drive(step)) {
        return FailureCode::write_protected;
    }
    return code;
}

}  // namespace kadrix::platform
