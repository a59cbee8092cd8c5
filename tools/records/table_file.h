// A table's bytes read whole, once, from a file or from standard input
// ("-"): so that the rows an import checks are the rows it writes, whatever
// happens to the file meanwhile, and a table on a pipe loses nothing (it is
// never read twice or sought back).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kadrix::records {

// The most a table may hold: some two million rows of a typical register.
inline constexpr std::size_t table_bytes_limit = std::size_t{256} << 20;

// What a table file is: comma-separated text, or a spreadsheet workbook.
enum class TableKind { csv, xlsx, ods };

// The kind a file's name says: ".xlsx", ".ods" (in any case), else CSV.
TableKind table_kind_of(const std::filesystem::path& file);
// The kind of --table csv|xlsx|ods; nothing for another name.
std::optional<TableKind> table_kind_named(std::string_view name);

struct TableFile {
    std::string name;     // as messages call it: the path, or "standard input"
    std::string bytes;    // the whole table
    std::string problem;  // why it could not be read ("NAME: ..."), else empty
    TableKind kind = TableKind::csv;
    bool windows_1252 = false;  // a CSV table's bytes are Windows-1252, not UTF-8
};

// Reads `file` ("-": standard input) to its end, its kind by its name. A table longer than
// `limit` is refused with a problem as soon as that is known (a regular file
// by its size, a pipe once `limit` bytes have come), holding no more than
// `limit` bytes meanwhile.
TableFile read_table_file(const std::filesystem::path& file, std::size_t limit = table_bytes_limit);

}  // namespace kadrix::records
