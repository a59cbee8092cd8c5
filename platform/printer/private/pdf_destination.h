// Print runs drawn true to size as PDF files, one file per run in a folder,
// for collections that print their labels on a laser or inkjet printer.
#pragma once

#include "platform/private/host_side.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/printer/label_stock.h"
#include "platform/printer/printed_run.h"
#include "platform/printer/printer_settings.h"
#include "platform/printer/private/pdf_drawing.h"
#include "platform/printer/private/pdf_filter.h"
#include "platform/printer/private/print_destination.h"
#include "platform/printer/private/sheet_position_state.h"
#include "platform/printer/sheet_template.h"

namespace kadrix::platform {

// Each run is drawn on the stock last given to use_stock() (plain paper
// before any) when it finishes, and appears whole under its own name:
//     YYYYMMDD-HHMMSS-PROGRAM-ACCESSION.pdf
// (local time; PROGRAM the stock's program, or "print"; ACCESSION the text
// before " - " on the run's first line, its letters, digits and hyphens
// kept and anything else as "_", or "alignment" for an alignment pattern,
// or "labels"). A name already taken gets "-2", "-3", ...; no file is ever
// replaced. A run abandoned before it finishes leaves no file.
//
// With a sheet (the options' sheet, or one given), each label takes the
// next position of the sheet and the position goes on from run to run. The
// first run's first position is the sheet positions' first_position() (the
// one carried from the program before, the one kept in the state file for
// start = next, else the options' start); without sheet positions, the
// options' start (1 for next). Each time labels on the sheet are written
// out, the position after them is told to the sheet positions. Flushed
// at_exit, the runs gather in one file per
// sheet, written once the sheet is full (a record whose labels run over
// continues on the next sheet in the same file, and the next file goes on
// from there) and, part-filled, at end_session(), when the stock changes,
// or when the destination goes. Flushed each_run, every run is a file of
// its own with its labels where the last run's left off, to feed the same
// sheet again. An alignment pattern and plain paper are always a file of
// their own and take no position.
//
// The drawing is the PDF filter's (PdfFilterDrawing), or one given.
// Failures, at finish(): a folder that cannot be made or written, or a
// missing font, is device_fault (25); a full disk or quota is out_of_paper
// (27); a filter that does not finish in time is device_timeout (24). A run
// larger than run_limit_bytes fails at the write that passes it with
// device_fault.
class PdfDestination : public PrintDestination {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static constexpr std::size_t run_limit_bytes = pdf_run_limit_bytes;

    // Drawn by the PDF filter of this installation, with a timeout of 10 s.
    PdfDestination(std::filesystem::path folder, PdfOptions options, Clock clock = {});
    // `positions` (not owned, may be null) must outlive the destination.
    PdfDestination(std::filesystem::path folder, PdfOptions options,
                   std::unique_ptr<PdfDrawing> drawing, Clock clock = {},
                   std::optional<SheetTemplate> sheet = std::nullopt,
                   SheetPositionState* positions = nullptr);
    ~PdfDestination() override;

    void use_stock(const LabelStock& stock) override;
    std::unique_ptr<PrintJob> start_job() override;
    void end_session() override;

    // A finished run's bytes: drawn into a file, or gathered on the sheet.
    void take_run(const std::string& bytes, const LabelStock& stock);

    PdfDrawing& drawing() { return *m_drawing; }
    const std::filesystem::path& folder() const { return m_folder; }
    const PdfOptions& options() const { return m_options; }
    std::chrono::system_clock::time_point now() const;

private:
    const std::optional<SheetTemplate>& sheet();
    const std::string& sheet_name() const;
    void labels_written();
    void write_file(const std::string& bytes, const LabelStock& stock, const PrintedRun& first,
                    int start);
    void write_pending();

    std::filesystem::path m_folder;
    PdfOptions m_options;
    std::unique_ptr<PdfDrawing> m_drawing;
    Clock m_clock;
    LabelStock m_stock;
    std::optional<SheetTemplate> m_sheet;
    bool m_sheet_known = false;  // looked up, or given
    SheetPositionState* m_positions = nullptr;
    bool m_position_known = false;  // the first run's first position chosen
    int m_next_position = 1;
    // Runs gathered on the sheet not yet written, separated by
    // pdf_run_separator; their stock; the position the first took.
    std::string m_pending;
    LabelStock m_pending_stock;
    int m_pending_start = 1;
};

}  // namespace kadrix::platform
