// The columns of a records table: one per value of a format's record line,
// named by what the operator sees on the form, and a `format` column when a
// table holds records of several formats.
//
//   accession     field 1, the accession number: the form's line 1
//   line 2 ...    fields 2 on, the text lines, by the form's line numbers
//                 (line 2 to line 12 in 350 and 100, to line 8 in 220)
//   print option  350, 220: "1" to "4"
//   label size    350: "1" or "2"
//   print marker  100: "LL"
//   height        100: the height choice, "1" to "5"
//   line width    100: "23", "28", "33", "38" or "48"
//   suffix        the accessionSuffix
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "labels/common/format_table.h"

namespace kadrix::records {

inline constexpr std::string_view format_column = "format";

// One column and the value of the record line it holds; `format` holds none.
struct Column {
    std::string name;
    std::optional<labels::RecordValue> value;
};

// The name of a value of the record line: "accession", "line3", "suffix".
std::string column_name(const labels::RecordValue& value);

// The columns of records of `formats`: those of one format in its record
// line's order; for several, `format` first, then accession, the lines, the
// settings and suffix, each column once. Every column a table of any format
// may hold is in the list for all formats.
std::vector<Column> columns_for(std::span<const labels::FormatTable* const> formats);

// The formats of `formats` whose columns include every column a header
// names (their names in `named`, "" for a column left out); those whose
// columns are exactly those, as a table of one format's export has them,
// where there are any. Two formats of the same columns both fit: a table
// of them does not tell which it holds.
std::vector<const labels::FormatTable*> formats_fitting(
    std::span<const labels::FormatTable* const> formats, const std::vector<std::string>& named);

// The columns of `formats` as a usage text names them, in the order of
// columns_for, with the formats that hold a column where not all of them
// do: "accession, line 2 to line 12 (line 8 in 220), print option (350,
// 220), label size (350), print marker, height, line width (100), suffix".
std::string columns_described(std::span<const labels::FormatTable* const> formats);

// The name a column had before the columns were named after the form
// ("line1": "line 2", "print_option": "print option"), if `former` is one.
std::optional<std::string> present_name_of(std::string_view former);

// The value of `table`'s record line that the column `name` holds, if any.
std::optional<labels::RecordValue> value_named(const labels::FormatTable& table,
                                               std::string_view name);

}  // namespace kadrix::records
