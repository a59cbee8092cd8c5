// A folder of label data files on the host, reached as drive C: of the PC's
// drives, so that names, the listing, the reading and the atomic replace of
// each file are those of the label programs.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "labels/common/format_table.h"
#include "platform/failure_words.h"
#include "platform/files/private/folder_drives.h"
#include "platform/files/private/folder_walk.h"
#include "tools/records/saved_records.h"

namespace kadrix::records {

using platform::failure_words;

class RecordsFolder {
public:
    // Nothing is looked at before the first call.
    explicit RecordsFolder(std::filesystem::path folder);

    // What messages call the folder, and its file `name` ("DIR/00000017.350"),
    // control characters shown by name.
    std::string shown() const;
    std::string shown(std::string_view name) const;

    // Whether the folder is there; messages say why not.
    std::optional<std::string> missing() const;

    // One read of the folder (folder_walk.h): its data files of `formats`
    // in the order the drives list them, by accession number, then
    // extension, and every entry whose name reads as a data file of
    // `formats` (in any case, as the drives look names up), whatever it is:
    // also the links and special files that the drives neither list nor
    // follow. Throws platform::Failure when the folder cannot be read.
    platform::FolderWalk walk(std::span<const labels::FormatTable* const> formats) const;

    using EntryKind = platform::FolderWalk::Kind;
    using Entry = platform::FolderWalk::Entry;
    // Whether a file entry's permissions keep its owner from writing it.
    static bool is_read_only(const platform::FolderWalk& walk, const Entry& entry);
    // What a message says of an entry that is no file: "is a symbolic link".
    static std::string_view kind_named(EntryKind kind);
    // What a reader of the data files says of each link and special file
    // named like one, which it leaves out as the drives do, by name:
    // "DIR/00000017.350: skipped: it is a symbolic link".
    std::vector<std::string> skipped(const platform::FolderWalk& walk) const;

    // The hidden names of the versions kept beside their data files, as the
    // folder holds them now.
    std::vector<std::string> kept_versions() const;

    // A data file read as the programs load it, but with the blanks in front
    // of its values kept: the record, or why it is none ("FILE:1:COLUMN:
    // ..."), or neither for the load screen's empty probe file.
    struct Read {
        std::optional<tools::SavedRecord> record;
        std::string problem;
    };
    Read read(std::string_view name);
    // The same of a file of the walk, opened relative to its folder where
    // the walk may open it, else through the drives.
    Read read(const platform::FolderWalk& walk, const platform::FolderWalk::File& file);

    // Whether a save may replace a data file (else it only creates one,
    // failing with 58 should a file of the name be there by then).
    void set_replacing(platform::FolderDrives::Replacing replacing) {
        m_drives.set_replacing(replacing);
    }
    // The version of data file `name` there now (or that there is none) is
    // the one checked: a save over another one keeps that one beside it.
    void remember_version(std::string_view name);
    // For tests: see FolderDrives::set_fault_hook.
    // With a hook every file is read through the drives, which consult it.
    void set_fault_hook(platform::FaultHook* hook) {
        m_drives.set_fault_hook(hook);
        m_hooked = hook != nullptr;
    }

    // Saves the record as the label programs do (atomic replace of its data
    // file), then lets go of the version the drives keep of it. Throws platform::Failure,
    // platform::FolderNotFlushed when the file is in place but its folder could not be flushed.
    void save(const tools::SavedRecord& saved);
    // Opens the output of data file `name` as a save would, and abandons it:
    // whether the folder takes the file, leaving nothing behind. Throws
    // platform::Failure.
    void try_output(std::string_view name);

private:
    // The record of data file `name`'s line, or where the line stops being one.
    Read record_of(std::string_view name, const std::string& line) const;

    std::filesystem::path m_folder;
    platform::FolderDrives m_drives;
    bool m_hooked = false;
};

}  // namespace kadrix::records
