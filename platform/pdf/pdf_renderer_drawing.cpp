/*
 * Turns the raw print bytes into one PDF in two passes over the same runs: the first only counts
 * pages, the second draws. Bounds are checked ahead of both passes, since each works from the
 * stock and sheet. A refusal by the bounds or the count throws before the renderer exists, so
 * nothing has been written to the descriptor by then.
 */
#include "platform/pdf/pdf_renderer_drawing.h"

#include <algorithm>

#include "platform/pdf/pdf_page_count.h"
#include "platform/pdf/pdf_renderer.h"
#include "platform/printer/label_stock.h"
#include "platform/printer/printed_run.h"
#include "platform/printer/private/print_destination.h"

namespace kadrix::platform {

namespace {

// Calls `take` with each run of `bytes`: the runs between form feeds, an
// empty one left out where there are several.
template <typename Take>
void for_each_run(std::string_view bytes, Take take) {
    const bool several = bytes.find(pdf_run_separator) != std::string_view::npos;
    // Reaching bytes.size() itself lets empty input through once, so it still yields one empty
    // run. "A", form feed, "B" gives runs at 0 and 2; a trailing form feed adds none.
    for (std::size_t from = 0; from <= bytes.size();) {
        const std::size_t end = std::min(bytes.find(pdf_run_separator, from), bytes.size());
        if (!several || end > from) {
            take(bytes.substr(from, end - from));
        }
        from = end + 1;
    }
}

void check_bounds(const PdfRequest& request) {
    if (auto problem = stock_problem(request.stock)) {
        throw PrinterFault{FailureCode::device_fault, "the label stock: " + *problem};
    }
    if (request.sheet) {
        if (auto problem = sheet_problem(*request.sheet)) {
            throw PrinterFault{FailureCode::device_fault, "the sheet: " + *problem};
        }
    }
}

}  // namespace

void PdfRendererDrawing::draw(std::string_view bytes, const PdfRequest& request, int fd) {
    check_bounds(request);
    // A max_pages of 0 would mean no limit in PdfLayout, so an option of 0 or less becomes a limit
    // of one page.
    const PdfLayout layout{request.sheet, request.options.code, request.options.start,
                           std::max(1, request.options.max_pages)};
    PdfPageCount count(layout);
    for_each_run(bytes,
                 [&](std::string_view run) { count.add_run(interpret_run(run), request.stock); });
    if (count.pages() > layout.max_pages) {
        throw too_many_pages(layout.max_pages, count.pages());
    }
    PdfRenderer renderer(m_font, request.options, fd, request.title, layout);
    for_each_run(
        bytes, [&](std::string_view run) { renderer.add_run(interpret_run(run), request.stock); });
    renderer.finish();
}

}  // namespace kadrix::platform
