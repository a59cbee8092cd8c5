// Label data files on the host disk, read as the label programs load them,
// for the command-line renderer.
#pragma once

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "labels/common/format_table.h"
#include "labels/common/label_record.h"

namespace kadrix::tools {

struct SavedRecord {
    const labels::FormatTable* table = nullptr;  // the program the extension names
    labels::LabelRecord record;
    labels::LabelSettings settings;
    std::string accessionSuffix;
};

// The record of a data file, its program told by the extension (.350, .220
// or .100, any case); or what is wrong with the file, in words.
std::variant<SavedRecord, std::string> read_saved_record(const std::filesystem::path& file);

// The label data files of a folder whose names match a DOS pattern ("*.350",
// "0000*.*"), sorted by name. Names DOS would not take, other extensions and
// empty files (the load screen's probe file INTAL) are left out. Or what is
// wrong, in words. Plain strings: a folder may hold many thousands.
std::variant<std::vector<std::string>, std::string> matching_data_files(
    const std::filesystem::path& folder, const std::string& pattern);

}  // namespace kadrix::tools
