// Drives backed by host folders: each letter maps to a folder, which is that
// drive's root. The real backend and the virtual one both use it.
#pragma once

#include "platform/private/host_side.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/dos_path.h"
#include "platform/files/drives.h"
#include "platform/files/private/fault_hook.h"
#include "platform/files/private/host_folder.h"

namespace kadrix::platform {

// Nothing outside a drive's folder is ever created, opened, removed or
// listed: a path is resolved to DOS names first (which cannot climb above
// the root), then walked one folder at a time by descriptor. Symbolic links
// inside a drive are refused (75) wherever they are met, and not listed;
// special files (FIFOs, devices, sockets) likewise. Lookup is
// case-insensitive: the exact upper-case host name first, then a scan of the
// folder; new entries are created in upper case; a file replaced keeps its
// host name. Host names are UTF-8 of the CP437 DOS names.
class FolderDrives : public Drives {
public:
    // `folders`: drive letter (either case) to host folder; a folder that is
    // missing now or later makes its drive not ready, not the constructor
    // fail. `current` is the current drive; every drive starts at its root.
    explicit FolderDrives(const std::map<char, std::string>& folders, char current = 'C');
    FolderDrives(const FolderDrives&) = delete;
    FolderDrives& operator=(const FolderDrives&) = delete;
    // Abandons output files still open, as close_all() does.
    ~FolderDrives() override;

    // Consulted before each step touches the host; nullptr for none.
    void set_fault_hook(FaultHook* hook) { m_hook = hook; }
    // Whether an output may replace a file: `refused` makes every output
    // create-only, failing with 58 (already exists) at open or, should a file
    // of its name appear while it is written, at the commit; nothing is
    // replaced. For a tool that must not overwrite what it did not check.
    enum class Replacing { allowed, refused };
    void set_replacing(Replacing replacing) { m_replacing = replacing; }
    // Takes the version of file `name` now there (or that there is none) as
    // the one this program has seen, as a load does: a save over a version
    // that differs from it, or over a file that appeared where none was,
    // keeps that version beside it. Throws host errors.
    void remember_version(std::string_view name, int location);
    // Lets go of the version of file `name` kept since it was last read or
    // written: for a tool that writes each of many files once and would
    // otherwise keep one version for each.
    void forget_version(std::string_view name, int location);
    // The host folder of a letter (either case), "" if it has none.
    std::string host_folder(char letter) const;

    char current_drive() const override { return m_current; }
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
    struct OpenFile;
    struct OutputTarget {
        std::string host_name;
        std::optional<unsigned> mode;
    };
    struct FileTarget;

    // Resolves a file name for opening: checks the drive, the injected fault
    // of `step` and that the file is not open already, and finds its folder
    // and its host entry, if any.
    FileTarget file_target(std::string_view name, DriveStep step, int location);
    // The checks every output makes before it creates or replaces a file.
    static OutputTarget output_target(const FileTarget& target, int location);

    DosPath resolve(std::string_view text, PathUse use, int location) const;
    const std::string& folder(char letter, int location) const;
    void check_fault(DriveStep step, char letter, int location);
    std::optional<FailureCode> fault(DriveStep step, char letter);
    OpenFile& open_file(FileHandle file, int location);
    bool is_open(const std::string& key) const;
    FileHandle add(std::unique_ptr<OpenFile> file);

    std::map<char, std::string> m_folders;
    CurrentDirectories m_directories;
    char m_current = 'C';
    std::map<int, std::unique_ptr<OpenFile>> m_files;
    int m_next_handle = 1;
    FaultHook* m_hook = nullptr;
    // The version of each file (by its DOS path) this program last read or
    // wrote, so that a save can tell whether another workstation saved the
    // file since (see OutputFile::commit); nothing where it found no file.
    std::map<std::string, std::optional<HostFileIdentity>> m_seen;
    Replacing m_replacing = Replacing::allowed;
};

}  // namespace kadrix::platform
