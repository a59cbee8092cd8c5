// The data files of a folder through the PC's drives: the listing, a read
// that says where a file stops being a record, and the save.
#include "tools/records/records_folder.h"

#include <algorithm>

#include "labels/common/data_file.h"
#include "labels/common/line_value.h"
#include "labels/common/record_line.h"
#include "labels/formats/formats.h"

namespace kadrix::records {

namespace {

using platform::Failure;
using platform::FailureCode;

constexpr std::string_view drive = "C:";
constexpr std::string_view probe_base = "INTAL.";

const labels::FormatTable* format_of(std::string_view name) {
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? nullptr
                                         : labels::formats::format_named(name.substr(dot + 1));
}

// Where a line stops being a record line, for a file the reader refused.
std::string why_not_a_record(const labels::FormatTable& table, std::string_view line,
                             const Failure& failure) {
    const std::string_view text =
        line.substr(0, std::min(line.find_first_of("\r\n\x1a"), line.size()));
    if (failure.code() == FailureCode::io_error) {
        const auto at = std::find_if(text.begin(), text.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 32; });
        return std::to_string(at - text.begin() + 1) +
               ": a control byte: this is no label data file";
    }
    if (text.size() > labels::record_line_limit_bytes) {
        return std::to_string(labels::record_line_limit_bytes + 1) +
               ": the line is longer than a data file's line may be";
    }
    std::size_t values = 0;
    for (std::size_t pos = 0;; ++pos) {
        pos = labels::scan_line_value(text, pos).end;
        ++values;
        if (pos >= text.size()) {
            break;
        }
    }
    return std::to_string(text.size() + 1) + ": the line ends after " + std::to_string(values) +
           " values; a ." + std::string(table.data_file_extension) + " data file holds " +
           std::to_string(table.record_values.size());
}

}  // namespace

RecordsFolder::RecordsFolder(std::filesystem::path folder)
    : m_folder(std::move(folder)), m_drives({{'C', m_folder.string()}}, 'C') {}

std::string RecordsFolder::shown(std::string_view name) const {
    return (m_folder / std::string(name)).string();
}

std::optional<std::string> RecordsFolder::missing() const {
    std::error_code ec;
    if (!std::filesystem::is_directory(m_folder, ec)) {
        return m_folder.string() + ": no such folder";
    }
    return std::nullopt;
}

std::vector<std::string> RecordsFolder::data_files(
    std::span<const labels::FormatTable* const> formats) {
    std::vector<std::string> names;
    for (auto& entry : m_drives.list(std::string(drive) + "*.*", platform::EntrySizes::skip, 0)) {
        const labels::FormatTable* table = format_of(entry.name);
        if (!entry.is_directory && table != nullptr &&
            std::find(formats.begin(), formats.end(), table) != formats.end()) {
            names.push_back(std::move(entry.name));
        }
    }
    return names;
}

RecordsFolder::Read RecordsFolder::read(std::string_view name) {
    Read read;
    const labels::FormatTable* table = format_of(name);
    std::string line;
    try {
        const auto file = m_drives.open_input(std::string(drive) + std::string(name), 0);
        try {
            line = m_drives.read_line(file, labels::record_line_limit_bytes + 1, 0);
        } catch (...) {
            m_drives.close(file, 0);
            throw;
        }
        m_drives.close(file, 0);
    } catch (const Failure& failure) {
        if (failure.code() == FailureCode::input_past_end) {
            if (!name.starts_with(probe_base)) {
                read.problem = shown(name) + ":1:1: the file is empty";
            }
            return read;
        }
        read.problem = shown(name) + ": " + failure_words(failure.code());
        return read;
    }
    tools::SavedRecord saved;
    saved.table = table;
    try {
        labels::read_record_line(table->record_values, line, saved.record, saved.settings,
                                 saved.accessionSuffix, 0, labels::LeadingBlanks::kept);
    } catch (const Failure& failure) {
        read.problem = shown(name) + ":1:" + why_not_a_record(*table, line, failure);
        return read;
    }
    read.record = std::move(saved);
    return read;
}

void RecordsFolder::save(const tools::SavedRecord& saved) {
    labels::save_record(m_drives, *saved.table, drive, saved.record, saved.settings,
                        saved.accessionSuffix, 0);
}

}  // namespace kadrix::records
