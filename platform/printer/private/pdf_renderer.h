// Print runs drawn true to size as the pages of one PDF document: each
// label a run covers on its stock put on a page of its own or on a position
// of a sheet, what the character printer would have printed on it fitted to
// it.
#pragma once

#include "platform/private/host_side.h"

#include <cairo.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/printer/label_stock.h"
#include "platform/printer/printed_run.h"
#include "platform/printer/printer_settings.h"
#include "platform/printer/private/printer_font.h"
#include "platform/printer/sheet_template.h"

namespace kadrix::platform {

// Where the labels go: a page each of the label's own size (no sheet, a
// label printer's page), or the positions of a sheet from `start` on, row by
// row, a new sheet when one is full; and the code of each record.
struct PdfLayout {
    std::optional<SheetTemplate> sheet = {};
    LabelCode code = LabelCode::none;
    int start = 1;
    int max_pages = 0;  // the most pages of the document; 0: any number
    friend bool operator==(const PdfLayout&, const PdfLayout&) = default;
};

// A run on label stock covers one label a pitch (its lines cut there); each
// takes one position. Characters sit in cells 1/10 inch (1/17.1 inch in
// condensed print) wide and 1/6 inch tall from the label's top, the left
// margin at the stock's first column. A line longer than the label's width
// allows is condensed to fit, and lines that reach below the label are
// brought closer, so that every line lies inside the label with an inset of
// label_inset_pt. With the outline on each label gets a thin cut line just
// inside its edges. The code of the accession number sits below the first
// label's lines where it fits (code_fits_below_lines), else on the next
// position of its own.
//
// An alignment pattern becomes a calibration page: the sheet's page (A4
// without a sheet) with 100 mm rules across and down, millimetre ticks,
// crosshairs at the corners of the first and last label positions, the
// pattern in those positions and the offset and scale in force in words.
//
// On plain paper (a stock without labels) the page is as wide and as long
// as the printing, with a margin of the stock's first column at each side,
// at most 200 inches a page.
//
// The offset and scale of the options move and stretch every page. The
// document is written to a descriptor in large blocks as it is drawn; a
// failed write is reported by finish(). A page past the layout's max_pages
// throws PrinterFault (device_fault) instead of opening; a renderer
// destroyed before finish() writes nothing more. The stock and the sheet
// must be within their bounds (stock_problem(), sheet_problem()). The font
// must outlive the renderer.
class PdfRenderer {
public:
    PdfRenderer(const PrinterFont& font, const PdfOptions& options, int fd,
                const std::string& title, PdfLayout layout = {});
    ~PdfRenderer();
    PdfRenderer(const PdfRenderer&) = delete;
    PdfRenderer& operator=(const PdfRenderer&) = delete;

    void add_run(const PrintedRun& run, const LabelStock& stock);
    // A calibration page of its own; `pattern` (may be empty) in the first
    // and last positions.
    void add_calibration(const PrintedRun& pattern, const LabelStock& stock);

    // The sheet position the next label takes (1 without a sheet).
    int next_position() const { return m_position; }

    // Completes the document, a part-filled sheet included. Throws
    // PrinterFault: out_of_paper (27) when the disk is full, device_fault
    // (25) for any other failure.
    void finish();

private:
    struct Box {
        double x_pt = 0;
        double y_pt = 0;
        double width_pt = 0;
        double height_pt = 0;
    };
    struct Lines;

    static cairo_status_t write_out(void* self, const unsigned char* data, unsigned int length);
    void flush_out();
    void open_page(double width_pt, double height_pt);
    void close_page();
    Box open_position(const LabelStock& stock);
    void close_position();
    void draw_outline(const Box& box);
    void draw_label(const Box& box, const Lines& lines, int first_line, int end_line,
                    const LabelStock& stock);
    void draw_code_of(const PrintedRun& run, const Box& box, const LabelStock& stock, bool below);
    void draw_plain_paper(const PrintedRun& run, const LabelStock& stock);
    // Where a printed line goes: its left edge and baseline in points, how
    // much it is squeezed across and down (1 for true size), and the column
    // from which nothing more is drawn.
    struct LineSpot {
        double left_pt;
        double baseline_pt;
        double across = 1;
        double down = 1;
        double clip_in = std::numeric_limits<double>::infinity();
    };
    // The line's characters as runs of glyphs, each at the pitch of its print.
    void draw_line(const Lines& lines, int line, const LineSpot& spot);
    void draw_words(const std::string& text, double x_pt, double baseline_pt, double size_pt);
    void draw_rules(double width_pt, double height_pt);

    const PrinterFont& m_font;
    PdfOptions m_options;
    PdfLayout m_layout;
    int m_fd = -1;
    int m_write_error = 0;  // errno of the first failed write
    std::string m_out;      // written in blocks of out_block_bytes
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    double m_ascent_em = 0;  // of the font, for the lines' extent
    double m_descent_em = 0;
    bool m_page_open = false;
    std::int64_t m_pages = 0;  // opened so far
    int m_position = 1;
    bool m_finished = false;
};

}  // namespace kadrix::platform
