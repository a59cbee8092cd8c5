/*
 * Draws interpreted print runs through cairo into one PDF written to a file descriptor. add_run()
 * takes one of three paths: an alignment pattern becomes a calibration page, stock without labels
 * gets pages sized to the printing, and other runs fill labels, one to a page or at successive
 * positions of a sheet. The open page and the next position carry over between runs, so labels of
 * several runs can share a sheet. Cairo's output collects in m_out by way of write_out(), and the
 * first write error is kept until finish(), the last call, which completes the document or throws.
 */
#include "platform/printer/private/pdf_renderer.h"

#include <cairo-pdf.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/files/private/host_error.h"
#include "platform/printer/label_positions.h"
#include "platform/printer/private/pdf_code.h"
#include "platform/printer/private/pdf_page_count.h"
#include "platform/printer/private/print_destination.h"

namespace kadrix::platform {

namespace {

constexpr double pt_per_in = 72;
// About 2.835 points, so the 100 mm calibration rule comes to about 283.5 points.
constexpr double pt_per_mm = pt_per_in / 25.4;
constexpr double glyph_height_pt = 10;  // capitals 1/10 inch tall, as a 9-pin head prints
constexpr double baseline_pt = 9;       // from the top of a character's 12-point cell
constexpr double line_pt = line_pitch_in * pt_per_in;
// Cairo's output is gathered to at least 65,536 bytes before it is written, except for the rest
// that finish() flushes.
constexpr std::size_t out_block_bytes = 1u << 16;

// The calibration page: A4 without a sheet; its rules and marks.
constexpr double a4_width_pt = 210 * pt_per_mm;
constexpr double a4_height_pt = 297 * pt_per_mm;
constexpr double rule_mm = 100;
constexpr double rule_pt = 0.5;
constexpr double tick_mm[] = {1.5, 2.5, 4};  // every mm, every 5 mm, every 10 mm
constexpr double cross_arm_mm = 4;
constexpr double words_pt = 9;

PrinterFault write_fault(int error) {
    // A full disk, a quota or the file-size limit (EFBIG) are out of paper.
    const bool full = failure_for_errno(error) == FailureCode::disk_full;
    return PrinterFault{full ? FailureCode::out_of_paper : FailureCode::device_fault,
                        std::string("writing the PDF: ") + std::strerror(error)};
}

// 0xFF is the second blank of code page 437. Both take up a column but leave no ink, so they do
// not count towards a line's width.
bool blank(const PrintedChar& c) {
    return c.byte == ' ' || c.byte == 0xFF;
}

double pitch_of(const PrintedChar& c) {
    return c.condensed ? condensed_pitch_in : pica_pitch_in;
}

// At most two decimals, without trailing zeros: 1.50 gives "1.5" and 100.00 gives "100", the point
// having stopped the zeros before it from being erased. -0.001 prints as "-0.00", shrinks to "-0"
// and comes out as "0".
std::string number_text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string out = text;
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.') {
        out.pop_back();
    }
    return out == "-0" ? "0" : out;
}

}  // namespace

// The characters of a run line by line: chars[first[n], first[n + 1]) are
// those of line n.
struct PdfRenderer::Lines {
    // Two entries more than run.lines: one start for each line, one for a line after the last, and
    // the end of that one. The slices rely on chars standing in line order, which printing order
    // gives because a line feed only moves down.
    explicit Lines(const PrintedRun& run) : chars(run.chars), first(run.lines + 2, 0) {
        for (const PrintedChar& c : chars) {
            if (c.line >= 0 && c.line <= run.lines) {
                // Each character is counted one slot to the right, so that the running sum below
                // turns counts into starts: a run of 3 lines with 3, 0 and 2 characters gives 0,
                // 3, 3, 5, 5.
                ++first[static_cast<std::size_t>(c.line) + 1];
            }
        }
        for (std::size_t n = 1; n < first.size(); ++n) {
            first[n] += first[n - 1];
        }
    }
    // One more than run.lines, so loops over a run's lines are bounded by this count and not by
    // the size of first, whose last entry is only an end.
    int count() const { return static_cast<int>(first.size()) - 1; }
    const PrintedChar* begin(int line) const { return chars.data() + first[line]; }
    const PrintedChar* end(int line) const { return chars.data() + first[line + 1]; }
    // The right edge of the line's last printed character, in inches.
    double width_in(int line) const {
        // A maximum, because a carriage return lets later characters print further left than
        // earlier ones. A line of blanks alone keeps 0, which draw_label() takes as nothing
        // printed.
        double right = 0;
        for (const PrintedChar* c = begin(line); c != end(line); ++c) {
            if (!blank(*c)) {
                right = std::max(right, c->column_in + pitch_of(*c));
            }
        }
        return right;
    }

