// Print runs drawn true to size as the pages of one PDF document: each
// label a run covers on its stock put on a page of its own or on a position
// of a sheet, what the character printer would have printed on it fitted to
// it.
#pragma once

#include "platform/private/host_side.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/pdf/printer_font.h"
#include "platform/printer/label_safe_area.h"
#include "platform/printer/label_stock.h"
#include "platform/printer/printed_run.h"
#include "platform/printer/printer_settings.h"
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
// margin at the stock's first column. Ink keeps label_safe_margin_pt (1 mm)
// from every cut edge and, where the sheet's labels have rounded corners,
// from the arcs (LabelSafeArea): lines that would reach below it are
// brought closer, a line longer than its width allows is condensed, and
// the left margin moves in out of a rounded corner. Each glyph is taken at
// its ink and its cell together (GlyphBox), so an accent or a block is as
// far inside as a letter. With the outline on each label gets a thin cut
// line just inside its edges, its corners rounded as the sheet's. The code
// of the accession number sits below the first label's lines where it fits
// (code_fits_below_lines), else on the next position of its own, inside
// the safe area too. A sheet whose labels are less than least_sheet_share
// of the stock's (sheet_too_small()) is refused: add_run throws
// PrinterFault (device_fault) with the reason, drawing nothing of the run.
//
// An alignment pattern becomes a calibration page: the sheet's page (A4
// without a sheet) with 100 mm rules across and down, millimetre ticks and
// numbered centimetres (no number over a rule or a tick), crosses at the
// corners of the first and last label positions and their outlines, none
// of them nearer than 5 mm to the page's edges, the pattern in those
// positions and the offset and scale in force in words.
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
        double radius_pt = 0;  // of the die-cut's corners
    };
    struct Lines;
    // Where a line's ink reaches at full size from its left margin and
    // baseline, in points (y down); nothing when it prints nothing.
    struct LineReach {
        double left = HUGE_VAL;
        double right = -HUGE_VAL;
        double top = 0;
        double bottom = 0;
        bool inked = false;
    };

    static cairo_status_t write_out(void* self, const unsigned char* data, unsigned int length);
    void flush_out();
    void open_page(double width_pt, double height_pt);
    void close_page();
    Box open_position(const LabelStock& stock);
    Box sheet_box(int position) const;
    void close_position();
    void check_sheet_holds(const LabelStock& stock) const;
    static LabelSafeArea safe_area(const Box& box);
    LineReach reach_of(const Lines& lines, int line) const;
    GlyphBox words_reach(const std::string& text, double size_pt) const;
    void rounded_rectangle(double x, double y, double width, double height, double radius);
    void draw_outline(const Box& box);
    void draw_corner_marks(const Box& box, double page_width_pt, double page_height_pt);
    void draw_label(const Box& box, const Lines& lines, int first_line, int end_line,
                    const LabelStock& stock);
    void draw_code_of(const PrintedRun& run, const Box& box, const LabelStock& stock, bool below);
    void draw_plain_paper(const PrintedRun& run, const LabelStock& stock);
    // Where a printed line goes: its left edge and baseline in points, and
    // how much it is squeezed across and down (1 for true size).
    struct LineSpot {
        double left_pt;
        double baseline_pt;
        double across = 1;
        double down = 1;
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
    bool m_page_open = false;
    std::int64_t m_pages = 0;  // opened so far
    int m_position = 1;
    bool m_finished = false;
};

}  // namespace kadrix::platform
