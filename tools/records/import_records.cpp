// Import in two readings of one copy of the table in memory: the first
// checks every row and the names it would write (against each other and
// against every entry of the folder) and writes nothing; only a table
// without a problem is read again, from the same bytes, and saved one data
// file at a time by the PC's atomic replace. Without --replace each save
// only creates its file; with it, the version of each file the check saw is
// remembered, so that one saved since is kept beside the record.
#include <algorithm>
#include <array>
#include <numeric>

#include "labels/formats/formats.h"
#include "platform/files/dos_name.h"
#include "platform/files/private/output_file.h"
#include "platform/visible_text.h"
#include "tools/records/csv_table.h"
#include "tools/records/record_commands.h"
#include "tools/records/records_folder.h"

namespace kadrix::records {

namespace {

using Replacing = platform::FolderDrives::Replacing;

// The data file's name, as the folder lists it: "00000017.350".
std::string file_name_of(const tools::SavedRecord& saved) {
    return platform::DosName::parse(saved.record.field(1) + "." +
                                    std::string(saved.table->data_file_extension))
        ->text();
}

RowOptions row_options(const ImportRequest& request) {
    return RowOptions{request.format, request.ignore_unknown, request.pad_accession};
}

// A record the table holds, in 32 bytes whatever the table: its data file's
// name (at most 12 characters, 8.3), the sheet (by its index) and line of
// its row, and whether the check found a data file of that name to replace.
struct Planned {
    Planned(std::string_view file, const RowPlace& place)
        : sheet_index(static_cast<std::uint32_t>(place.sheet_index)), line(place.line) {
        std::copy_n(file.begin(), std::min(file.size(), m_name.size()), m_name.begin());
    }
    std::string_view name() const {
        return {m_name.data(),
                std::min(std::string_view(m_name.data(), m_name.size()).find('\0'), m_name.size())};
    }

    std::uint32_t sheet_index = 0;
    std::int64_t line = 0;
    bool exists = false;

private:
    std::array<char, 12> m_name{};
};

// The problems the check finds: those of the rows as they come, those of the
// names gathered and told in the order of their rows.
class CheckReport {
public:
    CheckReport(const std::string& table_name, std::ostream& err)
        : m_table(table_name), m_err(err) {}

