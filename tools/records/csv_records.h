// The records of a table (CSV, XLSX or ODS, by its name) as the label
// programs hold them once the table is imported and a record loaded: for
// kadrix-labels --table, which prints them without data files.
#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

#include "tools/records/saved_records.h"

namespace kadrix::records {

struct CsvRecords {
    std::vector<tools::SavedRecord> read;
    int problems = 0;  // bad rows and values, each reported
};

// Every good row of the table, in its order; each problem is one line on
// `err` ("kadrix-labels: FILE:LINE: column N (NAME): ..."), the other rows
// are kept. The rows are checked as an import checks them.
CsvRecords records_of_csv(const std::filesystem::path& csv, std::ostream& err);

// The record as a load of its data file gives it (blanks in front of values
// dropped).
tools::SavedRecord as_loaded(const tools::SavedRecord& saved);

}  // namespace kadrix::records
