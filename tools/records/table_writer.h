// How an export writes its table: CSV, or a spreadsheet workbook with a
// sheet for each format. The rows come one at a time, each to the sheet of
// its record's format; the bytes leave through `put` (as they come for CSV,
// once the workbook is whole for XLSX and ODS).
//
// The workbooks hold text cells only (accession numbers and codes are no
// numbers), every column formatted as text so that what the operator types
// there stays text too; the header row bold and frozen; each column as
// wide as its longest value; the settings' columns with the list of their
// values and what each means, shown when a cell of them is chosen.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "labels/common/format_table.h"
#include "tools/records/record_columns.h"
#include "tools/records/table_file.h"

namespace kadrix::records {

using PutBytes = std::function<void(std::string_view)>;

// One sheet of the table (the one of a CSV table): its columns, and the
// format its records are of (none: several, under a format column).
struct TableSheet {
    std::string name;
    std::vector<Column> columns;
    const labels::FormatTable* table = nullptr;
};

// The sheets a table of `formats` has: CSV one for all, a workbook one for
// each format, named after the program ("350").
std::vector<TableSheet> sheets_for(TableKind kind,
                                   std::span<const labels::FormatTable* const> formats);

class TableWriter {
public:
    virtual ~TableWriter() = default;
    // The values under the sheet's columns (row_of).
    virtual void add_row(std::size_t sheet, const std::vector<std::string>& values) = 0;
    // Writes what is left; throws std::runtime_error when the library fails.
    virtual void finish() = 0;
};

// CSV: the header at once, then each row as it comes. With
// `for_spreadsheet`, a value beginning with =, +, - or @ is written behind
// a tab (in quotes), so that a spreadsheet opening the table shows it as
// text; import takes the tab off again.
std::unique_ptr<TableWriter> csv_writer(std::vector<TableSheet> sheets, bool for_spreadsheet,
                                        PutBytes put);
std::unique_ptr<TableWriter> xlsx_writer(std::vector<TableSheet> sheets, PutBytes put);
std::unique_ptr<TableWriter> ods_writer(std::vector<TableSheet> sheets, PutBytes put);

// Whether a spreadsheet would take the value for a formula.
bool spreadsheet_evaluates(std::string_view value);

// The width of a value in characters (UTF-8 code points), for a column's width.
std::size_t characters_in(std::string_view utf8);

// The note a workbook shows for a setting column: its values and what each
// means ("1 PRINT LABEL A ONLY" ...); empty for the other columns.
std::string setting_note(const labels::FormatTable& table, const Column& column);

}  // namespace kadrix::records
