// The header and the rows in one loop over the table's bytes.
#include "tools/records/csv_table.h"

#include "tools/records/csv_reader.h"

namespace kadrix::records {

namespace {

// A spreadsheet's "Unicode text" begins with a UTF-16 byte order mark.
bool is_utf16(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

}  // namespace

TableRead read_table(const TableFile& table, const RowOptions& options, const TakeRecord& take,
                     const ReportLine& report) {
    TableRead result;
    if (!table.problem.empty()) {
        report(table.problem);
        ++result.problems;
        return result;
    }
    const auto problem = [&](const Problem& p) {
        report(describe(table.name, p));
        ++result.problems;
    };
    if (is_utf16(table.bytes)) {
        problem(
            {1, 0, "", "the file is UTF-16 text; save the table as CSV in UTF-8 (\"CSV UTF-8\")"});
        return result;
    }
    CsvReader reader(table.bytes);
    CsvRow row;
    // A row over the bounds is left out, named; a header over them ends the
    // reading, as the other rows cannot be read without it.
    bool header_read = false;
    const auto next_row = [&] {
        for (;;) {
            try {
                return reader.next(row);
            } catch (const CsvRowTooLarge& e) {
                problem({e.line(), 0, "", e.what()});
                if (!header_read) {
                    return false;
                }
            }
        }
    };
    try {
        if (!next_row()) {
            if (result.problems > 0) {
                return result;
            }
            problem({1, 0, "", "the file is empty: a header row naming the columns comes first"});
            return result;
        }
        auto header = RowReader::from_header(row, options);
        if (auto* problems = std::get_if<std::vector<Problem>>(&header)) {
            for (const auto& p : *problems) {
                problem(p);
            }
            return result;
        }
        const auto& rows = std::get<RowReader>(header);
        header_read = true;
        while (next_row()) {
            RowRead read = rows.read(row);
            for (const auto& p : read.problems) {
                problem(p);
            }
            if (read.record) {
                ++result.records;
                take(std::move(*read.record), row.line);
            }
        }
    } catch (const CsvSyntaxError& e) {
        problem({e.line(), e.column(), "", e.what()});
        return result;
    }
    result.whole = true;
    return result;
}

TableRead read_table(const std::filesystem::path& file, const RowOptions& options,
                     const TakeRecord& take, const ReportLine& report) {
    return read_table(read_table_file(file), options, take, report);
}

}  // namespace kadrix::records
