// Data file names checked by the DOS name rules before they reach the drives;
// save, load and probe as the short sequences of drive calls they are.
#include "labels/common/data_file.h"

#include "labels/common/record_line.h"
#include "platform/files/dos_name.h"

namespace kadrix::labels {

namespace {

using platform::Failure;
using platform::FailureCode;
using platform::FileHandle;

constexpr std::string_view probe_base = "INTAL";

}  // namespace

std::string data_file_name(const FormatTable& table, std::string_view driveSpec,
                           std::string_view name, int location) {
    std::string file_name(name);
    file_name += '.';
    file_name += table.data_file_extension;
    if (!platform::DosName::parse(file_name)) {
        throw Failure(FailureCode::bad_file_name, location);
    }
    return std::string(driveSpec) + file_name;
}

std::string probe_file_name(const FormatTable& table, std::string_view driveSpec) {
    return std::string(driveSpec) + std::string(probe_base) + "." +
           std::string(table.data_file_extension);
}

void save_record(platform::Drives& drives, const FormatTable& table, std::string_view driveSpec,
                 const LabelRecord& record, const LabelSettings& settings,
                 std::string_view accessionSuffix, int location,
                 const std::function<void()>& line_written) {
    const std::string name = data_file_name(table, driveSpec, record.field(1), location);
    const std::string line =
        write_record_line(table.record_values, record, settings, accessionSuffix);
    const FileHandle file = drives.open_output(name, location);
    try {
        drives.write(file, line, location);
    } catch (...) {
        drives.close(file, location);  // after a failed write: releases it, keeps the old file
        throw;
    }
    if (line_written) {
        line_written();
    }
    drives.close(file, location);
}

void load_record(platform::Drives& drives, const FormatTable& table, std::string_view driveSpec,
                 std::string_view name, LabelRecord& record, LabelSettings& settings,
                 std::string& accessionSuffix, int location) {
    const FileHandle file =
        drives.open_input(data_file_name(table, driveSpec, name, location), location);
    std::string line;
    try {
        // One byte over the bound tells a longer line from one that fits.
        line = drives.read_line(file, record_line_limit_bytes + 1, location);
    } catch (...) {
        drives.close(file, location);  // an input file: closing cannot fail
        throw;
    }
    drives.close(file, location);
    read_record_line(table.record_values, line, record, settings, accessionSuffix, location);
}

void create_probe_file(platform::Drives& drives, const FormatTable& table,
                       std::string_view driveSpec, int location) {
    drives.create_empty(probe_file_name(table, driveSpec), location);
}

}  // namespace kadrix::labels
