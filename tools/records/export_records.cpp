// Export: the names sorted, then one file read and one row written at a
// time, so the memory is that of the names alone.
#include <cerrno>
#include <cstring>
#include <fstream>

#include "tools/records/csv_writer.h"
#include "tools/records/record_commands.h"
#include "tools/records/record_rows.h"
#include "tools/records/records_folder.h"

namespace kadrix::records {

namespace {

std::vector<std::string> header_of(const std::vector<Column>& columns) {
    std::vector<std::string> names;
    names.reserve(columns.size());
    for (const auto& c : columns) {
        names.push_back(c.name);
    }
    return names;
}

// Writes the table; the number of files that were no record.
int write_table(RecordsFolder& folder, const ExportRequest& request, std::ostream& out,
                std::ostream& err) {
    const auto columns = columns_for(request.formats);
    write_csv_row(out, header_of(columns));
    int unread = 0;
    for (const auto& name : folder.data_files(request.formats)) {
        const auto read = folder.read(name);
        if (read.record) {
            write_csv_row(out, row_of(*read.record, columns));
        } else if (!read.problem.empty()) {
            err << "kadrix-records: " << read.problem << "\n";
            ++unread;
        }
    }
    return unread;
}

// The table goes to a temporary file beside the output, which replaces the
// output only once it is whole.
int export_to_file(RecordsFolder& folder, const ExportRequest& request, std::ostream& err) {
    const std::filesystem::path& output = *request.output;
    const std::filesystem::path temporary = output.string() + ".part";
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) {
        err << "kadrix-records: " << temporary.string() << ": " << std::strerror(errno) << "\n";
        return exit_bad_input;
    }
    int unread = 0;
    try {
        unread = write_table(folder, request, file, err);
    } catch (...) {
        file.close();
        std::filesystem::remove(temporary);
        throw;
    }
    file.close();
    std::error_code ec;
    if (!file || (std::filesystem::rename(temporary, output, ec), ec)) {
        err << "kadrix-records: " << output.string() << ": "
            << (ec ? ec.message() : std::string("cannot be written")) << "\n";
        std::filesystem::remove(temporary, ec);
        return exit_bad_input;
    }
    return unread > 0 ? exit_bad_input : exit_done;
}

}  // namespace

int export_records(const ExportRequest& request, std::ostream& out, std::ostream& err) {
    RecordsFolder folder(request.folder);
    if (auto why = folder.missing()) {
        err << "kadrix-records: " << *why << "\n";
        return exit_bad_input;
    }
    try {
        if (request.output) {
            return export_to_file(folder, request, err);
        }
        const int unread = write_table(folder, request, out, err);
        out.flush();
        return unread > 0 || !out ? exit_bad_input : exit_done;
    } catch (const platform::Failure& failure) {
        err << "kadrix-records: " << request.folder.string() << ": "
            << failure_words(failure.code()) << "\n";
        return exit_bad_input;
    }
}

}  // namespace kadrix::records
