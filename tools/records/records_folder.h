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
#include "tools/printing/saved_records.h"

namespace kadrix::records {

using platform::failure_words;

class RecordsFolder {
public:
    // Nothing is looked at before the first call.
    explicit RecordsFolder(std::filesystem::path folder);

    // What messages call the file `name` of the folder: "DIR/00000017.350".
    std::string shown(std::string_view name) const;

    // Whether the folder is there; messages say why not.
    std::optional<std::string> missing() const;

    // The names of the data files of `formats` ("00000017.350"), by accession
    // number, then extension; directories are left out. Throws
    // platform::Failure when the folder cannot be listed.
    std::vector<std::string> data_files(std::span<const labels::FormatTable* const> formats);

    // A data file read as the programs load it, but with the blanks in front
    // of its values kept: the record, or why it is none ("FILE:1:COLUMN:
    // ..."), or neither for the load screen's empty probe file.
    struct Read {
        std::optional<tools::SavedRecord> record;
        std::string problem;
    };
    Read read(std::string_view name);

    // Saves the record as the label programs do (atomic replace of its data
    // file). Throws platform::Failure.
    void save(const tools::SavedRecord& saved);

private:
    std::filesystem::path m_folder;
    platform::FolderDrives m_drives;
};

}  // namespace kadrix::records
