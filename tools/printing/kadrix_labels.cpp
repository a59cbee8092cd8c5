// kadrix-labels: saved label data files drawn as PDF labels without the
// terminal, through the label programs' own print engine and the drawing of
// the PDF filter, so a collection can reprint a whole set at once.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>

#include "labels/common/print_run.h"
#include "labels/formats/formats.h"
#include "platform/failure_words.h"
#include "platform/files/private/path_output.h"
#include "platform/files/private/tool_signals.h"
#include "platform/pdf/pdf_document_printer.h"
#include "platform/pdf/pdf_renderer_drawing.h"
#include "platform/printer/private/job_printer.h"
#include "platform/printer/private/pdf_destination.h"
#include "platform/printer/private/sheet_catalogue.h"
#include "platform/printer/private/sheet_position_state.h"
#include "platform/printer/sheet_fit.h"
#include "platform/private/unique_fd.h"
#include "platform/settings/pc_settings.h"
#include "platform/settings/private/settings_file.h"
#include "platform/version.h"
#include "platform/visible_text.h"
#include "tools/printing/render_request.h"
#include "tools/records/csv_records.h"
#include "tools/records/saved_records.h"

namespace {

using namespace kadrix;
namespace fs = std::filesystem;

// The document was drawn, but at least one data file had to be left out.
constexpr int exit_some_unread = 1;
// Also the status for a bad command line and for an exception that reaches main.
constexpr int exit_nothing_written = 2;

// Returns the exit status, so that run can report and leave in one statement.
int fail(const std::string& message) {
    std::cerr << "kadrix-labels: " << message << "\n";
    return exit_nothing_written;
}

// The corrections of the PC settings (outline, offset, scale; the sheet,
// code and start there are the PC's PDF printer's) with the command line's
// keys over them, each read by the settings file's own rules. The start is
// position 1 unless --start says otherwise.
std::variant<platform::PdfOptions, std::string> pdf_options(
    const tools::RenderRequest& request, const platform::SettingsPlaces& places) {
    const auto loaded = platform::load_pc_settings(places);
    if (const auto* error = std::get_if<platform::SettingsError>(&loaded)) {
        return platform::describe(*error, places.settings_file);
    }
    const platform::PdfOptions& set = std::get<platform::PcSettings>(loaded).printer.pdf;
    platform::PdfOptions options;
    options.outline = set.outline;
    options.offset_right_mm = set.offset_right_mm;
    options.offset_down_mm = set.offset_down_mm;
    options.scale_across = set.scale_across;
    options.scale_down = set.scale_down;
    options.start = 1;
    for (const auto& [key, value] : request.printer_keys) {
        if (auto error = platform::read_pdf_setting(key, value, options)) {
            return "--" + key + ": " + *error;
        }
    }
    return options;
}

// The data files of the folder, its names held once (saved_records.h),
// then the files named on the command line; entries of the folder that are
// no regular file are named and counted in `skipped`.
struct DataFiles {
    std::optional<tools::FolderFiles> folder;
    std::vector<std::string> named;
    int skipped = 0;
};
std::variant<DataFiles, std::string> data_files(const tools::RenderRequest& request) {
    DataFiles files;
    if (request.from_folder) {
        auto found = tools::matching_data_files(
            *request.from_folder, request.pattern, [&](const fs::path& file, std::string_view why) {
                std::cerr << "kadrix-labels: " << platform::visible_text(file.string())
                          << ": skipped: it " << why << "\n";
                ++files.skipped;
            });
        if (auto* error = std::get_if<std::string>(&found)) {
            return *error;
        }
        files.folder = std::get<tools::FolderFiles>(std::move(found));
        if (files.folder->names.size() == 0) {
            return "no data file in " + platform::visible_text(request.from_folder->string()) +
                   " matches " + platform::visible_text(request.pattern);
        }
    }
    for (const auto& file : request.files) {
        files.named.push_back(file.string());
    }
    return files;
}

// One copy run of the record, as the label program prints it, on the label
// stock of the record's format table.
void print_record(platform::Printer& printer, tools::SavedRecord& saved, int copies) {
    // The table pointer is dereferenced here, so a record must have its table set before it is
    // printed.
    labels::print_run(printer, *saved.table, saved.record, saved.accessionSuffix, saved.settings,
                      copies, 0);
}

// The records of the data files, read one at a time as they are drawn and
// then let go, so that memory stays flat however many there are; each file
// that cannot be read is reported and counted. The rows of a table, read
// already, come after them.
class RecordStream {
public:
    explicit RecordStream(DataFiles files) : m_files(std::move(files)), m_unread(m_files.skipped) {}

