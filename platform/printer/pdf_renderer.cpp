/*
 * Draws interpreted print runs true to size into one PDF, streamed through cairo to a file
 * descriptor. add_run() cuts the run's strip into pages and draw_page() draws the outlines and the
 * text of each one. Write errors are kept in m_write_error while cairo works and thrown by
 * finish(), which must be called to learn whether the PDF is whole.
 */
#include "platform/printer/private/pdf_renderer.h"

#include <cairo-pdf.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/printer/private/print_destination.h"

namespace kadrix::platform {

namespace {

constexpr double pt_per_in = 72;
constexpr double pt_per_mm = pt_per_in / 25.4;
constexpr double longest_page_in = 200;  // the largest page PDF readers take
constexpr double outline_pt = 0.25;
constexpr double glyph_height_pt = 10;  // capitals 1/10 inch tall, as a 9-pin head prints
constexpr double baseline_pt = 9;       // from the top of a character's 12-point cell
constexpr double slack = 1e-6;          // rounding in whole-label counts

// Rounds up to whole units, but forgives rounding noise: 2.0000000001 gives 2, while 2.1 gives 3.
int whole(double count) {
    return static_cast<int>(std::ceil(count - slack));
}

PrinterFault write_fault(int error) {
    const bool full = error == ENOSPC || error == EDQUOT;
    return PrinterFault{full ? FailureCode::out_of_paper : FailureCode::device_fault,
                        std::string("writing the PDF: ") + std::strerror(error)};
}

}  // namespace

// A piece of the run's strip that becomes one PDF page, measured in inches.
struct PdfRenderer::Page {
    double width_in = 0;
    double top_in = 0;  // where the page starts on the run's strip
    double height_in = 0;
    int first_label = 0;
    int labels = 0;  // 0 on plain paper
};

namespace {

// Splits a strip of `count` units of `unit_in` each into pages.
template <typename MakePage>
void split(int count, double unit_in, MakePage make_page) {
    // At 0.5 inch a unit, 400 units fit on a page, so 500 units give pages of 400 and 100. A unit
    // longer than the limit still gets a page of its own; a step of 0 would never end the loop.
    const int per_page = std::max(1, static_cast<int>(longest_page_in / unit_in));
    for (int first = 0; first < count; first += per_page) {
        make_page(first, std::min(per_page, count - first));
    }
}

}  // namespace

PdfRenderer::PdfRenderer(const PrinterFont& font, const PdfOptions& options, int fd,
                         const std::string& title)
    : m_font(font), m_options(options), m_fd(fd) {
    // The one-inch size is only a start; draw_page() sets the size of each page. Cairo keeps
    // `this` for its callback, so the renderer must stay at the same address.
    m_surface =
        cairo_pdf_surface_create_for_stream(&PdfRenderer::write_out, this, pt_per_in, pt_per_in);
    cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_CREATOR, "KADRIX");
    m_cr = cairo_create(m_surface);
    cairo_font_options_t* font_options = cairo_font_options_create();
    // Hinting would fit the glyphs and their widths to a pixel grid, which spoils true size.
    cairo_font_options_set_hint_metrics(font_options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(font_options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(m_cr, font_options);
    cairo_font_options_destroy(font_options);
    cairo_set_font_face(m_cr, m_font.face());
}

PdfRenderer::~PdfRenderer() {
    // Destroying a surface that was not finished finishes it, so write_out() may still be called
    // here and the descriptor must still be open. An error at this point is not reported.
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

// Cairo calls this from C code, which an exception must not cross, so the error is stored for
// finish(). After the first error nothing more is written.
cairo_status_t PdfRenderer::write_out(void* self, const unsigned char* data, unsigned int length) {
    auto& renderer = *static_cast<PdfRenderer*>(self);
    while (length > 0 && renderer.m_write_error == 0) {
        const ssize_t n = ::write(renderer.m_fd, data, length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write of 0 bytes sets no errno; EIO stands in for it, as the loop would otherwise
            // try forever.
            renderer.m_write_error = n < 0 ? errno : EIO;
            break;
        }
        data += n;
        length -= static_cast<unsigned int>(n);
    }
    return renderer.m_write_error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

void PdfRenderer::add_run(const PrintedRun& run, const LabelStock& stock) {
    // An alignment pattern gets its outline even when outlines are off.
    const bool outline = m_options.outline || is_alignment_pattern(run);
    std::vector<Page> pages;
    if (stock.has_labels()) {
        // A started label counts whole: 7 lines on labels of 3 lines make 3 labels. An empty run
        // still gets one.
        const int labels = std::max(1, whole(run.lines * line_pitch_in / stock.pitch_in));
        split(labels, stock.pitch_in, [&](int first, int count) {
            pages.push_back(
                {stock.width_in, first * stock.pitch_in, count * stock.pitch_in, first, count});
        });
    } else {
        // The margin is added on both sides: text 6.5 inches wide with a margin of 0.1 makes a
        // page of 6.7 inches.
        const double width_in = std::max(1.0, run.widest_in + 2 * stock.first_column_in);
        split(std::max(1, run.lines), line_pitch_in, [&](int first, int count) {
            pages.push_back({width_in, first * line_pitch_in, count * line_pitch_in, 0, 0});
        });
    }
    for (const Page& page : pages) {
        draw_page(page, run, stock, outline);
    }
}

void PdfRenderer::draw_page(const Page& page, const PrintedRun& run, const LabelStock& stock,
                            bool outline) {
    // Cairo takes a new page size only before anything is drawn on that page.
    cairo_pdf_surface_set_size(m_surface, page.width_in * pt_per_in, page.height_in * pt_per_in);
    cairo_save(m_cr);
    // Moved before scaling, so the offset stays in true millimetres whatever the stretch. The save
    // and restore around it keep offsets from adding up from page to page.
    cairo_translate(m_cr, m_options.offset_right_mm * pt_per_mm,
                    m_options.offset_down_mm * pt_per_mm);
    cairo_scale(m_cr, m_options.scale_across, m_options.scale_down);
    cairo_set_source_rgb(m_cr, 0, 0, 0);
    if (outline) {
        draw_outline(page, stock);
    }
    draw_text(page, run, stock);
    cairo_restore(m_cr);
    cairo_show_page(m_cr);
}

// The cut line lies just inside each label, so that none of it is lost at
// the page's edge.
void PdfRenderer::draw_outline(const Page& page, const LabelStock& stock) {
    const double inset = outline_pt / 2;
    cairo_set_line_width(m_cr, outline_pt);
    for (int i = 0; i < page.labels; ++i) {
        const double top_pt = i * stock.pitch_in * pt_per_in;
        // A stroke lies half on each side of its path. A label 2.5 inches wide is 180 points: the
        // path runs from 0.125 to 179.875 and the line covers 0 to 180.
        cairo_rectangle(m_cr, inset, top_pt + inset, stock.width_in * pt_per_in - outline_pt,
                        stock.height_in * pt_per_in - outline_pt);
    }
    cairo_stroke(m_cr);
}

// Characters in groups of one line and one pitch, each group one glyph run.
void PdfRenderer::draw_text(const Page& page, const PrintedRun& run, const LabelStock& stock) {
    std::vector<cairo_glyph_t> glyphs;
    const PrintedChar* group = nullptr;
    const auto flush = [&] {
        if (!glyphs.empty()) {
            const double pitch_in = group->condensed ? condensed_pitch_in : pica_pitch_in;
            cairo_matrix_t size;
            // Width and height are scaled apart, so that one glyph advance equals one printer
            // pitch at a fixed height. With a pitch of 0.1 inch and an advance of 0.6 em the width
            // scale is 7.2 / 0.6 = 12.
            cairo_matrix_init_scale(&size, pitch_in * pt_per_in / m_font.advance_em(),
                                    glyph_height_pt);
            cairo_set_font_matrix(m_cr, &size);
            cairo_show_glyphs(m_cr, glyphs.data(), static_cast<int>(glyphs.size()));
            glyphs.clear();
        }
    };
    // The page takes lines from first_line up to but not including end_line, so a line at a page
    // break is drawn once, on the page where it starts.
    const int first_line = whole(page.top_in / line_pitch_in);
    const int end_line = whole((page.top_in + page.height_in) / line_pitch_in);
    for (const PrintedChar& c : run.chars) {
        if (c.line < first_line || c.line >= end_line) {
            continue;
        }
        if (group == nullptr || c.line != group->line || c.condensed != group->condensed) {
            // Flushed before `group` changes, because flush() takes the pitch of the waiting
            // glyphs from it.
            flush();
            group = &c;
        }
        const unsigned long glyph = m_font.glyph(c.byte);
        // A byte without a glyph is left out; the others have positions of their own and do not
        // move.
        if (glyph != 0) {
            glyphs.push_back({glyph, (stock.first_column_in + c.column_in) * pt_per_in,
                              (c.line * line_pitch_in - page.top_in) * pt_per_in + baseline_pt});
        }
    }
    flush();
}

void PdfRenderer::finish() {
    if (m_finished) {
        return;
    }
    // Set before the work, so a second call does nothing, even after a failure.
    m_finished = true;
    // Cairo writes the rest of the document here, so errors can be judged only afterwards.
    cairo_surface_finish(m_surface);
    // Looked at before cairo's status, which says only that writing failed; the stored errno tells
    // a full disk from a device fault.
    if (m_write_error != 0) {
        throw write_fault(m_write_error);
    }
    const cairo_status_t status = cairo_surface_status(m_surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        throw PrinterFault{FailureCode::device_fault,
                           std::string("drawing the PDF: ") + cairo_status_to_string(status)};
    }
}

}  // namespace kadrix::platform
