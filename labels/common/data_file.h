// The label data files on the PC's drives: their names, the save of a record,
// its load, and the load screen's probe file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "labels/common/format_table.h"
#include "labels/common/label_record.h"
#include "platform/files/drives.h"

namespace kadrix::labels {

// driveSpec, `name` (the accession number, or a name typed at the load
// screen), "." and the table's data file extension: "B:00000017.350". The file so
// lies in the data drive's current directory, which is the data directory.
// Throws Failure{64 bad file name} when `name` and the extension are no DOS
// 8.3 file name (empty, too long, a dot, a blank, a wildcard, a backslash, a
// slash, a colon, a device name, ...), so that no name ever reaches a
// directory other than the data directory.
std::string data_file_name(const FormatTable& table, std::string_view driveSpec,
                           std::string_view name, int location);

// The probe file's name: driveSpec, "INTAL." and the extension.
std::string probe_file_name(const FormatTable& table, std::string_view driveSpec);

// Saves the record as its data file, named by field 1: creates the file,
// writes the record line, calls `line_written` (where the program installs
// the trap of TrapStep::save_line_written), closes it. The close replaces an existing file whole
// and atomically, so a save that fails at any step (disk full at the write or
// at the close, write-protected, not ready, a bad name) leaves the previous
// file as it was, or no file. Failures propagate as Failure; a failed write
// releases the file it abandoned.
void save_record(platform::Drives& drives, const FormatTable& table, std::string_view driveSpec,
                 const LabelRecord& record, const LabelSettings& settings,
                 std::string_view accessionSuffix, int location,
                 const std::function<void()>& line_written = {});

// Loads the data file `name` (without extension) into every value of the
// program's record line: opens it, reads its first line (at most
// record_line_limit_bytes of it are looked at), closes it and reads the
// values. Nothing changes unless all of that succeeds. Failures propagate:
// 64 bad name, 53 missing, 76 path missing, 75 a directory of that name,
// 71 not ready, 62 an empty file or fewer values, 57 a binary file (NUL or
// other control bytes in a value). No file stays open after a failure.
void load_record(platform::Drives& drives, const FormatTable& table, std::string_view driveSpec,
                 std::string_view name, LabelRecord& record, LabelSettings& settings,
                 std::string& accessionSuffix, int location);

// The drive probe: creates the probe file empty (an existing one is emptied)
// and closes it at once. Failures propagate (71 not ready, 70 write-protected,
// 61 disk full, ...).
void create_probe_file(platform::Drives& drives, const FormatTable& table,
                       std::string_view driveSpec, int location);

}  // namespace kadrix::labels
