// Import in two readings of the table: the first checks every row, the
// names it would write (against each other and against the folder) and
// writes nothing; only a table without a problem is read again and saved,
// one data file at a time by the PC's atomic replace.
#include <unordered_map>
#include <unordered_set>

#include "labels/formats/formats.h"
#include "platform/files/dos_name.h"
#include "tools/records/csv_table.h"
#include "tools/records/record_commands.h"
#include "tools/records/records_folder.h"

namespace kadrix::records {

namespace {

// The data file's name, as the folder lists it: "00000017.350".
std::string file_name_of(const tools::SavedRecord& saved) {
    return platform::DosName::parse(saved.record.field(1) + "." +
                                    std::string(saved.table->data_file_extension))
        ->text();
}

// What the first reading learns: the names and where they come from.
class ImportCheck {
public:
    ImportCheck(const ImportRequest& request, RecordsFolder& folder,
                std::unordered_set<std::string> existing)
        : m_request(request), m_folder(folder), m_existing(std::move(existing)) {}

    void take(const tools::SavedRecord& saved, int line,
              const std::function<void(const std::string&)>& report) {
        const std::string name = file_name_of(saved);
        const std::string at = m_request.csv.string() + ":" + std::to_string(line) + ": ";
        const auto [first, added] = m_lines.emplace(name, line);
        if (!added) {
            report(at + name + " is also the record of line " + std::to_string(first->second));
        } else if (!m_request.replace && m_existing.contains(name)) {
            report(at + "the record would replace " + m_folder.shown(name) +
                   " (give --replace to replace existing records)");
        }
    }

    bool exists(const std::string& name) const { return m_existing.contains(name); }

private:
    const ImportRequest& m_request;
    RecordsFolder& m_folder;
    std::unordered_set<std::string> m_existing;
    std::unordered_map<std::string, int> m_lines;  // name -> the line of its row
};

std::unordered_set<std::string> existing_names(RecordsFolder& folder) {
    auto names = folder.data_files(labels::formats::all_formats());
    return {std::make_move_iterator(names.begin()), std::make_move_iterator(names.end())};
}

RowOptions row_options(const ImportRequest& request) {
    return RowOptions{request.format, request.ignore_unknown};
}

// The number of problems: those of the rows and those of the names.
int check(const ImportRequest& request, ImportCheck& names, std::ostream& err) {
    int clashes = 0;
    const auto report = [&](const std::string& line) { err << "kadrix-records: " << line << "\n"; };
    const auto clash = [&](const std::string& line) {
        report(line);
        ++clashes;
    };
    const TableRead table = read_table(
        request.csv, row_options(request),
        [&](tools::SavedRecord&& saved, int line) { names.take(saved, line, clash); }, report);
    return clashes + table.problems;
}

int write(const ImportRequest& request, RecordsFolder& folder, const ImportCheck& names,
          std::ostream& out, std::ostream& err) {
    int written = 0;
    bool failed = false;
    const auto report = [&](const std::string& line) {
        err << "kadrix-records: " << line << "\n";
        failed = true;
    };
    read_table(
        request.csv, row_options(request),
        [&](tools::SavedRecord&& saved, int) {
            if (failed) {
                return;
            }
            const std::string name = file_name_of(saved);
            if (request.dry_run) {
                out << (names.exists(name) ? "would replace " : "would write ")
                    << folder.shown(name) << "\n";
                ++written;
                return;
            }
            try {
                folder.save(saved);
                ++written;
            } catch (const platform::Failure& failure) {
                report(folder.shown(name) + ": " + failure_words(failure.code()) + "; " +
                       std::to_string(written) + " records were written before it");
            }
        },
        report);
    if (failed) {
        return exit_bad_input;
    }
    out << written << (written == 1 ? " record " : " records ")
        << (request.dry_run ? "would be written to " : "written to ") << request.folder.string()
        << "\n";
    return exit_done;
}

}  // namespace

int import_records(const ImportRequest& request, std::ostream& out, std::ostream& err) {
    RecordsFolder folder(request.folder);
    if (auto why = folder.missing()) {
        err << "kadrix-records: " << *why << "\n";
        return exit_bad_input;
    }
    try {
        ImportCheck names(request, folder, existing_names(folder));
        if (const int problems = check(request, names, err); problems > 0) {
            err << "kadrix-records: " << request.csv.string() << ": " << problems
                << (problems == 1 ? " problem" : " problems") << "; nothing was written\n";
            return exit_bad_input;
        }
        return write(request, folder, names, out, err);
    } catch (const platform::Failure& failure) {
        err << "kadrix-records: " << request.folder.string() << ": "
            << failure_words(failure.code()) << "\n";
        return exit_bad_input;
    }
}

}  // namespace kadrix::records
