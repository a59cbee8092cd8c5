/*
 * Forwards drive calls to the wrapped drives by two routes. Calls on the state in memory, and
 * close_all(), go straight to m_drives; the others go through shown(), which presents the console
 * and then hands back the same drives. Results and exceptions pass through as they are, and this
 * class keeps no state of its own beyond the two references.
 */
#include "platform/real/private/presenting_drives.h"

namespace kadrix::platform {

// --- the drives' state, in memory: nothing shown -----------------------------

char PresentingDrives::current_drive() const {
    return m_drives.current_drive();
}

std::string PresentingDrives::current_directory(char letter) const {
    return m_drives.current_directory(letter);
}

DriveState PresentingDrives::state() const {
    return m_drives.state();
}

bool PresentingDrives::restore(const DriveState& state) {
    return m_drives.restore(state);
}

void PresentingDrives::close_all() {
    m_drives.close_all();
}

// --- operations on the disk: the screen first --------------------------------

void PresentingDrives::set_current_drive(char letter, int location) {
    // shown() has returned before the drive call begins; if presenting throws, the drive is not
    // touched.
    shown().set_current_drive(letter, location);
}

void PresentingDrives::change_directory(std::string_view path, int location) {
    shown().change_directory(path, location);
}

void PresentingDrives::make_directory(std::string_view path, int location) {
    shown().make_directory(path, location);
}

void PresentingDrives::remove_directory(std::string_view path, int location) {
    shown().remove_directory(path, location);
}

FileHandle PresentingDrives::open_output(std::string_view name, int location) {
    return shown().open_output(name, location);
}

void PresentingDrives::create_empty(std::string_view name, int location) {
    shown().create_empty(name, location);
}

void PresentingDrives::write(FileHandle file, std::string_view bytes, int location) {
    // Presents at each write and not just at the opening, so what was drawn between two writes is
    // visible before the second.
    shown().write(file, bytes, location);
}

FileHandle PresentingDrives::open_input(std::string_view name, int location) {
    return shown().open_input(name, location);
}

std::string PresentingDrives::read_line(FileHandle file, std::size_t max_bytes, int location) {
    return shown().read_line(file, max_bytes, location);
}

void PresentingDrives::close(FileHandle file, int location) {
    // Unlike close_all(), this presents, so the latest drawing is visible while the file closes.
    shown().close(file, location);
}

std::vector<DirEntry> PresentingDrives::list(std::string_view pattern, EntrySizes sizes,
                                             int location) {
    return shown().list(pattern, sizes, location);
}

std::uint64_t PresentingDrives::free_bytes(char letter, int location) {
    return shown().free_bytes(letter, location);
}

}  // namespace kadrix::platform
