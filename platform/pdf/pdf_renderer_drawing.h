// A PDF drawn in this process with cairo: the PDF filter's own work, and
// kadrix-labels'.
#pragma once

#include "platform/private/host_side.h"

#include "platform/pdf/printer_font.h"
#include "platform/printer/private/pdf_drawing.h"

namespace kadrix::platform {

// The run is read as the character printer reads it (printed_run.h) and
// drawn by PdfRenderer. A stock or sheet out of its bounds (stock_problem(),
// sheet_problem()), and runs that would make more pages than the options'
// max_pages, are refused with device_fault before any page is drawn. The
// font must outlive the drawing.
class PdfRendererDrawing : public PdfDrawing {
public:
    explicit PdfRendererDrawing(const PrinterFont& font) : m_font(font) {}

    void draw(std::string_view bytes, const PdfRequest& request, int fd) override;

private:
    const PrinterFont& m_font;
};

}  // namespace kadrix::platform
