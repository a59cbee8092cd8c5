// Fuzz entry point for the workbook readers: any bytes read as an XLSX
// (first byte even) or an ODS (odd) workbook give a message or cells, never
// a crash; every cell lies within the bounds of a sheet, and the rows of
// each sheet come in order, each as wide as the sheet, a refused value
// empty and named.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "tools/records/ods_reader.h"
#include "tools/records/workbook.h"
#include "tools/records/xlsx_reader.h"

using kadrix::fuzz::check;
using namespace kadrix::records;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    Workbook workbook;
    try {
        if (data[0] % 2 == 0) {
            read_xlsx(bytes, workbook);
        } else {
            read_ods(bytes, workbook);
        }
    } catch (const WorkbookError&) {
        return 0;
    }
    for (const auto& sheet : workbook.sheets()) {
        check(sheet.columns <= sheet_columns_limit);
        SheetRows rows(workbook, sheet);
        CsvRow row;
        std::int64_t last = 0;
        while (rows.next(row)) {
            check(row.line > last);
            last = row.line;
            check(row.fields.size() == sheet.columns && row.field_lines.size() == sheet.columns);
            for (const auto& refused : row.refused) {
                check(refused.field < sheet.columns && row.fields[refused.field].empty() &&
                      !refused.why.empty());
            }
            for (const auto& field : row.fields) {
                check(field.size() <= cell_text_limit);
            }
        }
    }
    return 0;
}
