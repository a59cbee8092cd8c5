// The pages PdfRenderer makes of print runs, counted without drawing them,
// so that a document of more pages than the PDF printer takes is refused
// before any page of it is written; and the sizes of those pages, which
// the count and the drawing both take from here.
#pragma once

#include "platform/private/host_side.h"

#include <cstdint>
#include <optional>

#include "platform/pdf/pdf_renderer.h"
#include "platform/printer/label_stock.h"
#include "platform/printer/printed_run.h"
#include "platform/printer/private/print_destination.h"
#include "platform/printer/sheet_template.h"

namespace kadrix::platform {

// Plain paper: the lines a page takes (as many as the largest page holds),
// the pages of a run (its lines, one at least, so many a page), and the
// width of its pages (its printing and the margin at each side, an inch at
// least). A page wider than largest_page_in is refused: plain_paper_width_in
// throws PrinterFault (device_fault).
int plain_paper_lines_per_page();
std::int64_t plain_paper_pages(const PrintedRun& run);
double plain_paper_width_in(const PrintedRun& run, const LabelStock& stock);

// The size of one label position in points: the sheet's label, or without a
// sheet the stock's label to its last whole point (cairo 1.16 clips a page
// to its whole points, so the outline at the label's edge shows).
struct PositionSize {
    double width_pt = 0;
    double height_pt = 0;
};
PositionSize position_size(const LabelStock& stock, const std::optional<SheetTemplate>& sheet);

// The failure of a document of more than `limit` pages (`pages` when they
// are known): device_fault, with the numbers in its words.
PrinterFault too_many_pages(int limit, std::optional<std::int64_t> pages = std::nullopt);

// Counts as PdfRenderer lays out: on a sheet, its positions from the
// layout's start on, a page for each sheet a label is put on; without one,
// a page a position; a page for each calibration page (the alignment
// pattern), which ends the sheet in progress; plain paper as above. The
// layout must outlive the count.
class PdfPageCount {
public:
    explicit PdfPageCount(const PdfLayout& layout);

    // The pages of the run, as PdfRenderer::add_run draws them. Throws
    // PrinterFault (device_fault) for a plain-paper page wider than the
    // largest page, and for labels on a sheet too small for them
    // (sheet_too_small()), as the drawing does.
    void add_run(const PrintedRun& run, const LabelStock& stock);
    std::int64_t pages() const { return m_pages; }

private:
    void take_positions(std::int64_t count);

    const PdfLayout& m_layout;
    std::int64_t m_pages = 0;
    int m_position = 1;
    bool m_page_open = false;
};

}  // namespace kadrix::platform
