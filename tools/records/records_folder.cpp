// The data files of a folder through the PC's drives: the listing, a read
// that says where a file stops being a record, and the save.
#include "tools/records/records_folder.h"

#include <algorithm>

#include "labels/common/data_file.h"
#include "labels/common/record_line.h"
#include "labels/formats/formats.h"
#include "platform/files/private/host_error.h"
#include "platform/files/private/host_folder.h"
#include "platform/files/private/input_file.h"
#include "platform/files/private/output_file.h"
#include "platform/visible_text.h"
#include "ui/line_value.h"

namespace kadrix::records {

namespace {

using platform::Failure;
using platform::FailureCode;

// The letter has to agree with the one the constructor gives the folder. File names are appended
// directly, as in C:00000017.350.
constexpr std::string_view drive = "C:";
// An empty file whose name begins like this is passed over without a problem; see read.
constexpr std::string_view probe_base = "INTAL.";

// Looks up what follows the last dot of the name; null when there is no dot.
const labels::FormatTable* format_of(std::string_view name) {
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? nullptr
                                         : labels::formats::format_named(name.substr(dot + 1));
}

// Where a line stops being a record line, for a file the reader refused.
std::string why_not_a_record(const labels::FormatTable& table, std::string_view line,
                             const Failure& failure) {
    // Only the part up to the first line end or Ctrl-Z byte is examined. Without one,
    // find_first_of gives npos, and std::min turns that into the whole line.
    const std::string_view text =
        line.substr(0, std::min(line.find_first_of("\r\n\x1a"), line.size()));
    // Each result begins with a column counted from 1, since record_of puts "FILE:1:" in front. In
    // the line "ab", byte 1, "c" the control byte is at index 2 and is told as column 3.
    if (failure.code() == FailureCode::io_error) {
        const auto at = std::find_if(text.begin(), text.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 32; });
        return std::to_string(at - text.begin() + 1) +
               ": a control byte: this is no label data file";
    }
    // This can be seen only because both readers ask for one byte more than the limit. The column
    // told is that first byte too many.
    if (text.size() > labels::record_line_limit_bytes) {
        return std::to_string(labels::record_line_limit_bytes + 1) +
               ": the line is longer than a data file's line may be";
    }
    std::size_t values = 0;
    // Each scan gives the index where a value ends, and the loop's increment steps over the
    // separator there. For "a,b" the scans end at 1 and 3; 3 is the size, so two values are
    // counted and the message points to column 4. An empty line counts as one value.
    for (std::size_t pos = 0;; ++pos) {
        pos = ui::scan_line_value(text, pos).end;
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

// m_drives is built from m_folder, which works because m_folder is declared first in the class.
// Swapping the two declarations would read the path before it is set.
RecordsFolder::RecordsFolder(std::filesystem::path folder)
    : m_folder(std::move(folder)), m_drives({{'C', m_folder.string()}}, 'C') {}

std::string RecordsFolder::shown() const {
    return platform::visible_text(m_folder.string());
}

std::string RecordsFolder::shown(std::string_view name) const {
    return platform::visible_text((m_folder / std::string(name)).string());
}

// The error_code overload does not throw for a path that cannot be examined; such a path gets the
// same message as one that is missing or no directory.
std::optional<std::string> RecordsFolder::missing() const {
    std::error_code ec;
    if (!std::filesystem::is_directory(m_folder, ec)) {
        return shown() + ": no such folder";
    }
    return std::nullopt;
}

platform::FolderWalk RecordsFolder::walk(
    std::span<const labels::FormatTable* const> formats) const {
    return platform::FolderWalk(
        m_folder.string(),
        [&](const platform::DosName& name) {
            // The tables are compared by address, so `formats` must hold pointers to the tables
            // that format_named returns, not copies of them.
            const labels::FormatTable* table = labels::formats::format_named(name.extension());
            return table != nullptr &&
                   std::find(formats.begin(), formats.end(), table) != formats.end();
        },
        0);
}

// An entry whose mode the walk cannot tell is not called read-only.
bool RecordsFolder::is_read_only(const platform::FolderWalk& walk, const Entry& entry) {
    const auto mode = walk.mode_of(entry.host_name);
    return mode && !platform::owner_may_write(*mode);
}

// The switch has no default, so that a compiler can warn when a kind is added without words for
// it. The words follow "it" in the message made by skipped.
std::string_view RecordsFolder::kind_named(EntryKind kind) {
    switch (kind) {
        case EntryKind::directory:
            return "is a directory";
        case EntryKind::link:
            return "is a symbolic link";
        case EntryKind::special:
            return "is no regular file (a device, a FIFO or a socket)";
        case EntryKind::file:
            break;
    }
    return "is a file";
}

std::vector<std::string> RecordsFolder::skipped(const platform::FolderWalk& walk) const {
    std::vector<std::string> told;
    for (const auto& entry : walk.unusable()) {
        told.push_back(shown(entry.host_name) + ": skipped: it " +
                       std::string(kind_named(entry.kind)));
    }
    return told;
}

// A folder that cannot be read gives an empty list instead of an exception, and an error on the
// way ends the loop with the names found so far. They are sorted because a directory iterator
// promises no order.
std::vector<std::string> RecordsFolder::kept_versions() const {
    std::vector<std::string> kept;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(m_folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (platform::is_kept_version(name)) {
            kept.push_back(std::move(name));
        }
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

void RecordsFolder::remember_version(std::string_view name) {
    m_drives.remember_version(std::string(drive) + std::string(name), 0);
}

void RecordsFolder::try_output(std::string_view name) {
    m_drives.open_output(std::string(drive) + std::string(name), 0);
    m_drives.close_all();  // abandons the file: nothing is left
}

// Reads through the drives. Failures of opening, reading or closing become the problem text, so a
// caller going through many files can carry on with the next one.
RecordsFolder::Read RecordsFolder::read(std::string_view name) {
    Read read;
    std::string line;
    try {
        const auto file = m_drives.open_input(std::string(drive) + std::string(name), 0);
        try {
            line = m_drives.read_line(file, labels::record_line_limit_bytes + 1, 0);
        } catch (...) {
            // The handle must be given back before the failure goes on, or it would stay open in
            // m_drives. The close after a good read stands outside this try, so a failing close is
            // not tried twice.
            m_drives.close(file, 0);
            throw;
        }
        m_drives.close(file, 0);
    } catch (const Failure& failure) {
        // Past the end on the first line means that there was nothing to read. For the probe file
        // both the record and the problem stay empty, so callers must allow for a result with
        // neither.
        if (failure.code() == FailureCode::input_past_end) {
            if (!name.starts_with(probe_base)) {
                read.problem = shown(name) + ":1:1: the file is empty";
            }
            return read;
        }
        read.problem = shown(name) + ": " + failure_words(failure.code());
        return read;
    }
    return record_of(name, line);
}

RecordsFolder::Read RecordsFolder::read(const platform::FolderWalk& walk,
                                        const platform::FolderWalk::File& file) {
    // A fault hook sits in the drives, so reading directly would bypass it; a file that the walk
    // may not open directly goes the same way.
    if (!file.direct || m_hooked) {
        return read(file.name);
    }
    std::string line;
    try {
        platform::InputFile input(walk.open(file.name, 0));
        line = input.read_line(labels::record_line_limit_bytes + 1, 0);
    } catch (const Failure&) {
        // Gone, swapped for a link or a FIFO, empty, unreadable: the drives
        // look again and tell it as they would have.
        return read(file.name);
    }
    return record_of(file.name, line);
}

// Both ways of reading end here, so a line gives the same record or message whichever way it came.
// The name must carry a format's extension, since the table found by it is used at once.
RecordsFolder::Read RecordsFolder::record_of(std::string_view name, const std::string& line) const {
    Read read;
    const labels::FormatTable* table = format_of(name);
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

// The table must be set, as it supplies the layout and the extension. The version to forget is
// found by the name built from field 1 of the record, after the save has finished.
void RecordsFolder::save(const tools::SavedRecord& saved) {
    labels::save_record(m_drives, *saved.table, drive, saved.record, saved.settings,
                        saved.accessionSuffix, 0);
    // Each file is saved once: the version the drives keep of it would only
    // grow with the set.
    m_drives.forget_version(labels::data_file_name(*saved.table, drive, saved.record.field(1), 0),
                            0);
}

}  // namespace kadrix::records
