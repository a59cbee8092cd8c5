// A printer whose print runs all become pages of one PDF document, for
// rendering many records at once (the command-line renderer).
#pragma once

#include "platform/private/host_side.h"

#include <string>
#include <utility>

#include "platform/pdf/pdf_renderer.h"
#include "platform/printer/label_stock.h"
#include "platform/printer/printer.h"

namespace kadrix::platform {

// Each run is drawn when it ends, on the stock of the last begin_run(), as
// the PDF destination draws it, laid out as `layout` says. write() and end_run() never fail; a
// failure to write the document shows at finish().
class PdfDocumentPrinter : public Printer {
public:
    // Writes to `fd` (not owned); the font must outlive the printer.
    PdfDocumentPrinter(const PrinterFont& font, const PdfOptions& options, int fd,
                       const std::string& title, PdfLayout layout = {})
        : m_renderer(font, options, fd, title, std::move(layout)) {}

    void begin_run(const LabelStock& stock) override { m_stock = stock; }
    void write(std::string_view bytes, int location) override;
    void end_run(int location) override;

    // Completes the document; a run still open is drawn first. Throws
    // PrinterFault as PdfRenderer::finish() does.
    void finish();
    int runs() const { return m_runs; }
    // The sheet position the next label would take (1 without a sheet).
    int next_position() const { return m_renderer.next_position(); }
    // A calibration page, on the stock of the last begin_run().
    void add_calibration() { m_renderer.add_calibration(PrintedRun{}, m_stock); }

private:
    PdfRenderer m_renderer;
    LabelStock m_stock;
    std::string m_bytes;
    bool m_open = false;
    int m_runs = 0;
};

}  // namespace kadrix::platform