    void then(records::CsvRecords rows) {
        m_unread += rows.problems;
        m_rows = std::move(rows.read);
    }

    // The next readable record; nothing after the last.
    std::optional<tools::SavedRecord> next() {
        // A name found in the folder may be swapped for a link since: the
        // folder's files are read without following links.
        const std::size_t in_folder = m_files.folder ? m_files.folder->names.size() : 0;
        while (m_next < in_folder) {
            const std::size_t i = m_next++;
            auto saved = tools::read_saved_record(*m_files.folder, i);
            if (const auto* error = std::get_if<std::string>(&saved)) {
                tell(m_files.folder->path(i), *error);
                continue;
            }
            ++m_read;
            return std::get<tools::SavedRecord>(std::move(saved));
        }
        while (m_next - in_folder < m_files.named.size()) {
            const std::string& file = m_files.named[m_next++ - in_folder];
            auto saved = tools::read_saved_record(file);
            if (const auto* error = std::get_if<std::string>(&saved)) {
                tell(file, *error);
                continue;
            }
            ++m_read;
            return std::get<tools::SavedRecord>(std::move(saved));
        }
        if (m_next_row < m_rows.size()) {
            ++m_read;
            return std::move(m_rows[m_next_row++]);
        }
        return std::nullopt;
    }
    int read() const { return m_read; }
    int unread() const { return m_unread; }

private:
    // A file that is no record, told and counted.
    void tell(const std::string& file, const std::string& error) {
        std::cerr << "kadrix-labels: " << platform::visible_text(file) << " " << error << "\n";
        ++m_unread;
    }

