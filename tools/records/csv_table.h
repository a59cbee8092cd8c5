// A CSV table of records read row by row from a file: the header, then each
// row checked (record_rows.h), records and problems handed on as they come,
// so that a table of any length takes the memory of one row.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "tools/records/record_rows.h"

namespace kadrix::records {

struct TableRead {
    int records = 0;
    int problems = 0;    // reported through `report`
    bool whole = false;  // the file opened, its header served and every row was read
};

// Reads `file`; `take` gets every good record with the line its row starts
// on, `report` every problem as a line ("FILE:LINE: column N (NAME): ...").
// A file that cannot be opened, a bad header or a quote left open ends the
// reading (whole stays false).
TableRead read_table(const std::filesystem::path& file, const RowOptions& options,
                     const std::function<void(tools::SavedRecord&&, int line)>& take,
                     const std::function<void(const std::string&)>& report);

}  // namespace kadrix::records
