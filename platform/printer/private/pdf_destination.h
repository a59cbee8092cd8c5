// Print runs drawn true to size as PDF files, one file per run in a folder,
// for collections that print their labels on a laser or inkjet printer.
#pragma once

#include "platform/private/host_side.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/printer/label_stock.h"
#include "platform/printer/printer_settings.h"
#include "platform/printer/private/pdf_drawing.h"
#include "platform/printer/private/pdf_filter.h"
#include "platform/printer/private/print_destination.h"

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
    PdfDestination(std::filesystem::path folder, PdfOptions options,
                   std::unique_ptr<PdfDrawing> drawing, Clock clock = {});
    ~PdfDestination() override;

    void use_stock(const LabelStock& stock) override { m_stock = stock; }
    std::unique_ptr<PrintJob> start_job() override;

    PdfDrawing& drawing() { return *m_drawing; }
    const std::filesystem::path& folder() const { return m_folder; }
    const PdfOptions& options() const { return m_options; }
    std::chrono::system_clock::time_point now() const;

private:
    std::filesystem::path m_folder;
    PdfOptions m_options;
    std::unique_ptr<PdfDrawing> m_drawing;
    Clock m_clock;
    LabelStock m_stock;
};

}  // namespace kadrix::platform