    void now(const std::string& line) {
        m_err << "kadrix-records: " << line << "\n";
        ++m_count;
    }
    // The sheets by index, their names held once rather than with each row.
    void note_sheet(const RowPlace& place) {
        if (place.sheet_index >= m_sheets.size()) {
            m_sheets.resize(place.sheet_index + 1);
        }
        if (m_sheets[place.sheet_index].empty()) {
            m_sheets[place.sheet_index] = place.sheet;
        }
    }
    RowPlace place_of(const Planned& planned) const {
        return RowPlace{planned.sheet_index < m_sheets.size() ? m_sheets[planned.sheet_index] : "",
                        planned.sheet_index, planned.line};
    }
    void at_row(const RowPlace& place, const std::string& text) {
        m_names.emplace_back(std::pair{place.sheet_index, place.line},
                             describe(m_table, place.sheet, Problem{place.line, 0, "", text}));
    }
    void tell_names() {
        std::stable_sort(m_names.begin(), m_names.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [line, text] : m_names) {
            now(text);
        }
        m_names.clear();
    }
    int count() const { return m_count; }
    const std::string& table() const { return m_table; }

private:
    std::string m_table;
    std::ostream& m_err;
    std::vector<std::pair<std::pair<std::size_t, std::int64_t>, std::string>> m_names;
    std::vector<std::string> m_sheets;
    int m_count = 0;
};

// Every good row planned, every bad one told; whether the table was read
// to its end.
TableRead plan_rows(const TableFile& table, const ImportRequest& request,
                    std::vector<Planned>& plan, CheckReport& report) {
    return read_table(
        table, row_options(request),
        [&](tools::SavedRecord&& saved, const RowPlace& place) {
            plan.emplace_back(file_name_of(saved), place);
            report.note_sheet(place);
        },
        [&](const std::string& line) { report.now(line); });
}

// What the table left to the form's starting values, and the sheets it
// left out: told with the count, so that a register of fewer columns says
// what its records took.
void tell_table_notes(const TableRead& read, const std::string& table, std::ostream& out) {
    for (const auto& d : read.defaults) {
        out << "the table has no column " << d.column << ": its " << d.table->program_name
            << " records take " << d.value << ", as the form starts with\n";
    }
    for (const auto& sheet : read.left_out) {
        out << platform::visible_text(table) << ": sheet " << platform::visible_text(sheet)
            << " left out: its first row names no column accession\n";
    }
}

// Two rows of one name, even with --replace: which would win is no choice
// to leave to the order of the rows.
void check_duplicates(const std::vector<Planned>& plan, CheckReport& report) {
    std::vector<std::size_t> order(plan.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return plan[a].name() < plan[b].name(); });
    std::size_t first = 0;
    for (std::size_t k = 1; k < order.size(); ++k) {
        const Planned& row = plan[order[k]];
        if (row.name() != plan[order[first]].name()) {
            first = k;
            continue;
        }
        const RowPlace earlier = report.place_of(plan[order[first]]);
        report.at_row(
            report.place_of(row),
            std::string(row.name()) + " is also the record of " +
                (earlier.sheet.empty() ? "line " + std::to_string(earlier.line)
                                       : "row " + std::to_string(earlier.line) + " of sheet " +
                                             platform::visible_text(earlier.sheet)));
    }
}

// Every entry of the folder that a planned name denotes: a directory, a
// link, a special file or a read-only file is a clash, as is a data file
// without --replace.
void check_folder(std::vector<Planned>& plan, RecordsFolder& folder, const ImportRequest& request,
                  CheckReport& report) {
    const auto walk = folder.walk(labels::formats::all_formats());
    for (Planned& planned : plan) {
        for (const auto& entry : walk.entries_named(planned.name())) {
            const std::string shown = folder.shown(entry.host_name);
            if (entry.kind != RecordsFolder::EntryKind::file) {
                report.at_row(report.place_of(planned),
                              "the record cannot be written: " + shown + " " +
                                  std::string(RecordsFolder::kind_named(entry.kind)));
            } else if (RecordsFolder::is_read_only(walk, entry)) {
                report.at_row(report.place_of(planned),
                              "the record cannot be written: " + shown + " is read-only");
            } else if (!request.replace) {
                report.at_row(report.place_of(planned),
                              "the record would replace " + shown +
                                  " (give --replace to replace existing records)");
            } else {
                planned.exists = true;
            }
        }
    }
}

// The whole check; the number of problems, each told.
int check(const TableFile& table, const ImportRequest& request, RecordsFolder& folder,
          std::vector<Planned>& plan, TableRead& read, std::ostream& err) {
    CheckReport report(table.name, err);
    read = plan_rows(table, request, plan, report);
    if (!read.whole) {
        return report.count();
    }
    check_duplicates(plan, report);
    if (request.replace && !request.dry_run) {
        // Before the folder is looked at: a file saved after this is then
        // one the import has not seen, whatever the look finds.
        for (const Planned& planned : plan) {
            folder.remember_version(planned.name());
        }
    }
    check_folder(plan, folder, request, report);
    report.tell_names();
    if (request.dry_run && report.count() == 0 && !plan.empty()) {
        try {
            folder.try_output(plan.front().name());
        } catch (const platform::Failure& failure) {
            report.now(folder.shown(plan.front().name()) + ": " + failure_words(failure.code()));
        }
    }
    return report.count();
}

std::string records_written(int count) {
    return std::to_string(count) + (count == 1 ? " record was" : " records were");
}

// The save of one record; what stops the import, if anything.
std::optional<std::string> save_one(RecordsFolder& folder, const tools::SavedRecord& saved,
                                    const Planned& planned, const ImportRequest& request,
                                    int& written) {
    const std::string shown = folder.shown(planned.name());
    try {
        folder.save(saved);
        ++written;
        return std::nullopt;
    } catch (const platform::FolderNotFlushed& failure) {
        ++written;
        return shown + ": the record is written, but the flush of its folder failed (" +
               failure_words(failure.code()) +
               "): the file holds the new record, yet until the folder reaches the disk a "
               "power cut may bring back what was there before; the import stops here. " +
               records_written(written - 1) + " written before it, " + std::to_string(written) +
               " in all";
    } catch (const platform::Failure& failure) {
        if (failure.code() == platform::FailureCode::already_exists && !request.replace) {
            return shown +
                   ": the file appeared after the check (another program saved it); it is "
                   "left as it is and the import stops here. " +
                   records_written(written) + " written before it";
        }
        return shown + ": " + failure_words(failure.code()) + "; " + records_written(written) +
               " written before it";
    }
}

// The versions a save kept: in the folder now and not before.
void tell_kept(const RecordsFolder& folder, const std::vector<std::string>& before,
               std::ostream& out, int& count) {
    for (const auto& name : folder.kept_versions()) {
        if (!std::binary_search(before.begin(), before.end(), name)) {
            out << "kept " << folder.shown(name)
                << ": the version there had changed since the check\n";
            ++count;
        }
    }
}

int write(const TableFile& table, const ImportRequest& request, RecordsFolder& folder,
          const std::vector<Planned>& plan, const TableRead& checked, std::ostream& out,
          std::ostream& err) {
    const bool keeping = request.replace && !request.dry_run;
    const auto kept_before = keeping ? folder.kept_versions() : std::vector<std::string>{};
    int written = 0;
    std::size_t next = 0;
    std::optional<std::string> stopped;
    // The same bytes as the check read give the same rows, in its order.
    read_table(
        table, row_options(request),
        [&](tools::SavedRecord&& saved, const RowPlace&) {
            if (stopped || next == plan.size()) {
                return;
            }
            const Planned& planned = plan[next++];
            if (request.dry_run) {
                out << (planned.exists ? "would replace " : "would write ")
                    << folder.shown(planned.name()) << "\n";
                ++written;
                return;
            }
            stopped = save_one(folder, saved, planned, request, written);
        },
        [&](const std::string& line) {
            if (!stopped) {
                stopped = line;
            }
        });
    int kept = 0;
    if (keeping) {
        tell_kept(folder, kept_before, out, kept);
    }
    if (stopped) {
        err << "kadrix-records: " << *stopped << "\n";
        return exit_bad_input;
    }
    out << written << (written == 1 ? " record " : " records ")
        << (request.dry_run ? "would be written to " : "written to ") << folder.shown();
    if (kept > 0) {
        out << ", " << kept << (kept == 1 ? " version" : " versions")
            << " that had changed since the check kept beside "
            << (kept == 1 ? "its record" : "their records");
    }
    out << "\n";
    tell_table_notes(checked, table.name, out);
    return exit_done;
}

}  // namespace

int import_records(const ImportRequest& request, std::ostream& out, std::ostream& err) {
    RecordsFolder folder(request.folder);
    folder.set_fault_hook(request.fault_hook);
    folder.set_replacing(request.replace ? Replacing::allowed : Replacing::refused);
    if (auto why = folder.missing()) {
        err << "kadrix-records: " << *why << "\n";
        return exit_bad_input;
    }
    TableFile table = read_table_file(request.csv);
    if (request.kind) {
        table.kind = *request.kind;
    }
    table.windows_1252 = request.windows_1252;
    try {
        std::vector<Planned> plan;
        TableRead checked;
        if (const int problems = check(table, request, folder, plan, checked, err); problems > 0) {
            err << "kadrix-records: " << platform::visible_text(table.name) << ": " << problems
                << (problems == 1 ? " problem" : " problems") << "; nothing was written\n";
            return exit_bad_input;
        }
        return write(table, request, folder, plan, checked, out, err);
    } catch (const platform::Failure& failure) {
        err << "kadrix-records: " << folder.shown() << ": " << failure_words(failure.code())
            << "\n";
        return exit_bad_input;
    }
}

}  // namespace kadrix::records
