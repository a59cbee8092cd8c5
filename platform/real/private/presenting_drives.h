// The real PC's drives as the programs get it: the screen is shown before
// every operation that goes to the disk, so what a program drew for it (the
// saving notice, a listing's heading) is on the terminal while a slow or
// remote folder answers.
#pragma once

#include "platform/private/host_side.h"

#include "platform/console.h"
#include "platform/files/drives.h"

namespace kadrix::platform {

// Presents the console, then passes the call on to `drives` unchanged: the
// same results, the same failures. Calls that only read the drives' state
// (current drive and directories, state(), restore()) show nothing, and
// neither does close_all(): it is the error path's clean-up, which the
// programs call halfway through drawing a notice, and the wait that follows
// the notice shows it whole. Presenting writes only changed cells, so a run
// of drive calls with no drawing between them costs one branch each.
class PresentingDrives : public Drives {
public:
    PresentingDrives(Drives& drives, Console& console) : m_drives(drives), m_console(console) {}

    char current_drive() const override;
    void set_current_drive(char letter, int location) override;
    std::string current_directory(char letter) const override;
    void change_directory(std::string_view path, int location) override;
    void make_directory(std::string_view path, int location) override;
    void remove_directory(std::string_view path, int location) override;
    FileHandle open_output(std::string_view name, int location) override;
    void create_empty(std::string_view name, int location) override;
    void write(FileHandle file, std::string_view bytes, int location) override;
    FileHandle open_input(std::string_view name, int location) override;
    std::string read_line(FileHandle file, std::size_t max_bytes, int location) override;
    void close(FileHandle file, int location) override;
    void close_all() override;
    std::vector<DirEntry> list(std::string_view pattern, EntrySizes sizes, int location) override;
    std::uint64_t free_bytes(char letter, int location) override;
    DriveState state() const override;
    bool restore(const DriveState& state) override;

private:
    // The drives, after the screen is shown.
    Drives& shown() {
        m_console.present();
        return m_drives;
    }

    Drives& m_drives;
    Console& m_console;
};

}  // namespace kadrix::platform