    DataFiles m_files;
    std::size_t m_next = 0;  // the folder's files, then those named
    std::vector<tools::SavedRecord> m_rows;
    std::size_t m_next_row = 0;
    int m_read = 0;
    int m_unread = 0;
};

// `first` (read before the output was opened), then the rest of the stream.
void print_all(platform::Printer& printer, std::optional<tools::SavedRecord>& first,
               RecordStream& rest, int copies) {
    for (auto saved = std::move(first); saved; saved = rest.next()) {
        print_record(printer, *saved, copies);
    }
}

// --start next: the sheet's next free position, read from the state file
// that the PC's PDF printer keeps, and written back once the labels are.
bool starts_at_next(const platform::PdfOptions& options) {
    return options.start == platform::start_at_next && !options.sheet.empty();
}

// The sheet the options name, if any, and the position its first label
// takes.
std::variant<platform::PdfLayout, std::string> layout_of(const platform::PdfOptions& options,
                                                         const platform::SheetPositionState& kept) {
    platform::PdfLayout layout{std::nullopt, options.code, options.start};
    if (!options.sheet.empty()) {
        auto sheet = platform::find_sheet(platform::installed_sheet_folders(), options.sheet);
        if (auto* error = std::get_if<std::string>(&sheet)) {
            return "--sheet: " + *error;
        }
        layout.sheet = std::get<platform::SheetTemplate>(std::move(sheet));
        layout.start = kept.first_position(options.sheet, options.start, layout.sheet->positions());
        if (options.start > layout.sheet->positions()) {
            return "--start: the sheet " + options.sheet + " has " +
                   std::to_string(layout.sheet->positions()) + " positions, not " +
                   std::to_string(options.start);
        }
    }
    return layout;
}

// With --start next, the position after the labels drawn, once it is kept
// in the state file; one that could not be kept is told on standard error.
std::optional<int> kept_position(const platform::PdfOptions& options,
                                 const platform::SheetPositionState& kept) {
    const auto next = platform::sheet_position(kept.carried(), options.sheet);
    if (!starts_at_next(options) || !next) {
        return std::nullopt;
    }
    if (kept.file().read(options.sheet) != next) {
        std::cerr << "kadrix-labels: the next free position of the sheet " << options.sheet
                  << " is " << *next << ", but it could not be kept in "
                  << platform::visible_text(kept.file().path().string())
                  << " (a plain file, and its folder, must be there or can be made)\n";
        return std::nullopt;
    }
    return next;
}

// What a file that could not be written says.
std::string output_error(const fs::path& output, const platform::Failure& failure) {
    const auto* refused = dynamic_cast<const platform::OutputRefused*>(&failure);
    return platform::visible_text(output.string()) + ": " +
           (refused != nullptr ? std::string(refused->what())
                               : platform::failure_words(failure.code()));
}

// The document goes to a new file beside the output, which takes the
// output's name, flushed, only once it is whole (standard output is written
// as it comes). Without records it is a calibration page.
std::optional<std::string> render_document(const tools::RenderRequest& request,
                                           std::optional<tools::SavedRecord>& first,
                                           RecordStream& records,
                                           const platform::PdfOptions& options,
                                           const platform::PdfLayout& layout,
                                           platform::SheetPositionState& kept) {
    const platform::PrinterFont font;
    const bool to_stdout = request.output == "-";
    std::optional<platform::PathOutput> file;
    platform::UniqueFd out;
    try {
        if (to_stdout) {
            out.reset(::dup(STDOUT_FILENO));
        } else {
            file.emplace(request.output);
        }
    } catch (const platform::Failure& failure) {
        return output_error(request.output, failure);
    }
    if (to_stdout && !out.valid()) {
        return std::string("standard output: ") + std::strerror(errno);
    }
    platform::PdfDocumentPrinter printer(
        font, options, to_stdout ? out.get() : file->descriptor(),
        request.calibration ? "KADRIX calibration" : "KADRIX labels", layout);
    if (request.calibration) {
        printer.add_calibration();
    }
    print_all(printer, first, records, request.copies);
    try {
        printer.finish();
        if (file) {
            file->commit();
        }
    } catch (const platform::PrinterFault& fault) {
        return platform::visible_text(request.output.string()) + ": " + fault.what();
    } catch (const platform::FolderNotFlushed& failure) {
        return output_error(request.output, failure) +
               " (the PDF is written, but its folder could not be flushed: a power cut may "
               "still take it back)";
    } catch (const platform::Failure& failure) {
        return output_error(request.output, failure);
    }
    if (starts_at_next(options) && !request.calibration) {
        kept.written(options.sheet, printer.next_position());
    }
    return std::nullopt;
}

// Drawn here, as the PDF filter draws each run of the PC's PDF printer.
// On a sheet, each record's labels at the positions after the last
// record's, as the PDF printer draws runs one file each; with --start next
// the position is kept after each file, as the PDF printer keeps it.
std::optional<std::string> render_each(const tools::RenderRequest& request,
                                       std::optional<tools::SavedRecord>& first,
                                       RecordStream& records, platform::PdfOptions options,
                                       const platform::PdfLayout& layout,
                                       platform::SheetPositionState& kept) {
    const platform::PrinterFont font;  // a missing font is told as such, not as a printer code
    options.flush = platform::SheetFlush::each_run;
    platform::JobPrinter printer(std::make_unique<platform::PdfDestination>(
        *request.each_folder, options, std::make_unique<platform::PdfRendererDrawing>(font),
        platform::PdfDestination::Clock{}, layout.sheet,
        starts_at_next(options) ? &kept : nullptr));
    try {
        print_all(printer, first, records, request.copies);
        return std::nullopt;
    } catch (const platform::Failure& failure) {
        return request.each_folder->string() + ": the PDF could not be written (printer code " +
               std::to_string(platform::number(failure.code())) + ")";
    }
}

std::string mm_and_inches(double width_in, double height_in) {
    char text[96];
    std::snprintf(text, sizeof text, "%.4g x %.4g mm (%.3g x %.3g in)", width_in * 25.4,
                  height_in * 25.4, width_in, height_in);
    return text;
}

// The largest label a program prints: its format table's label stock with
// every setting outside its menu, which takes the last row of each list,
// the largest label (the 350's 1/2 inch one, the 100's 5 by 1 15/16 inch
// one).
platform::LabelStock largest_label(std::string_view program) {
    return labels::label_stock_of(*labels::formats::format_named(program), labels::LabelSettings{});
}

// Name, page size, label size and labels a sheet, one sheet a line; with
// `fits`, only the sheets that hold the program's largest label at full
// size, so that every label it prints goes on them unsqueezed.
int list_sheets(const std::string& fits) {
    const platform::SheetList list = platform::list_sheets(platform::installed_sheet_folders());
    for (const std::string& problem : list.problems) {
        std::cerr << "kadrix-labels: " << problem << "\n";
    }
    const std::optional<platform::LabelStock> label =
        fits.empty() ? std::nullopt : std::optional(largest_label(fits));
    for (const platform::SheetTemplate& s : list.sheets) {
        if (label && !platform::sheet_holds(*label, s)) {
            continue;
        }
        char line[512];
        std::snprintf(line, sizeof line, "%-24s page %-30s label %-30s %4d a sheet\n",
                      s.name.c_str(), mm_and_inches(s.page_width_in, s.page_height_in).c_str(),
                      mm_and_inches(s.label_width_in, s.label_height_in).c_str(), s.positions());
        std::cout << line;
    }
    return list.sheets.empty() ? exit_nothing_written : 0;
}

int run(const tools::RenderRequest& request) {
    const platform::SettingsPlaces places = platform::settings_places_from_environment();
    const auto options = pdf_options(request, places);
    if (const auto* error = std::get_if<std::string>(&options)) {
        return fail(*error);
    }
    platform::SheetPositionState kept{platform::SheetPositionFile(places.sheet_positions)};
    const auto layout = layout_of(std::get<platform::PdfOptions>(options), kept);
    if (const auto* error = std::get_if<std::string>(&layout)) {
        return fail(*error);
    }
    const auto& pdf = std::get<platform::PdfOptions>(options);
    if (request.calibration) {
        RecordStream none(DataFiles{});
        std::optional<tools::SavedRecord> no_record;
        const auto error = render_document(request, no_record, none, pdf,
                                           std::get<platform::PdfLayout>(layout), kept);
        return error ? fail(*error) : 0;
    }
    auto files = data_files(request);
    if (const auto* error = std::get_if<std::string>(&files)) {
        return fail(*error);
    }
    RecordStream records(std::get<DataFiles>(std::move(files)));
    if (request.csv) {  // the rows of a table, as they print once imported
        records.then(records::records_of_csv(*request.csv, std::cerr));
    }
    std::optional<tools::SavedRecord> first = records.next();
    if (!first) {
        return fail("no record to draw");
    }
    std::optional<std::string> error;
    const auto& sheet_layout = std::get<platform::PdfLayout>(layout);
    try {
        error = request.each_folder
                    ? render_each(request, first, records, pdf, sheet_layout, kept)
                    : render_document(request, first, records, pdf, sheet_layout, kept);
    } catch (const platform::PrinterFault& fault) {
        error = fault.what();  // the font
    }
    if (error) {
        return fail(*error);
    }
    const auto next = kept_position(pdf, kept);
    if (!request.quiet && (request.each_folder || request.output != "-")) {
        const auto drawn = records.read();
        std::cout << drawn << " record" << (drawn == 1 ? "" : "s") << " drawn into "
                  << (request.each_folder ? *request.each_folder : request.output).string();
        if (next) {
            std::cout << "; the next label on the sheet " << pdf.sheet << " goes on position "
                      << *next;
        }
        std::cout << "\n";
    }
    return records.unread() > 0 ? exit_some_unread : 0;
}

}  // namespace

int main(int argc, char** argv) try {
    platform::install_tool_signals();
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const auto request = tools::parse_render_request(arguments);
    if (const auto* error = std::get_if<std::string>(&request)) {
        std::cerr << "kadrix-labels: " << *error << " (kadrix-labels --help tells the options)\n";
        return exit_nothing_written;
    }
    const auto& r = std::get<tools::RenderRequest>(request);
    if (r.help) {
        std::cout << tools::render_usage();
        return 0;
    }
    if (r.version) {
        std::cout << "kadrix-labels " << kadrix::version << "\n";
        return 0;
    }
    if (r.list_sheets) {
        return list_sheets(r.fits);
    }
    return run(r);
} catch (const std::exception& e) {
    std::cerr << "kadrix-labels: " << e.what() << "\n";
    return exit_nothing_written;
}
