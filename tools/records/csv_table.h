// A table of records, CSV or a spreadsheet workbook: the header, then each
// row checked (record_rows.h), records and problems handed on as they come.
// The table is read from memory (table_file.h), so that it can be read
// twice, by the check and by the writing, and be the same both times.
//
// A workbook's tables are its sheets whose first row names the column
// accession, in the workbook's order; a sheet named after a label program
// (350, ...) holds records of that program (with --format another, it is passed over). The
// other sheets (notes, lists) are left out and named.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/records/record_rows.h"
#include "tools/records/table_file.h"

namespace kadrix::records {

struct TableRead {
    int records = 0;
    int problems = 0;    // reported through `report`
    bool whole = false;  // the file was read, its header served and every row was read
    std::vector<DefaultSetting> defaults;  // settings taken as the form starts with
    std::vector<std::string> left_out;     // sheets that are no table of records
};

// Where a row is: its sheet (none in a CSV table) and its line.
struct RowPlace {
    std::string sheet;
    std::size_t sheet_index = 0;
    std::int64_t line = 0;
};

using TakeRecord = std::function<void(tools::SavedRecord&&, const RowPlace& place)>;
using ReportLine = std::function<void(const std::string&)>;

// Reads the rows of `table`; `take` gets every good record with the place
// of its row, `report` every problem as a line ("FILE:LINE: column N
// (NAME): ...", "FILE: sheet S, cell B7 (NAME): ..."). A file that could
// not be read, a bad header or a quote left open ends the reading (whole
// stays false); a row over the reader's bounds is a problem and the reading
// goes on.
TableRead read_table(const TableFile& table, const RowOptions& options, const TakeRecord& take,
                     const ReportLine& report);

// The same of the file `file` ("-": standard input), read whole first.
TableRead read_table(const std::filesystem::path& file, const RowOptions& options,
                     const TakeRecord& take, const ReportLine& report);

}  // namespace kadrix::records
