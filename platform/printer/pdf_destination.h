// Print runs drawn true to size as PDF files, one file per run in a folder,
// for collections that print their labels on a laser or inkjet printer.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/printer/label_stock.h"
#include "platform/printer/print_destination.h"
#include "platform/printer/printer_font.h"
#include "platform/printer/printer_settings.h"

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
// Failures, at finish(): a folder that cannot be made or written, or a
// missing font, is device_fault (25); a full disk or quota is out_of_paper
// (27). A run larger than run_limit_bytes fails at the write that passes it
// with device_fault.
class PdfDestination : public PrintDestination {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static constexpr std::size_t run_limit_bytes = 16u << 20;

    PdfDestination(std::filesystem::path folder, PdfOptions options, Clock clock = {});
    ~PdfDestination() override;

    void use_stock(const LabelStock& stock) override { m_stock = stock; }
    std::unique_ptr<PrintJob> start_job() override;

    // The font, loaded at the first run that needs it.
    const PrinterFont& font();
    const std::filesystem::path& folder() const { return m_folder; }
    const PdfOptions& options() const { return m_options; }
    std::chrono::system_clock::time_point now() const;

private:
    std::filesystem::path m_folder;
    PdfOptions m_options;
    Clock m_clock;
    LabelStock m_stock;
    std::unique_ptr<PrinterFont> m_font;
};

}  // namespace kadrix::platform
