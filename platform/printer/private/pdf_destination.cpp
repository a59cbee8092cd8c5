#include "platform/printer/private/pdf_destination.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/failure_words.h"
#include "platform/files/private/path_output.h"
#include "platform/printer/label_positions.h"
#include "platform/printer/printed_run.h"
#include "platform/printer/private/pdf_filter_drawing.h"
#include "platform/printer/private/sheet_catalogue.h"
#include "platform/printer/sheet_fit.h"

namespace kadrix::platform {

namespace fs = std::filesystem;

namespace {

constexpr int max_name_tries = 1000;

std::string timestamp(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// What the run's name says of it: the accession number of its first line.
std::string run_label(const PrintedRun& run) {
    if (is_alignment_pattern(run)) {
        return "alignment";
    }
    std::string label;
    if (!run.texts.empty()) {
        const std::string& first = run.texts.front();
        label = first.substr(0, first.find(" - "));
    }
    for (char& c : label) {
        const bool keep =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
        c = keep ? c : '_';
    }
    return label.empty() ? "labels" : label;
}

std::string base_name(std::chrono::system_clock::time_point when, const LabelStock& stock,
                      const PrintedRun& run) {
    return timestamp(when) + "-" + (stock.program.empty() ? "print" : stock.program) + "-" +
           run_label(run);
}

// A file the PDF could not be written to: a full disk is out of paper, as a
// printer out of paper, so the operator frees space and prints again.
PrinterFault pdf_fault(const Failure& failure, const std::string& what) {
    const bool full = failure.code() == FailureCode::disk_full;
    const auto* refused = dynamic_cast<const OutputRefused*>(&failure);
    return PrinterFault{full ? FailureCode::out_of_paper : FailureCode::device_fault,
                        what + ": " + (refused ? refused->what() : failure_words(failure.code()))};
}

class PdfJob : public PrintJob {
public:
    PdfJob(PdfDestination& destination, LabelStock stock)
        : m_destination(destination), m_stock(std::move(stock)) {}

    void write(std::string_view bytes) override {
        if (m_bytes.size() + bytes.size() > PdfDestination::run_limit_bytes) {
            throw PrinterFault{FailureCode::device_fault, "the print run is too large for a PDF"};
        }
        m_bytes.append(bytes);
    }

    void finish() override { m_destination.take_run(m_bytes, m_stock); }

private:
    PdfDestination& m_destination;
    LabelStock m_stock;
    std::string m_bytes;
};

}  // namespace

PdfDestination::PdfDestination(fs::path folder, PdfOptions options, Clock clock)
    : PdfDestination(
          std::move(folder), std::move(options),
          std::make_unique<PdfFilterDrawing>(installed_pdf_filter(), PrinterSettings{}.timeout),
          std::move(clock)) {}

PdfDestination::PdfDestination(fs::path folder, PdfOptions options,
                               std::unique_ptr<PdfDrawing> drawing, Clock clock,
                               std::optional<SheetTemplate> sheet, SheetPositionState* positions)
    : m_folder(std::move(folder)),
      m_options(std::move(options)),
      m_drawing(std::move(drawing)),
      m_clock(std::move(clock)),
      m_sheet(std::move(sheet)),
      m_sheet_known(m_sheet.has_value() || m_options.sheet.empty()),
      m_positions(positions) {}

PdfDestination::~PdfDestination() {
    try {
        write_pending();
    } catch (const PrinterFault&) {
        // Nobody is left to tell.
    }
}

void PdfDestination::use_stock(const LabelStock& stock) {
    m_stock = stock;
}

std::unique_ptr<PrintJob> PdfDestination::start_job() {
    return std::make_unique<PdfJob>(*this, m_stock);
}

std::chrono::system_clock::time_point PdfDestination::now() const {
    return m_clock ? m_clock() : std::chrono::system_clock::now();
}

// Looked up the first time a run needs it, so that a sheet named wrong is a
// printer failure the operator hears of, not a PC that does not start; the
// first position then too, so that the state file is read when the first
// labels print rather than when a program starts.
const std::optional<SheetTemplate>& PdfDestination::sheet() {
    if (!m_sheet_known) {
        auto found = find_sheet(installed_sheet_folders(), m_options.sheet);
        if (auto* error = std::get_if<std::string>(&found)) {
            throw PrinterFault{FailureCode::device_fault, "the PDF printer's sheet: " + *error};
        }
        m_sheet = std::get<SheetTemplate>(std::move(found));
        m_sheet_known = true;
    }
    if (m_sheet && !m_position_known) {
        const int positions = m_sheet->positions();
        m_next_position =
            m_positions
                ? m_positions->first_position(sheet_name(), m_options.start, positions)
                : first_sheet_position(std::nullopt, std::nullopt, m_options.start, positions);
        m_position_known = true;
    }
    return m_sheet;
}

const std::string& PdfDestination::sheet_name() const {
    return m_options.sheet.empty() && m_sheet ? m_sheet->name : m_options.sheet;
}

// The labels up to the next position are on paper, as far as the system can
// tell: a program after this one, and the next run of the system, go on
// from there.
void PdfDestination::labels_written() {
    if (m_positions) {
        m_positions->written(sheet_name(), m_next_position);
    }
}

void PdfDestination::take_run(const std::string& bytes, const LabelStock& stock) {
    const PrintedRun run = interpret_run(bytes);
    const auto& on = sheet();
    // Refused at the run that brings the label, also where runs are gathered
    // into a sheet written later, so the operator hears of it now.
    if (on) {
        if (auto reason = sheet_too_small(stock, *on)) {
            throw PrinterFault{FailureCode::device_fault, *reason};
        }
    }
    const int taken =
        on ? positions_of_run(run, stock, m_options.code, on->label_width_in, on->label_height_in)
           : 0;
    if (taken == 0) {
        write_file(bytes, stock, run, 1);
        return;
    }
    const int positions = on->positions();
    if (m_options.flush == SheetFlush::each_run) {
        write_file(bytes, stock, run, m_next_position);
        m_next_position = (m_next_position - 1 + taken) % positions + 1;
        labels_written();
        return;
    }
    if (!m_pending.empty() && !(stock == m_pending_stock)) {
        write_pending();
    }
    // A sheet that cannot be written fails this run, and keeps the runs
    // gathered before it for the next try.
    const std::string before = m_pending;
    const int before_start = m_pending_start;
    const int before_next = m_next_position;
    if (m_pending.empty()) {
        m_pending_stock = stock;
        m_pending_start = m_next_position;
    } else {
        m_pending += pdf_run_separator;
    }
    m_pending += bytes;
    const int reached = m_next_position - 1 + taken;
    m_next_position = reached % positions + 1;
    if (reached >= positions) {
        try {
            write_pending();
        } catch (const PrinterFault&) {
            m_pending = before;
            m_pending_start = before_start;
            m_next_position = before_next;
            throw;
        }
    }
}

void PdfDestination::end_session() {
    write_pending();
}

void PdfDestination::write_pending() {
    if (m_pending.empty()) {
        return;
    }
    const auto end = std::min(m_pending.find(pdf_run_separator), m_pending.size());
    write_file(m_pending, m_pending_stock,
               interpret_run(std::string_view(m_pending).substr(0, end)), m_pending_start);
    m_pending.clear();
    labels_written();
}

void PdfDestination::write_file(const std::string& bytes, const LabelStock& stock,
                                const PrintedRun& first, int start) {
    try {
        make_host_folders(m_folder);
    } catch (const Failure& failure) {
        throw pdf_fault(failure, "creating the folder " + m_folder.string());
    }
    const std::string base = base_name(now(), stock, first);
    // The PDF is drawn into a new file beside its name, which it takes whole,
    // flushed, and without replacing any file: the first of base.pdf,
    // base-2.pdf, ... that is free.
    std::optional<PathOutput> file;
    try {
        file.emplace(PathOutput::NewIn{m_folder});
    } catch (const Failure& failure) {
        throw pdf_fault(failure, "creating a file in " + m_folder.string());
    }
    PdfRequest request{stock, m_options, "KADRIX " + base, sheet()};
    request.options.sheet.clear();
    request.options.flush = SheetFlush{};
    request.options.start = start;
    if (request.sheet) {
        request.sheet->description.clear();
    }
    m_drawing->draw(bytes, request, file->descriptor());
    try {
        file->commit_as_new(
            [&](int n) {
                return base + (n > 1 ? "-" + std::to_string(n) : std::string{}) + ".pdf";
            },
            max_name_tries);
    } catch (const Failure& failure) {
        throw pdf_fault(failure, "writing " + (m_folder / (base + ".pdf")).string());
    }
}

}  // namespace kadrix::platform
