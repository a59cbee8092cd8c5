// Label data files on the host disk, read as the label programs load them,
// for the command-line renderer.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "labels/common/format_table.h"
#include "labels/common/label_record.h"
#include "platform/files/short_names.h"
#include "platform/private/unique_fd.h"

namespace kadrix::tools {

struct SavedRecord {
    const labels::FormatTable* table = nullptr;  // the program the extension names
    labels::LabelRecord record;
    labels::LabelSettings settings;
    std::string accessionSuffix;
};

// Whether a symbolic link named as the file is followed: yes for a file the
// user named, no for one found in a data folder, which the drives never
// follow out of the folder.
enum class LinkUse { followed, refused };

// The record of a data file, its program told by the extension (.350 and
// those of the other format tables, any case); or what is wrong with the
// file, in words. Anything but
// a regular file is refused without being opened for long (a FIFO does not
// block), and no more than a record line is read.
std::variant<SavedRecord, std::string> read_saved_record(const std::filesystem::path& file,
                                                         LinkUse links = LinkUse::followed);

// The label data files of a folder whose names match a DOS pattern ("*.350",
// "0000*.*"), sorted by name. Names DOS would not take, other extensions and
// empty files (the load screen's probe file INTAL) are left out; symbolic
// links, directories and special files of a matching name are left out too,
// each told to `skipped` with why ("is a symbolic link"). Or what is wrong,
// in words. The folder stays open, each file to be read relative to it, and
// the names are held once, 14 bytes each: a folder may hold many thousands.
struct FolderFiles {
    std::filesystem::path folder;  // as named, for messages
    platform::UniqueFd descriptor;
    platform::ShortNames names;  // the host names
    // What messages call file i: the folder's name and its own.
    std::string path(std::size_t i) const;
};
using SkippedFile = std::function<void(const std::filesystem::path&, std::string_view why)>;
std::variant<FolderFiles, std::string> matching_data_files(const std::filesystem::path& folder,
                                                           const std::string& pattern,
                                                           const SkippedFile& skipped);
// The record of file i of `files`, as read_saved_record reads a file whose
// links are refused, opened relative to the folder.
std::variant<SavedRecord, std::string> read_saved_record(const FolderFiles& files, std::size_t i);

}  // namespace kadrix::tools
