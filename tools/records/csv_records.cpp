// Through the record line, as the data file would carry the record.
#include "tools/records/csv_records.h"

#include "labels/common/record_line.h"
#include "tools/records/csv_table.h"

namespace kadrix::records {

// Writes the record line and reads it back with the same list of values, so the result has passed
// through the steps a saved file goes through, without touching the disk.
tools::SavedRecord as_loaded(const tools::SavedRecord& saved) {
    const auto& values = saved.table->record_values;
    const std::string line =
        labels::write_record_line(values, saved.record, saved.settings, saved.accessionSuffix);
    tools::SavedRecord loaded;
    loaded.table = saved.table;
    labels::read_record_line(values, line, loaded.record, loaded.settings, loaded.accessionSuffix,
                             0);
    return loaded;
}

// Each record is taken through as_loaded as its row is read, in the order of the table. The count
// of problems includes those of the table as a whole, such as a header that cannot be used.
CsvRecords records_of_csv(const std::filesystem::path& csv, std::ostream& err) {
    CsvRecords records;
    const TableRead table = read_table(
        csv, RowOptions{},
        [&](tools::SavedRecord&& saved, const RowPlace&) {
            records.read.push_back(as_loaded(saved));
        },
        [&](const std::string& line) { err << "kadrix-labels: " << line << "\n"; });
    records.problems = table.problems;
    return records;
}

}  // namespace kadrix::records
