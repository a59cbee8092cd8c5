// Export: the names sorted, then one file read and one row written at a
// time, so the memory is that of the names alone. A table for a file goes
// through the one output primitive in blocks, and takes the file's name
// only once it is whole.
#include <functional>
#include <optional>

#include "platform/files/private/output_file.h"
#include "platform/files/private/path_output.h"
#include "platform/visible_text.h"
#include "tools/records/record_commands.h"
#include "tools/records/record_rows.h"
#include "tools/records/records_folder.h"
#include "tools/records/table_writer.h"

namespace kadrix::records {

namespace {

std::unique_ptr<TableWriter> writer_for(const ExportRequest& request, const PutBytes& put) {
    auto sheets = sheets_for(request.kind, request.formats);
    switch (request.kind) {
        case TableKind::xlsx:
            return xlsx_writer(std::move(sheets), put);
        case TableKind::ods:
            return ods_writer(std::move(sheets), put);
        case TableKind::csv:
            break;
    }
    return csv_writer(std::move(sheets), request.for_spreadsheet, put);
}

// The sheet of a record: its format's, or the one sheet of a CSV table.
std::size_t sheet_of(const std::vector<TableSheet>& sheets, const labels::FormatTable* table) {
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (sheets[i].table == table) {
            return i;
        }
    }
    return 0;
}

// Writes the table; the number of files that were no record or were
// skipped.
int write_table(RecordsFolder& folder, const ExportRequest& request, const PutBytes& put,
                std::ostream& err) {
    const auto sheets = sheets_for(request.kind, request.formats);
    const auto writer = writer_for(request, put);
    const auto walk = folder.walk(request.formats);
    const auto skipped = folder.skipped(walk);
    for (const auto& told : skipped) {
        err << "kadrix-records: " << told << "\n";
    }
    int unread = static_cast<int>(skipped.size());
    walk.for_each_file([&](const platform::FolderWalk::File& file) {
        const auto read = folder.read(walk, file);
        if (read.record) {
            const std::size_t sheet = sheet_of(sheets, read.record->table);
            writer->add_row(sheet, row_of(*read.record, sheets[sheet].columns));
        } else if (!read.problem.empty()) {
            err << "kadrix-records: " << read.problem << "\n";
            ++unread;
        }
    });
    writer->finish();
    return unread;
}

// A failure of the output file, told apart from one of the folder read.
struct OutputFailure {
    platform::FailureCode code;
};

// The bytes of the table gathered into blocks of 64 KiB, each written to
// the output file as it fills.
class BlockOutput {
public:
    explicit BlockOutput(platform::PathOutput& file) : m_file(file) {
        m_block.reserve(block_bytes);
    }
    void append(std::string_view bytes) {
        m_block += bytes;
        if (m_block.size() >= block_bytes) {
            write_block();
        }
    }
    void write_block() {
        try {
            m_file.write(m_block);
        } catch (const platform::Failure& failure) {
            throw OutputFailure{failure.code()};
        }
        m_block.clear();
    }

private:
    static constexpr std::size_t block_bytes = std::size_t{64} * 1024;
    platform::PathOutput& m_file;
    std::string m_block;
};

std::string output_failed(const std::filesystem::path& output, const platform::Failure& failure) {
    const auto* refused = dynamic_cast<const platform::OutputRefused*>(&failure);
    return platform::visible_text(output.string()) + ": " +
           (refused != nullptr ? std::string(refused->what()) : failure_words(failure.code()));
}

// The table goes to a new file beside the output, which takes the output's
// name, flushed, only once it is whole; a failure leaves the output as it
// was.
int export_to_file(RecordsFolder& folder, const ExportRequest& request, std::ostream& err) {
    const std::filesystem::path& output = *request.output;
    std::optional<platform::PathOutput> file;
    try {
        file.emplace(output);
    } catch (const platform::Failure& failure) {
        err << "kadrix-records: " << output_failed(output, failure) << "\n";
        return exit_bad_input;
    }
    int unread = 0;
    try {
        BlockOutput blocks(*file);
        unread = write_table(
            folder, request, [&](std::string_view bytes) { blocks.append(bytes); }, err);
        blocks.write_block();
    } catch (const OutputFailure& failure) {
        err << "kadrix-records: " << platform::visible_text(output.string()) << ": "
            << failure_words(failure.code) << "\n";
        return exit_bad_input;
    } catch (const std::runtime_error& failure) {
        err << "kadrix-records: " << platform::visible_text(output.string()) << ": "
            << failure.what() << "\n";
        return exit_bad_input;
    }
    try {
        file->commit();
    } catch (const platform::FolderNotFlushed& failure) {
        err << "kadrix-records: " << output_failed(output, failure)
            << " (the table is written, but the flush of its folder failed: a power cut may "
               "still take it back)\n";
        return exit_bad_input;
    } catch (const platform::Failure& failure) {
        err << "kadrix-records: " << output_failed(output, failure) << "\n";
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
        const int unread = write_table(
            folder, request, [&](std::string_view bytes) { out << bytes; }, err);
        out.flush();
        return unread > 0 || !out ? exit_bad_input : exit_done;
    } catch (const std::runtime_error& failure) {
        err << "kadrix-records: the table cannot be written: " << failure.what() << "\n";
        return exit_bad_input;
    } catch (const platform::Failure& failure) {
        err << "kadrix-records: " << folder.shown() << ": " << failure_words(failure.code())
            << "\n";
        return exit_bad_input;
    }
}

}  // namespace kadrix::records
