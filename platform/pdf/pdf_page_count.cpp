/*
 * Works out how many pages runs will take by following the renderer's moves from position to
 * position without drawing. PdfPageCount carries the next free position and whether a sheet is
 * begun from one run to the next, so runs must be added in the order they are drawn. The sizes and
 * the plain-paper arithmetic are free functions, so that the drawing can use the same numbers.
 */
#include "platform/pdf/pdf_page_count.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/printer/label_positions.h"
#include "platform/printer/page_bounds.h"
#include "platform/printer/private/print_destination.h"
#include "platform/printer/sheet_fit.h"

namespace kadrix::platform {

namespace {

constexpr double pt_per_in = 72;
// Makes up for rounding in the product of inches and points: 71.9999999999 becomes 72 whole points
// and not 71.
constexpr double page_slack_pt = 1e-6;

}  // namespace

int plain_paper_lines_per_page() {
    // At least one line, as plain_paper_pages() divides by this.
    return std::max(1, static_cast<int>(largest_page_in / line_pitch_in));
}

std::int64_t plain_paper_pages(const PrintedRun& run) {
    const std::int64_t lines = std::max(1, run.lines);
    const std::int64_t per_page = plain_paper_lines_per_page();
    // Rounded up: one line more than a page takes makes two pages.
    return (lines + per_page - 1) / per_page;
}

double plain_paper_width_in(const PrintedRun& run, const LabelStock& stock) {
    // Printing 7.5 in wide with a margin of 0.1 in makes a page of 7.7 in; 0.5 in of printing
    // would make 0.7 in and is raised to 1.
    const double width_in = std::max(1.0, run.widest_in + 2 * stock.first_column_in);
    if (!(width_in <= largest_page_in)) {
        throw PrinterFault{FailureCode::device_fault,
                           "the printing is " + number_text(width_in) +
                               " in wide with its margins, wider than the largest page, " +
                               number_text(largest_page_in) + " in"};
    }
    return width_in;
}

PositionSize position_size(const LabelStock& stock, const std::optional<SheetTemplate>& sheet) {
    if (sheet) {
        return {sheet->label_width_in * pt_per_in, sheet->label_height_in * pt_per_in};
    }
    return {std::floor(stock.width_in * pt_per_in + page_slack_pt),
            std::floor(stock.height_in * pt_per_in + page_slack_pt)};
}

PrinterFault too_many_pages(int limit, std::optional<std::int64_t> pages) {
    const std::string made = pages ? "the run would make " + std::to_string(*pages) + " pages"
                                   : std::string("the run makes more pages");
    return PrinterFault{
        FailureCode::device_fault,
        made + ", more than the " + std::to_string(limit) + " the PDF printer takes (max-pages)"};
}

PdfPageCount::PdfPageCount(const PdfLayout& layout) : m_layout(layout) {
    if (m_layout.sheet) {
        // A start past the last position becomes the last one. The inner max() keeps the upper
        // bound from falling below 1, which std::clamp() requires.
        m_position = std::clamp(m_layout.start, 1, std::max(1, m_layout.sheet->positions()));
    }
}

void PdfPageCount::add_run(const PrintedRun& run, const LabelStock& stock) {
    if (m_layout.sheet) {
        if (auto reason = sheet_too_small(stock, *m_layout.sheet)) {
            throw PrinterFault{FailureCode::device_fault, *reason};
        }
    }
    if (is_alignment_pattern(run)) {
        // The sheet in progress ends but m_position stays: after labels on 1 to 3, the next label
        // opens a new sheet at position 4.
        m_page_open = false;
        ++m_pages;
        return;
    }
    if (!stock.has_labels()) {
        // Called only for the fault it throws when the page is too wide.
        plain_paper_width_in(run, stock);
        m_pages += plain_paper_pages(run);
        return;
    }
    const PositionSize size = position_size(stock, m_layout.sheet);
    take_positions(positions_of_run(run, stock, m_layout.code, size.width_pt / pt_per_in,
                                    size.height_pt / pt_per_in));
}

// Each position the next one of the sheet; a page opens with the first
// label put on a sheet, and a sheet ends with its last position.
void PdfPageCount::take_positions(std::int64_t count) {
    if (!m_layout.sheet) {
        m_pages += count;
        return;
    }
    if (count == 0) {
        return;
    }
    const std::int64_t positions = std::max(1, m_layout.sheet->positions());
    // A sheet already begun was counted when its first label was put on it.
    if (!m_page_open) {
        ++m_pages;
        m_page_open = true;
    }
    // With 10 positions, the next being 8 on an open sheet, 25 labels fill the 3 left; the other
    // 22 make 2 full sheets and one begun with 2 labels, so 3 pages are added and the next
    // position is 3.
    const std::int64_t left = positions - m_position + 1;
    if (count < left) {
        m_position += static_cast<int>(count);
        return;
    }
    count -= left;
    m_pages += count / positions;
    const std::int64_t rest = count % positions;
    m_position = static_cast<int>(1 + rest);
    // When the labels end just at a sheet's last position, no sheet is open and the next label
    // begins a new one at position 1.
    m_page_open = rest > 0;
    m_pages += rest > 0 ? 1 : 0;
}

}  // namespace kadrix::platform
