// The file, the header and the rows in one loop.
#include "tools/records/csv_table.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "tools/records/csv_reader.h"

namespace kadrix::records {

namespace {

// A spreadsheet's "Unicode text" begins with a UTF-16 byte order mark.
bool is_utf16(std::istream& in) {
    std::array<char, 2> head{};
    in.read(head.data(), head.size());
    const std::string_view got(head.data(), static_cast<std::size_t>(in.gcount()));
    in.clear();
    in.seekg(0);
    return got == "\xFF\xFE" || got == "\xFE\xFF";
}

}  // namespace

TableRead read_table(const std::filesystem::path& file, const RowOptions& options,
                     const std::function<void(tools::SavedRecord&&, int line)>& take,
                     const std::function<void(const std::string&)>& report) {
    TableRead result;
    const std::string name = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        report(name + ": cannot be opened: " + std::strerror(errno));
        ++result.problems;
        return result;
    }
    const auto problem = [&](const Problem& p) {
        report(describe(name, p));
        ++result.problems;
    };
    if (is_utf16(in)) {
        problem(
            {1, 0, "", "the file is UTF-16 text; save the table as CSV in UTF-8 (\"CSV UTF-8\")"});
        return result;
    }
    try {
        CsvReader reader(in);
        CsvRow row;
        if (!reader.next(row)) {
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
        while (reader.next(row)) {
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
    if (in.bad()) {
        report(name + ": cannot be read: " + std::strerror(errno));
        ++result.problems;
        return result;
    }
    result.whole = true;
    return result;
}

}  // namespace kadrix::records
