// The header and the rows in one loop over a table's rows, the same for a
// CSV text and for each sheet of a workbook.
#include "tools/records/csv_table.h"

#include <algorithm>

#include "labels/formats/formats.h"
#include "platform/visible_text.h"
#include "tools/records/csv_reader.h"
#include "tools/records/ods_reader.h"
#include "tools/records/windows_1252.h"
#include "tools/records/workbook.h"
#include "tools/records/xlsx_reader.h"

namespace kadrix::records {

namespace {

// A spreadsheet's "Unicode text" begins with a UTF-16 byte order mark.
bool is_utf16(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// A zip archive: a workbook named like a CSV table.
bool is_zip(std::string_view bytes) {
    return bytes.starts_with("PK\x03\x04");
}

std::int64_t line_at(std::string_view text, std::size_t at) {
    return 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
}

// One table's rows, under its first row.
class TableReading {
public:
    // Keeps references to the table, the result and both callbacks, so it must not outlive the
    // call it was made for. The line of the place stays 0 until a record is handed on.
    TableReading(const TableFile& table, std::string sheet, std::size_t sheet_index,
                 TableRead& result, const TakeRecord& take, const ReportLine& report)
        : m_table(table),
          m_place{std::move(sheet), sheet_index, 0},
          m_result(result),
          m_take(take),
          m_report(report) {}

    void problem(const Problem& p) {
        m_report(describe(m_table.name, m_place.sheet, p));
        ++m_result.problems;
    }

    // Reads the rows `next` gives, the first as the header; false when the
    // header ended the reading.
    template <typename Next>
    bool read(const CsvRow& header, const RowOptions& options, Next&& next) {
        // Either a reader for the rows or the problems of the header. In the second case `next` is
        // not called, so no row is taken under columns that were not understood.
        auto reader = RowReader::from_header(header, options);
        if (auto* problems = std::get_if<std::vector<Problem>>(&reader)) {
            for (const auto& p : *problems) {
                problem(p);
            }
            return false;
        }
        const auto& rows = std::get<RowReader>(reader);
        CsvRow row;
        while (next(row)) {
            RowRead read = rows.read(row);
            // A row may have problems and still give a record, so the two are handled apart, the
            // problems first.
            for (const auto& p : read.problems) {
                problem(p);
            }
            if (read.record) {
                ++m_result.records;
                m_place.line = row.line;
                // The record is moved out, but the place is a member that the next record
                // overwrites; a callback that needs it later has to copy it.
                m_take(std::move(*read.record), m_place);
            }
        }
        // Added after the last row, and for a workbook sheet after sheet to the same list. A
        // syntax error thrown by `next` leaves this out.
        for (const auto& d : rows.defaults_used()) {
            m_result.defaults.push_back(d);
        }
        return true;
    }

private:
    const TableFile& m_table;
    RowPlace m_place;
    TableRead& m_result;
    const TakeRecord& m_take;
    const ReportLine& m_report;
};

// Whether a CSV text must be refused for its encoding, told through `reading`.
bool encoding_refused(std::string_view text, TableReading& reading) {
    // UTF-16 and zip are told by their first bytes before the UTF-8 test: the bytes of a UTF-16
    // mark are not UTF-8 either and could otherwise lead to the advice about Windows-1252.
    if (is_utf16(text)) {
        reading.problem(
            {1, 0, "", "the file is UTF-16 text; save the table as CSV in UTF-8 (\"CSV UTF-8\")"});
        return true;
    }
    if (is_zip(text)) {
        reading.problem({1, 0, "",
                         "the file is a spreadsheet workbook, not CSV text: name it .xlsx or "
                         ".ods as it is, or give --table xlsx or --table ods"});
        return true;
    }
    const auto bad = first_non_utf8(text);
    // Both must hold. Text that is neither UTF-8 nor likely Windows-1252 is not refused here and
    // goes on to the reader, which passes bytes on as they are.
    if (bad && reads_as_windows_1252(text)) {
        reading.problem({line_at(text, *bad), 0, "",
                         "the table is not UTF-8 text but reads as Windows-1252, as Excel saves "
                         "plain \"CSV\": save it as \"CSV UTF-8\", or give --encoding cp1252"});
        return true;
    }
    return false;
}

void read_csv(const TableFile& table, const RowOptions& options, TableRead& result,
              const TakeRecord& take, const ReportLine& report) {
    TableReading reading(table, "", 0, result, take, report);
    // Owns the converted text that `text` and the reader only look at, so it is declared here and
    // not in the branch that fills it.
    std::string converted;
    std::string_view text = table.bytes;
    if (table.windows_1252) {
        // Plain ASCII is the same in both encodings and passes. Valid UTF-8 with a byte above 7F
        // is refused, since converting it again would garble it: the two bytes C3 A9 of one é
        // would become two characters.
        if (!first_non_utf8(text) &&
            std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; })) {
            reading.problem({1, 0, "", "the table is UTF-8 text already: leave out --encoding"});
            return;
        }
        if (auto utf8 = windows_1252_to_utf8(text)) {
            converted = std::move(*utf8);
            text = converted;
        } else {
            reading.problem(
                {1, 0, "", "the table holds bytes that Windows-1252 has no character for"});
            return;
        }
    } else if (encoding_refused(text, reading)) {
        return;
    }
    CsvReader reader(text);
    // A row over the bounds is left out, named; a header over them ends the
    // reading, as the other rows cannot be read without it.
    bool header_read = false;
    // Gives the header first and then the rows. After a row over its bounds the reader stands at
    // the next one, so the loop reports the row and tries again; before the header is read it
    // gives up instead.
    const auto next_row = [&](CsvRow& row) {
        for (;;) {
            try {
                return reader.next(row);
            } catch (const CsvRowTooLarge& e) {
                reading.problem({e.line(), 0, "", e.what()});
                if (!header_read) {
                    return false;
                }
            }
        }
    };
    try {
        CsvRow header;
        if (!next_row(header)) {
            // A header over its bounds has been reported by next_row already, so only a table
            // without any row gets this message.
            if (result.problems == 0) {
                reading.problem(
                    {1, 0, "", "the file is empty: a header row naming the columns comes first"});
            }
            return;
        }
        header_read = true;
        if (!reading.read(header, options, next_row)) {
            return;
        }
    } catch (const CsvSyntaxError& e) {
        // Nothing after a syntax error can be read, but the records handed on before it are not
        // taken back; `whole` is not set.
        reading.problem({e.line(), e.column(), "", e.what()});
        return;
    }
    // Means that the rows were read to the end, not that they were all good: rows with problems
    // are only counted.
    result.whole = true;
}

// The options of a sheet: a sheet named after a program holds its records.
std::optional<RowOptions> sheet_options(const std::string& name, const RowOptions& options) {
    // Three outcomes: a sheet with any other name keeps the options as they are, a sheet named
    // after a program gets that program's format, and nothing comes back when the options ask for
    // a different program.
    const labels::FormatTable* named = labels::formats::format_named(name);
    if (named == nullptr) {
        return options;
    }
    if (options.format != nullptr && options.format != named) {
        return std::nullopt;
    }
    // A copy, as the caller's options serve the next sheet too.
    RowOptions of_sheet = options;
    of_sheet.format = named;
    return of_sheet;
}

void read_workbook(const TableFile& table, const RowOptions& options, TableRead& result,
                   const TakeRecord& take, const ReportLine& report) {
    const bool xlsx = table.kind == TableKind::xlsx;
    Workbook workbook;
    try {
        if (xlsx) {
            read_xlsx(table.bytes, workbook);
        } else {
            read_ods(table.bytes, workbook);
        }
    } catch (const WorkbookError& e) {
        report(platform::visible_text(table.name) + ": cannot be read as " +
               (xlsx ? "an XLSX workbook: " : "an OpenDocument spreadsheet: ") + e.what());
        ++result.problems;
        return;
    }
    bool tables = false;
    const auto& sheets = workbook.sheets();
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        SheetRows rows(workbook, sheets[i]);
        CsvRow header;
        // Takes the first row off the sheet, so the reading below goes on with the second.
        if (!rows.next(header)) {
            continue;  // an empty sheet
        }
        // A sheet without an accession column is no error: a workbook may hold notes beside its
        // tables. Its name is kept in the result.
        if (!names_accession(header)) {
            result.left_out.push_back(sheets[i].name);
            continue;
        }
        // Set before the program is compared, so a workbook whose tables all belong to another
        // program is not reported as having none; it ends whole, with no records.
        tables = true;
        const auto of_sheet = sheet_options(sheets[i].name, options);
        if (!of_sheet) {
            continue;  // the records of another program than the one asked
        }
        TableReading reading(table, sheets[i].name, i, result, take, report);
        if (!reading.read(header, *of_sheet, [&](CsvRow& row) { return rows.next(row); })) {
            // A header that cannot be used ends the whole workbook: the sheets after it are not
            // read, while the records of those before it have been handed on.
            return;
        }
    }
    if (!tables) {
        report(platform::visible_text(table.name) +
               ": no sheet of the workbook is a table of records: the first row of a table "
               "names its columns, accession among them");
        ++result.problems;
        return;
    }
    result.whole = true;
}

}  // namespace

// Trouble met while the file was being read comes in table.problem and is reported as it stands,
// before the kind of table matters.
TableRead read_table(const TableFile& table, const RowOptions& options, const TakeRecord& take,
                     const ReportLine& report) {
    TableRead result;
    if (!table.problem.empty()) {
        report(table.problem);
        ++result.problems;
        return result;
    }
    if (table.kind == TableKind::csv) {
        read_csv(table, options, result, take, report);
    } else {
        read_workbook(table, options, result, take, report);
    }
    return result;
}

// The table read here is a temporary that lives until the inner call returns, long enough for the
// references and views the reading keeps into its bytes.
TableRead read_table(const std::filesystem::path& file, const RowOptions& options,
                     const TakeRecord& take, const ReportLine& report) {
    return read_table(read_table_file(file), options, take, report);
}

}  // namespace kadrix::records
