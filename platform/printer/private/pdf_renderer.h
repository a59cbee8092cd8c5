// Print runs drawn true to size as the pages of one PDF document: the label
// stock as the page, what the character printer would have printed on it.
#pragma once

#include "platform/private/host_side.h"

#include <cairo.h>

#include <string>

#include "platform/printer/label_stock.h"
#include "platform/printer/printed_run.h"
#include "platform/printer/printer_settings.h"
#include "platform/printer/private/printer_font.h"

namespace kadrix::platform {

// A page is the strip of labels a run covers: the stock's label width, and
// as many labels as the run's lines reach (one at least). Characters sit in
// cells 1/10 inch (1/17.1 in condensed print) wide and 1/6 inch tall, the
// first line at the top of the first label, the left margin at the stock's
// first column. With the outline on, and always for an alignment pattern,
// each label gets a thin cut line just inside its edges. A run longer than
// a PDF page may be (200 inches) goes on as many pages as it needs. On
// plain paper the page is as wide and as long as the printing, with a
// margin of the stock's first column at each side.
//
// The document is written to a descriptor as it is drawn; a failed write is
// reported by finish(). The font must outlive the renderer.
class PdfRenderer {
public:
    PdfRenderer(const PrinterFont& font, const PdfOptions& options, int fd,
                const std::string& title);
    ~PdfRenderer();
    PdfRenderer(const PdfRenderer&) = delete;
    PdfRenderer& operator=(const PdfRenderer&) = delete;

    void add_run(const PrintedRun& run, const LabelStock& stock);

    // Completes the document. Throws PrinterFault: out_of_paper (27) when
    // the disk is full, device_fault (25) for any other failure.
    void finish();

private:
    static cairo_status_t write_out(void* self, const unsigned char* data, unsigned int length);
    struct Page;
    void draw_page(const Page& page, const PrintedRun& run, const LabelStock& stock, bool outline);
    void draw_outline(const Page& page, const LabelStock& stock);
    void draw_text(const Page& page, const PrintedRun& run, const LabelStock& stock);

    const PrinterFont& m_font;
    PdfOptions m_options;
    int m_fd = -1;
    int m_write_error = 0;  // errno of the first failed write
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    bool m_finished = false;
};

}  // namespace kadrix::platform
