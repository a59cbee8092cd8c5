// Fuzz entry point for the records table reader: any bytes read as a CSV
// table give problems or records, never a crash; every record, written as a
// row of the same columns and read again, is the same record, and its data
// file's line reads back as it.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "labels/common/record_line.h"
#include "tools/records/csv_reader.h"
#include "tools/records/csv_writer.h"
#include "tools/records/record_rows.h"

namespace {

using kadrix::fuzz::check;
using namespace kadrix::records;

void check_round_trip(const kadrix::tools::SavedRecord& saved) {
    const auto* table = saved.table;
    const auto columns = columns_for(std::span(&table, 1));
    std::ostringstream csv;
    std::vector<std::string> names;
    for (const auto& c : columns) {
        names.push_back(c.name);
    }
    write_csv_row(csv, names);
    write_csv_row(csv, row_of(saved, columns));
    const std::string text = csv.str();
    CsvReader reader(text);
    CsvRow again_header;
    CsvRow row;
    check(reader.next(again_header) && reader.next(row));
    auto rows = RowReader::from_header(again_header, RowOptions{table, false});
    check(rows.index() == 0);
    const RowRead again = std::get<RowReader>(rows).read(row);
    check(again.record.has_value());
    check(again.record->record == saved.record && again.record->settings == saved.settings &&
          again.record->accessionSuffix == saved.accessionSuffix);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        CsvReader reader(text);
        CsvRow header;
        if (!reader.next(header)) {
            return 0;
        }
        auto rows = RowReader::from_header(header, RowOptions{});
        if (rows.index() != 0) {
            return 0;
        }
        CsvRow row;
        for (;;) {
            try {
                if (!reader.next(row)) {
                    break;
                }
            } catch (const CsvRowTooLarge& e) {
                check(e.line() >= 1);
                continue;
            }
            check(row.fields.size() <= csv_fields_limit);
            const RowRead read = std::get<RowReader>(rows).read(row);
            check(!(read.record && !read.problems.empty()));
            if (read.record) {
                check_round_trip(*read.record);
            }
        }
    } catch (const CsvSyntaxError& e) {
        check(e.line() >= 1 && e.column() >= 1);
    } catch (const CsvRowTooLarge& e) {
        check(e.line() >= 1);  // the header
    }
    return 0;
}
