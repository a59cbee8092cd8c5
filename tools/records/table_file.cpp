// read(2) in blocks into one string, stopping at the bound.
#include "tools/records/table_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/private/unique_fd.h"
#include "platform/visible_text.h"

namespace kadrix::records {

namespace {

// Only a whole number of MiB is shown as MiB: 268435456 gives "256 MiB", while 1000 gives "1000
// bytes", so no limit is rounded in a message.
std::string size_named(std::size_t bytes) {
    return bytes % (std::size_t{1} << 20) == 0 ? std::to_string(bytes >> 20) + " MiB"
                                               : std::to_string(bytes) + " bytes";
}

std::string too_large(std::size_t limit) {
    return "the table is longer than " + size_named(limit) + "; split it into smaller tables";
}

}  // namespace

// Only the last extension counts, and just A to Z are folded, whatever the locale: "a.XLSX" is a
// workbook, "a.ods.csv" is CSV. The name "-" has no extension, so standard input starts out as
// CSV.
TableKind table_kind_of(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    for (char& c : extension) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return extension == ".xlsx"  ? TableKind::xlsx
           : extension == ".ods" ? TableKind::ods
                                 : TableKind::csv;
}

// The match is exact, unlike that of file extensions: "CSV" gives nothing.
std::optional<TableKind> table_kind_named(std::string_view name) {
    if (name == "csv") {
        return TableKind::csv;
    }
    if (name == "xlsx") {
        return TableKind::xlsx;
    }
    if (name == "ods") {
        return TableKind::ods;
    }
    return std::nullopt;
}

TableFile read_table_file(const std::filesystem::path& file, std::size_t limit) {
    const bool standard_input = file == "-";
    TableFile table;
    table.name = standard_input ? "standard input" : file.string();
    table.kind = table_kind_of(file);
    const std::string shown = platform::visible_text(table.name) + ": ";
    // Holds only a descriptor opened here. Standard input is read through `fd` alone and is never
    // handed to this owner.
    platform::UniqueFd own;
    if (!standard_input) {
        own.reset(::open(file.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
        if (!own.valid()) {
            table.problem = shown + "cannot be opened: " + std::strerror(errno);
            return table;
        }
    }
    const int fd = standard_input ? STDIN_FILENO : own.get();
    struct stat st {};
    // The size means something only for a regular file. For a pipe, or when fstat fails, the check
    // in the read loop is the one that holds the limit.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (static_cast<std::uint64_t>(st.st_size) > limit) {
            table.problem = shown + too_large(limit);
            return table;
        }
        table.bytes.reserve(static_cast<std::size_t>(st.st_size));
    }
    std::array<char, std::size_t{64} * 1024> block{};
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        // A signal came before any byte was read; nothing is lost, so the read is simply repeated.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            table.problem = shown + "cannot be read: " + std::strerror(errno);
            table.bytes.clear();
            return table;
        }
        if (got == 0) {
            return table;
        }
        // The bytes held never exceed `limit`, so the subtraction cannot wrap. With a limit of 100
        // and 90 held, a block of 10 is taken and one of 11 refused. This also stops a regular
        // file that has grown since fstat gave its size.
        if (static_cast<std::size_t>(got) > limit - table.bytes.size()) {
            table.problem = shown + too_large(limit);
            table.bytes = std::string();
            return table;
        }
        table.bytes.append(block.data(), static_cast<std::size_t>(got));
    }
}

}  // namespace kadrix::records