    // Held by reference: the run must outlive its Lines.
    const std::vector<PrintedChar>& chars;
    std::vector<std::size_t> first;
};

PdfRenderer::PdfRenderer(const PrinterFont& font, const PdfOptions& options, int fd,
                         const std::string& title, PdfLayout layout)
    : m_font(font), m_options(options), m_layout(std::move(layout)), m_fd(fd) {
    if (m_layout.sheet) {
        // The inner max keeps the upper bound from falling below 1, for which clamp is undefined.
        // On a sheet of 24 positions a start of 0 becomes 1 and a start of 30 becomes 24.
        m_position = std::clamp(m_layout.start, 1, std::max(1, m_layout.sheet->positions()));
    }
    m_out.reserve(out_block_bytes);
    // Cairo keeps this pointer for write_out(), so the renderer must stay at one address while the
    // surface lives. The size given here does not matter to the pages drawn, as open_page() sets
    // each one's own.
    m_surface =
        cairo_pdf_surface_create_for_stream(&PdfRenderer::write_out, this, pt_per_in, pt_per_in);
    cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_CREATOR, "KADRIX");
    m_cr = cairo_create(m_surface);
    cairo_font_options_t* font_options = cairo_font_options_create();
    // Without hinting, glyph shapes and metrics scale exactly and do not snap to a pixel grid,
    // which printing true to size depends on.
    cairo_font_options_set_hint_metrics(font_options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(font_options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(m_cr, font_options);
    cairo_font_options_destroy(font_options);
    cairo_set_font_face(m_cr, m_font.face());
    // At size 1 the extents read below are fractions of an em, which draw_label() multiplies by
    // the glyph height.
    cairo_set_font_size(m_cr, 1);
    cairo_font_extents_t extents{};
    cairo_font_extents(m_cr, &extents);
    m_ascent_em = extents.ascent;
    m_descent_em = extents.descent;
}

PdfRenderer::~PdfRenderer() {
    // Destroying an unfinished surface finishes it, and cairo would then send the end of the
    // document. With an error already set, flush_out() writes nothing more. Blocks written earlier
    // stay in the file.
    if (!m_finished && m_write_error == 0) {
        m_write_error = ECANCELED;  // a document given up on is not completed
    }
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

// Called by cairo with each piece of the document. What does not fill a block waits in m_out.
// Since m_write_error is not reset, a failure is reported to cairo on this call and on later ones.
cairo_status_t PdfRenderer::write_out(void* self, const unsigned char* data, unsigned int length) {
    auto& renderer = *static_cast<PdfRenderer*>(self);
    renderer.m_out.append(reinterpret_cast<const char*>(data), length);
    if (renderer.m_out.size() >= out_block_bytes) {
        renderer.flush_out();
    }
    return renderer.m_write_error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// write() may take only part of the data, so the loop goes on from where it stopped, and a call
// interrupted by a signal is repeated. The buffer is emptied even after an error: the document is
// lost by then, and keeping the bytes would only let memory grow.
void PdfRenderer::flush_out() {
    const char* data = m_out.data();
    std::size_t length = m_out.size();
    while (length > 0 && m_write_error == 0) {
        const ssize_t n = ::write(m_fd, data, length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write that takes nothing sets no errno. Counting it as EIO ends a loop that could
            // otherwise run for ever.
            m_write_error = n < 0 ? errno : EIO;
            break;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    m_out.clear();
}

// The limit is tested before anything changes: with max_pages 2 the third call throws and no page
// is opened. A limit of 0 means none.
void PdfRenderer::open_page(double width_pt, double height_pt) {
    if (m_layout.max_pages > 0 && m_pages >= m_layout.max_pages) {
        throw too_many_pages(m_layout.max_pages);
    }
    ++m_pages;
    // Cairo wants the size set before anything is drawn on the page.
    cairo_pdf_surface_set_size(m_surface, width_pt, height_pt);
    cairo_save(m_cr);
    // Moving before scaling keeps the offset in true millimetres: with 2 mm and a scale of 1.01, a
    // point at 100 mm lands at 2 + 101 = 103 mm. The other way round the offset would be scaled
    // too.
    cairo_translate(m_cr, m_options.offset_right_mm * pt_per_mm,
                    m_options.offset_down_mm * pt_per_mm);
    cairo_scale(m_cr, m_options.scale_across, m_options.scale_down);
    cairo_set_source_rgb(m_cr, 0, 0, 0);
    m_page_open = true;
}

// Does nothing without an open page, so callers need not ask first. The restore undoes the offset
// and scale of open_page(), which would otherwise build up from page to page.
void PdfRenderer::close_page() {
    if (m_page_open) {
        cairo_restore(m_cr);
        cairo_show_page(m_cr);
        m_page_open = false;
    }
}

// Without a sheet each label is a page of its own, the size of the stock. On a sheet a page is
// opened only when none is, so labels go on filling the one begun. The box is given before the
// options' offset and scale, which the page's transform adds.
PdfRenderer::Box PdfRenderer::open_position(const LabelStock& stock) {
    const PositionSize size = position_size(stock, m_layout.sheet);
    if (!m_layout.sheet) {
        open_page(stock.width_in * pt_per_in, stock.height_in * pt_per_in);
        return Box{0, 0, size.width_pt, size.height_pt};
    }
    const SheetTemplate& sheet = *m_layout.sheet;
    if (!m_page_open) {
        open_page(sheet.page_width_in * pt_per_in, sheet.page_height_in * pt_per_in);
    }
    return Box{sheet.label_left_in(m_position) * pt_per_in,
               sheet.label_top_in(m_position) * pt_per_in, size.width_pt, size.height_pt};
}

void PdfRenderer::close_position() {
    if (!m_layout.sheet) {
        close_page();
        return;
    }
    // Positions count from 1. On a sheet of 24 the step to 25 closes the page and goes back to 1;
    // before that the page stays open for the next label, even one of a later run.
    if (++m_position > m_layout.sheet->positions()) {
        close_page();
        m_position = 1;
    }
}

void PdfRenderer::add_run(const PrintedRun& run, const LabelStock& stock) {
    // Tested before the stock, so that a pattern gives a calibration page on plain paper and
    // labels alike.
    if (is_alignment_pattern(run)) {
        add_calibration(run, stock);
        return;
    }
    if (!stock.has_labels()) {
        draw_plain_paper(run, stock);
        return;
    }
    const Lines lines(run);
    const int per_label = lines_per_label(stock);
    const int labels = labels_of_run(run, stock);
    const bool wants_code = m_layout.code != LabelCode::none && !accession_of(run).empty();
    for (int label = 0; label < labels; ++label) {
        const Box box = open_position(stock);
        if (m_options.outline) {
            draw_outline(box);
        }
        const std::int64_t first =
            std::min<std::int64_t>(std::int64_t{label} * per_label, lines.count());
        const std::int64_t end = std::min<std::int64_t>(first + per_label, lines.count());
        draw_label(box, lines, static_cast<int>(first), static_cast<int>(end), stock);
        // The code is drawn once in a run: under the first label's lines where it fits, or else on
        // a position of its own after the last label. A run of one label can take either branch.
        if (label == 0 && wants_code &&
            code_fits_below_lines(m_layout.code, stock, box.width_pt / pt_per_in,
                                  box.height_pt / pt_per_in)) {
            draw_code_of(run, box, stock, true);
        } else if (label == labels - 1 && wants_code &&
                   !code_fits_below_lines(m_layout.code, stock, box.width_pt / pt_per_in,
                                          box.height_pt / pt_per_in)) {
            // The last label's position is closed here, so the close_position() at the end of the
            // loop closes the code's own.
            close_position();
            const Box own = open_position(stock);
            if (m_options.outline) {
                draw_outline(own);
            }
            draw_code_of(run, own, stock, false);
        }
        close_position();
    }
}

// The cut line lies just inside each label, so that none of it is lost at
// the page's edge.
void PdfRenderer::draw_outline(const Box& box) {
    // A stroke is centred on its path, so half the line width inwards puts its outer edge on the
    // edge of the box.
    const double inset = label_outline_pt / 2;
    cairo_set_line_width(m_cr, label_outline_pt);
    cairo_rectangle(m_cr, box.x_pt + inset, box.y_pt + inset, box.width_pt - label_outline_pt,
                    box.height_pt - label_outline_pt);
    cairo_stroke(m_cr);
}

// Lines first_line to end_line of the run in the box: each line condensed
// as far as it must be to end inside the box, the lines brought closer as
// far as they must be to end above its bottom. Characters in groups of one
// line and one pitch, each group one glyph run.
void PdfRenderer::draw_label(const Box& box, const Lines& lines, int first_line, int end_line,
                             const LabelStock& stock) {
    int last = first_line - 1;  // the last line with something printed
    for (int line = first_line; line < end_line; ++line) {
        if (lines.width_in(line) > 0) {
            last = line;
        }
    }
    // A label with nothing but blanks stays empty. Blank lines after the last printed one are left
    // out of the height below, so they do not squeeze the text.
    if (last < first_line) {
        return;
    }
    const double line_extent_pt = (m_ascent_em + m_descent_em) * glyph_height_pt;
    // Only the steps between lines count 12 points each; the last line needs just its ascent and
    // descent. Six lines with an extent of 12 points need 72; in a room of 60, down is 5/6 and the
    // baselines lie 10 points apart.
    const double needed_pt = (last - first_line) * line_pt + line_extent_pt;
    const double room_pt = box.height_pt - 2 * label_inset_pt;
    const double down = std::min(1.0, room_pt / needed_pt);
    const double left_pt = box.x_pt + stock.first_column_in * pt_per_in;
    const double width_room_in =
        box.width_pt / pt_per_in - stock.first_column_in - label_inset_pt / pt_per_in;
    for (int line = first_line; line <= last; ++line) {
        const double width_in = lines.width_in(line);
        // Worked out line by line, so one long line does not narrow the others: 4 inches of print
        // in a room of 3.5 gives 0.875.
        const double across = width_in > width_room_in ? width_room_in / width_in : 1.0;
        const double baseline =
            box.y_pt + label_inset_pt +
            ((line - first_line) * line_pt + m_ascent_em * glyph_height_pt) * down;
        // With width_in as the clip, characters that start at or beyond the printed width, such as
        // trailing blanks, are not drawn past the label's edge.
        draw_line(lines, line, {left_pt, baseline, across, down, width_in});
    }
}

void PdfRenderer::draw_line(const Lines& lines, int line, const LineSpot& spot) {
    std::vector<cairo_glyph_t> glyphs;
    const PrintedChar* group = nullptr;
    // Draws the glyphs gathered so far at the pitch of group, so it must run before group moves
    // on. Cairo applies one font matrix to a whole call, which is why a change of pitch ends a
    // group.
    const auto show = [&] {
        if (!glyphs.empty()) {
            cairo_matrix_t size;
            // Dividing by the font's advance makes one character exactly one column wide: pica is
            // 7.2 points, so an advance of 0.6 em gives a horizontal size of 12. The height is set
            // apart from it, so condensed print is narrower but no lower.
            cairo_matrix_init_scale(
                &size, pitch_of(*group) * pt_per_in * spot.across / m_font.advance_em(),
                glyph_height_pt * spot.down);
            cairo_set_font_matrix(m_cr, &size);
            cairo_show_glyphs(m_cr, glyphs.data(), static_cast<int>(glyphs.size()));
            glyphs.clear();
        }
    };
    for (const PrintedChar* c = lines.begin(line); c != lines.end(line); ++c) {
        if (group == nullptr || c->condensed != group->condensed) {
            show();
            group = c;
        }
        // Glyph 0 is a font's mark for a missing character and is left out. Each glyph is placed
        // by its own column, so one left out leaves its gap and overprinted characters land on
        // each other.
        const unsigned long glyph = m_font.glyph(c->byte);
        if (glyph != 0 && c->column_in < spot.clip_in) {
            glyphs.push_back(
                {glyph, spot.left_pt + c->column_in * spot.across * pt_per_in, spot.baseline_pt});
        }
    }
    // The last group has no change of pitch after it to draw it.
    show();
}

// Below the lines of a label, at its left margin; or alone on a position,
// as large as the position lets it be.
void PdfRenderer::draw_code_of(const PrintedRun& run, const Box& box, const LabelStock& stock,
                               bool below) {
    const CodeBox size = code_box(m_layout.code);
    double width_pt = size.width_mm * pt_per_mm;
    double height_pt = size.height_mm * pt_per_mm;
    const double room_w = box.width_pt - 2 * label_inset_pt;
    const double room_h = box.height_pt - 2 * label_inset_pt;
    // Drawn at full size, without a check of its own: add_run() asks code_fits_below_lines()
    // first.
    if (below) {
        draw_code(m_cr, m_layout.code, accession_of(run),
                  box.x_pt + stock.first_column_in * pt_per_in,
                  box.y_pt + box.height_pt - label_inset_pt - height_pt, width_pt, height_pt);
        return;
    }
    // The tighter side decides and 1.0 keeps the code from growing. A code of 40 by 10 points in a
    // room of 30 by 20 gets 0.75 and is drawn 30 by 7.5, centred.
    const double shrink = std::min({1.0, room_w / width_pt, room_h / height_pt});
    width_pt *= shrink;
    height_pt *= shrink;
    draw_code(m_cr, m_layout.code, accession_of(run), box.x_pt + (box.width_pt - width_pt) / 2,
              box.y_pt + (box.height_pt - height_pt) / 2, width_pt, height_pt);
}

// The page as wide and as long as the printing, each page at most the
// longest a reader takes.
void PdfRenderer::draw_plain_paper(const PrintedRun& run, const LabelStock& stock) {
    const double width_in = plain_paper_width_in(run, stock);
    const Lines lines(run);
    const std::int64_t per_page = plain_paper_lines_per_page();
    // A run without lines counts as one, so a page for it is 12 points tall and not zero.
    const std::int64_t count = std::max(1, run.lines);
    for (std::int64_t page = 0; page < plain_paper_pages(run); ++page) {
        const auto first = static_cast<int>(page * per_page);
        // With 100 lines to a page, a run of 250 gives pages 1200, 1200 and 600 points tall: the
        // last is only as long as its lines.
        const auto end = static_cast<int>(std::min(first + per_page, count));
        open_page(width_in * pt_per_in, (end - first) * line_pt);
        for (int line = first; line < std::min(end, lines.count()); ++line) {
            draw_line(lines, line,
                      {stock.first_column_in * pt_per_in, (line - first) * line_pt + baseline_pt});
        }
        close_page();
    }
}

void PdfRenderer::draw_words(const std::string& text, double x_pt, double baseline_pt_at,
                             double size_pt) {
    std::vector<cairo_glyph_t> glyphs;
    const double advance_pt = size_pt * m_font.advance_em();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const unsigned long glyph = m_font.glyph(static_cast<std::uint8_t>(text[i]));
            glyph != 0) {
            glyphs.push_back({glyph, x_pt + static_cast<double>(i) * advance_pt, baseline_pt_at});
        }
    }
    // Replaces the stretched font matrix that draw_line() may have left, so words keep their
    // natural proportions.
    cairo_set_font_size(m_cr, size_pt);
    cairo_show_glyphs(m_cr, glyphs.data(), static_cast<int>(glyphs.size()));
}

// A rule across and a rule down, 100 mm each, crossing at the page's
// centre, with a tick every millimetre and the centimetres numbered.
void PdfRenderer::draw_rules(double width_pt, double height_pt) {
    const double left = width_pt / 2 - rule_mm / 2 * pt_per_mm;
    const double top = height_pt / 2 - rule_mm / 2 * pt_per_mm;
    const double across_y = height_pt / 2;
    const double down_x = width_pt / 2;
    cairo_set_line_width(m_cr, rule_pt);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_BUTT);
    cairo_move_to(m_cr, left, across_y);
    cairo_rel_line_to(m_cr, rule_mm * pt_per_mm, 0);
    cairo_move_to(m_cr, down_x, top);
    cairo_rel_line_to(m_cr, 0, rule_mm * pt_per_mm);
    for (int mm = 0; mm <= static_cast<int>(rule_mm); ++mm) {
        // Tens are tested before fives, being multiples of both: 20 mm gets the 4 mm tick, 15 mm
        // the 2.5 mm one and 13 mm the 1.5 mm one.
        const double tick = tick_mm[mm % 10 == 0 ? 2 : (mm % 5 == 0 ? 1 : 0)] * pt_per_mm;
        const double at = mm * pt_per_mm;
        cairo_move_to(m_cr, left + at, across_y);
        cairo_rel_line_to(m_cr, 0, tick);
        cairo_move_to(m_cr, down_x, top + at);
        cairo_rel_line_to(m_cr, -tick, 0);
    }
    cairo_stroke(m_cr);
    for (int mm = 10; mm <= static_cast<int>(rule_mm); mm += 10) {
        const std::string number = std::to_string(mm / 10);
        draw_words(number, left + mm * pt_per_mm - 2, across_y + 16, 7);
        draw_words(number, down_x + 3, top + mm * pt_per_mm + 2.5, 7);
    }
}

void PdfRenderer::add_calibration(const PrintedRun& pattern, const LabelStock& stock) {
    // Ends a sheet still being filled, so the calibration page holds nothing but its own marks.
    close_page();
    const std::optional<SheetTemplate>& sheet = m_layout.sheet;
    const double width_pt = sheet ? sheet->page_width_in * pt_per_in : a4_width_pt;
    const double height_pt = sheet ? sheet->page_height_in * pt_per_in : a4_height_pt;
    open_page(width_pt, height_pt);
    draw_rules(width_pt, height_pt);
    const Lines lines(pattern);
    std::vector<int> positions;
    if (sheet) {
        positions = {1, sheet->positions()};
    } else if (stock.has_labels()) {
        positions = {1};  // the label at the page's corner, as a label printer feeds it
    }
    // On a sheet of one label the first and last positions are the same, and its crosses and
    // pattern would be drawn twice.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (const int position : positions) {
        const Box box =
            sheet ? Box{sheet->label_left_in(position) * pt_per_in,
                        sheet->label_top_in(position) * pt_per_in,
                        sheet->label_width_in * pt_per_in, sheet->label_height_in * pt_per_in}
                  : Box{0, 0, stock.width_in * pt_per_in, stock.height_in * pt_per_in};
        const double arm = cross_arm_mm * pt_per_mm;
        // A cross at each corner of the box, its arms reaching 4 mm either way. Arms that pass the
        // page's edge are cut off there.
        for (const double x : {box.x_pt, box.x_pt + box.width_pt}) {
            for (const double y : {box.y_pt, box.y_pt + box.height_pt}) {
                cairo_move_to(m_cr, x - arm, y);
                cairo_rel_line_to(m_cr, 2 * arm, 0);
                cairo_move_to(m_cr, x, y - arm);
                cairo_rel_line_to(m_cr, 0, 2 * arm);
            }
        }
        cairo_set_line_width(m_cr, label_outline_pt);
        cairo_stroke(m_cr);
        if (stock.has_labels() && box.width_pt > 0) {
            // Only the lines of one label are drawn, however many labels the pattern runs over.
            draw_label(box, lines, 0, std::min(lines_per_label(stock), lines.count()), stock);
        }
    }
    const PdfOptions& o = m_options;
    const double x = width_pt / 2 - rule_mm / 2 * pt_per_mm;
    // The words start 12 mm below the lower end of the upright rule, 62 mm from the page's centre.
    double y = height_pt / 2 + (rule_mm / 2 + 12) * pt_per_mm;
    const std::string texts[] = {
        "KADRIX calibration page, " +
            (sheet ? "sheet " + sheet->name + (sheet->name.empty() ? "" : " ") + "(" +
                         std::to_string(sheet->positions()) + " labels)"
                   : std::string("no sheet (A4)")),
        "Each rule is 100 mm long and the crosses mark the corners of",
        "the first and the last label when the page prints true to size.",
        "In force: offset " + number_text(o.offset_right_mm) + " mm right, " +
            number_text(o.offset_down_mm) + " mm down; scale " + number_text(o.scale_across * 100) +
            " % across, " + number_text(o.scale_down * 100) + " % down.",
    };
    for (const std::string& text : texts) {
        draw_words(text, x, y, words_pt);
        y += words_pt * 1.5;
    }
    close_page();
}

void PdfRenderer::finish() {
    if (m_finished) {
        return;
    }
    // Set before anything can throw, so a second call does nothing after a failure as well.
    m_finished = true;
    close_page();
    // Cairo sends the rest of the document to write_out() here, so the last flush has to come
    // after it.
    cairo_surface_finish(m_surface);
    flush_out();
    // Looked at before cairo's status, which would only say that writing failed; the errno tells a
    // full disk, out_of_paper, from a device_fault.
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
