/*
 * Tells label data files by their extension, lists those of a folder and reads one of them into a
 * SavedRecord. The listing and the reading share one lookup in the format tables, so a listed file
 * has a format when it is read. The format found there decides how the record line is cut into
 * values. What is wrong with a file, a folder or a pattern comes back as words in the variant.
 */
#include "tools/printing/saved_records.h"

#include <algorithm>
#include <fstream>

#include "labels/common/record_line.h"
#include "labels/formats/formats.h"
#include "platform/failure.h"
#include "platform/files/dos_name.h"
#include "platform/files/dos_pattern.h"

namespace kadrix::tools {

namespace fs = std::filesystem;

namespace {

// The table pointer is not owned by the caller and ends up in SavedRecord. A name without an
// extension gives an empty string, which matches no table because the compared text begins with a
// dot.
const labels::FormatTable* format_of(const fs::path& file) {
    const std::string extension = file.extension().string();
    for (const labels::FormatTable* table : labels::formats::all_formats()) {
        if (extension == "." + std::string(table->data_file_extension)) {
            return table;
        }
    }
    return nullptr;
}

std::string why_unreadable(const labels::FormatTable& table, const platform::Failure& failure) {
    const std::string count = std::to_string(table.record_values.size());
    if (failure.code() == platform::FailureCode::input_past_end) {
        return "holds fewer than the " + count + " values of a ." +
               std::string(table.data_file_extension) + " data file";
    }
    return "is no label data file (it holds control bytes)";
}

}  // namespace

std::variant<SavedRecord, std::string> read_saved_record(const fs::path& file) {
    const labels::FormatTable* table = format_of(file);
    if (table == nullptr) {
        return std::string("is no label data file (the name ends in none of .350, .220, .100)");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // Asked only once the open has failed, to choose the words; the error_code keeps exists
        // from throwing.
        std::error_code ec;
        if (!fs::exists(file, ec)) {
            return std::string("does not exist");
        }
        return std::string("cannot be read");
    }
    // One record line at most is read, however large the file is. A shorter file is the usual case
    // and sets the stream's fail bit, so only bad() counts as an error and gcount() cuts the
    // buffer to what came.
    std::string line(labels::record_line_limit_bytes, '\0');
    in.read(line.data(), static_cast<std::streamsize>(line.size()));
    if (in.bad()) {
        return std::string("cannot be read");
    }
    line.resize(static_cast<std::size_t>(in.gcount()));
    SavedRecord saved;
    saved.table = table;
    try {
        labels::read_record_line(table->record_values, line, saved.record, saved.settings,
                                 saved.accessionSuffix, 0);
    } catch (const platform::Failure& failure) {
        return why_unreadable(*table, failure);
    }
    return saved;
}

std::variant<std::vector<std::string>, std::string> matching_data_files(
    const fs::path& folder, const std::string& pattern) {
    const auto dos_pattern = platform::DosPattern::parse(pattern);
    if (!dos_pattern) {
        return "\"" + pattern + "\" is no DOS file pattern (such as *.350 or 0000*.*)";
    }
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        return folder.string() + ": " + ec.message();
    }
    std::vector<std::string> files;
    // increment(ec) instead of ++, which would throw. On an error it ends the loop, and as it sets
    // ec anew each time, the test after the loop sees the error of the walk and not one left by
    // the file checks.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const auto name = platform::DosName::parse(it->path().filename().string());
        if (name && dos_pattern->matches(*name) && format_of(it->path()) != nullptr &&
            it->is_regular_file(ec) && it->file_size(ec) > 0) {
            files.push_back(it->path().string());
        }
    }
    if (ec) {
        return folder.string() + ": " + ec.message();
    }
    // A directory is walked in no fixed order. All paths begin with the same folder, so sorting
    // them sorts by file name.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace kadrix::tools
