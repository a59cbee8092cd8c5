// The work of kadrix-records' commands, apart from the command line: each
// takes its request and the two output streams and returns the exit status.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "labels/common/format_table.h"
#include "tools/records/table_file.h"

namespace kadrix::platform {
class FaultHook;
}

namespace kadrix::records {

inline constexpr int exit_done = 0;
inline constexpr int exit_bad_input = 1;
inline constexpr int exit_usage = 2;

// Every data file of `folder` of `formats` as one CSV table, ordered by
// accession number; to `output` (replaced only once the table is whole), or
// to `out` when there is none. A file that is no record, and a link or a
// special file named like one, is reported on `err` and left out (exit 1).
struct ExportRequest {
    std::filesystem::path folder;
    std::vector<const labels::FormatTable*> formats;
    std::optional<std::filesystem::path> output;
    // The kind of table written: by the output's name, else --table, else CSV.
    TableKind kind = TableKind::csv;
    // CSV: a value a spreadsheet would evaluate (=, +, -, @ first) is written
    // behind a tab, which import takes off again.
    bool for_spreadsheet = false;
};
int export_records(const ExportRequest& request, std::ostream& out, std::ostream& err);

// The records of the table `csv` ("-": standard input) as data files of
// `folder`. The table is read once, whole; every row and every name it
// would write are checked first, and with any problem nothing is written
// (exit 1). Without `replace` each file is only created, never replaced: one
// that appears after the check stops the import there (exit 1). With it, a
// version saved after the check is kept beside the record that replaces it.
struct ImportRequest {
    std::filesystem::path csv;
    std::filesystem::path folder;
    const labels::FormatTable* format = nullptr;  // see RowOptions
    bool replace = false;
    bool dry_run = false;
    bool ignore_unknown = false;
    bool pad_accession = false;
    std::optional<TableKind> kind{};  // else the file name's
    bool windows_1252 = false;        // a CSV table in Windows-1252 (--encoding cp1252)
    // For tests: consulted before each step of the folder's drives.
    platform::FaultHook* fault_hook = nullptr;
};
int import_records(const ImportRequest& request, std::ostream& out, std::ostream& err);

// The data files of `folder` (of `formats`) whose values hold every text,
// whatever the case: one line each, the file name and the first text line.
// Files that are no record, links and special files are reported on `err`
// (exit 1).
struct FindRequest {
    std::filesystem::path folder;
    std::vector<std::string> texts;  // UTF-8
    std::vector<const labels::FormatTable*> formats;
};
int find_records(const FindRequest& request, std::ostream& out, std::ostream& err);

}  // namespace kadrix::records
