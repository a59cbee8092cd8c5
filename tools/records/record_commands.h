// The work of kadrix-records' commands, apart from the command line: each
// takes its request and the two output streams and returns the exit status.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "labels/common/format_table.h"

namespace kadrix::records {

inline constexpr int exit_done = 0;
inline constexpr int exit_bad_input = 1;
inline constexpr int exit_usage = 2;

// Every data file of `folder` of `formats` as one CSV table, ordered by
// accession number; to `output`, or to `out` when there is none. A file
// that is no record is reported on `err` and left out (exit 1).
struct ExportRequest {
    std::filesystem::path folder;
    std::vector<const labels::FormatTable*> formats;
    std::optional<std::filesystem::path> output;
};
int export_records(const ExportRequest& request, std::ostream& out, std::ostream& err);

// The records of the table `csv` as data files of `folder`: every row is
// checked first, and with any problem nothing is written (exit 1).
struct ImportRequest {
    std::filesystem::path csv;
    std::filesystem::path folder;
    const labels::FormatTable* format = nullptr;  // see RowOptions
    bool replace = false;
    bool dry_run = false;
    bool ignore_unknown = false;
};
int import_records(const ImportRequest& request, std::ostream& out, std::ostream& err);

// The data files of `folder` (of `formats`) whose values hold every text,
// whatever the case: one line each, the file name and the first text line.
struct FindRequest {
    std::filesystem::path folder;
    std::vector<std::string> texts;  // UTF-8
    std::vector<const labels::FormatTable*> formats;
};
int find_records(const FindRequest& request, std::ostream& out, std::ostream& err);

}  // namespace kadrix::records
