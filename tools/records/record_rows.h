// Records as rows of a table and rows as records: the values in UTF-8 under
// the columns of record_columns.h, and every check that a row's values are a
// record the label programs could have saved, so that the data file it
// becomes reads back as the row.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "tools/records/csv_reader.h"
#include "tools/records/record_columns.h"
#include "tools/records/saved_records.h"

namespace kadrix::records {

// The record's values under `columns`, code page 437 turned into UTF-8; a
// column its format lacks is empty, `format` is the program's name.
std::vector<std::string> row_of(const tools::SavedRecord& saved, std::span<const Column> columns);

// What is wrong at one place of a table: a column (from 1) of a line, or
// the whole row (column 0).
struct Problem {
    std::int64_t line = 0;
    int column = 0;
    std::string column_name;
    std::string message;
};

// How the rows of a table are taken.
struct RowOptions {
    // The format of rows when the table has no `format` column; with one,
    // only its rows are taken. Nothing: the format the header's columns
    // name, or each row's `format`.
    const labels::FormatTable* format = nullptr;
    bool ignore_unknown = false;  // else a column no format has is an error
    // An accession number of digits shorter than its field (a spreadsheet
    // took it for a number and dropped its leading zeros) is padded with
    // zeros, else refused.
    bool pad_accession = false;
};

// A setting the table has no column for, which the records of `table`
// take as the form starts with.
struct DefaultSetting {
    const labels::FormatTable* table = nullptr;
    std::string column;
    std::string value;  // with its meaning: "1 (PRINT LABEL A ONLY)"
};

// One row read: a record, or the row's problems, or neither when the row is
// left out (it holds no value, or it is of another format than the one asked).
struct RowRead {
    std::optional<tools::SavedRecord> record;
    std::vector<Problem> problems;
};

// The reading of the rows under one header.
class RowReader {
public:
    // From the table's first row. Its problems: a column no format has (or
    // one by a former name), a column named twice, no accession column, no
    // format to be told, a header separated by semicolons. Columns of the
    // text lines, the suffix and the settings may be missing: the lines and
    // the suffix are then empty, a setting what the form starts with.
    static std::variant<RowReader, std::vector<Problem>> from_header(const CsvRow& header,
                                                                     const RowOptions& options);

    RowRead read(const CsvRow& row) const;

    // The settings the rows read so far took because their column is
    // missing, each once.
    const std::vector<DefaultSetting>& defaults_used() const { return m_defaults_used; }

private:
    RowReader() = default;
    const labels::FormatTable* table_of_row(const CsvRow& row, RowRead& read) const;
    void take_value(const labels::FormatTable& table, const labels::RecordValue& value,
                    const CsvRow& row, tools::SavedRecord& saved, RowRead& read) const;

    std::vector<std::string> m_names;  // by column; "" for an ignored column
    std::vector<bool> m_unnamed;       // by column: no name in the header
    std::optional<std::size_t> m_format_column;
    const labels::FormatTable* m_format = nullptr;  // of every row, or the one taken
    bool m_pad_accession = false;
    mutable std::vector<DefaultSetting> m_defaults_used;
};

// Whether a table's first row names the column accession: a sheet of a
// workbook whose first row does not is no table of records.
bool names_accession(const CsvRow& header);

// The line of a problem: "FILE:LINE: column N (NAME): MESSAGE" in a CSV
// table, "FILE: sheet S, cell B7 (NAME): MESSAGE" (or "..., row 7: ...")
// in a sheet of a workbook; the file's, the sheet's and the column's names
// with their controls shown by name.
std::string describe(const std::string& file, const Problem& problem);
std::string describe(const std::string& file, const std::string& sheet, const Problem& problem);

// The spreadsheet name of a column, from 1: "A", ..., "Z", "AA", ...
std::string column_letters(int column);

}  // namespace kadrix::records
