#include "platform/pdf/pdf_renderer.h"

#include <cairo-pdf.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/files/private/host_error.h"
#include "platform/files/private/write_fully.h"
#include "platform/pdf/pdf_code.h"
#include "platform/pdf/pdf_page_count.h"
#include "platform/printer/label_positions.h"
#include "platform/printer/label_safe_area.h"
#include "platform/printer/private/print_destination.h"
#include "platform/printer/sheet_fit.h"

namespace kadrix::platform {

namespace {

constexpr double pt_per_in = 72;
constexpr double pt_per_mm = pt_per_in / 25.4;
constexpr double glyph_height_pt = 10;  // capitals 1/10 inch tall, as a 9-pin head prints
constexpr double baseline_pt = 9;       // from the top of a character's 12-point cell
constexpr double line_pt = line_pitch_in * pt_per_in;
constexpr std::size_t out_block_bytes = 1u << 16;

// The calibration page: A4 without a sheet; its rules and marks.
constexpr double a4_width_pt = 210 * pt_per_mm;
constexpr double a4_height_pt = 297 * pt_per_mm;
constexpr double rule_mm = 100;
constexpr double rule_pt = 0.5;
constexpr double tick_mm[] = {1.5, 2.5, 4};  // every mm, every 5 mm, every 10 mm
constexpr double cross_arm_mm = 4;
constexpr double marks_from_edge_mm = 5;  // where a printer's paper path still prints
constexpr double number_pt = 7;
constexpr double number_gap_pt = 1;  // between a number and a rule it would cross
constexpr double words_pt = 9;

PrinterFault write_fault(int error) {
    // A full disk, a quota or the file-size limit (EFBIG) are out of paper.
    const bool full = failure_for_errno(error) == FailureCode::disk_full;
    return PrinterFault{full ? FailureCode::out_of_paper : FailureCode::device_fault,
                        std::string("writing the PDF: ") + std::strerror(error)};
}

bool blank(const PrintedChar& c) {
    return c.byte == ' ' || c.byte == 0xFF;
}

double pitch_of(const PrintedChar& c) {
    return c.condensed ? condensed_pitch_in : pica_pitch_in;
}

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
    explicit Lines(const PrintedRun& run) : chars(run.chars), first(run.lines + 2, 0) {
        for (const PrintedChar& c : chars) {
            if (c.line >= 0 && c.line <= run.lines) {
                ++first[static_cast<std::size_t>(c.line) + 1];
            }
        }
        for (std::size_t n = 1; n < first.size(); ++n) {
            first[n] += first[n - 1];
        }
    }
    int count() const { return static_cast<int>(first.size()) - 1; }
    const PrintedChar* begin(int line) const { return chars.data() + first[line]; }
    const PrintedChar* end(int line) const { return chars.data() + first[line + 1]; }

    const std::vector<PrintedChar>& chars;
    std::vector<std::size_t> first;
};

PdfRenderer::PdfRenderer(const PrinterFont& font, const PdfOptions& options, int fd,
                         const std::string& title, PdfLayout layout)
    : m_font(font), m_options(options), m_layout(std::move(layout)), m_fd(fd) {
    if (m_layout.sheet) {
        m_position = std::clamp(m_layout.start, 1, std::max(1, m_layout.sheet->positions()));
    }
    m_out.reserve(out_block_bytes);
    m_surface =
        cairo_pdf_surface_create_for_stream(&PdfRenderer::write_out, this, pt_per_in, pt_per_in);
    cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_CREATOR, "KADRIX");
    m_cr = cairo_create(m_surface);
    cairo_font_options_t* font_options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(font_options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(font_options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(m_cr, font_options);
    cairo_font_options_destroy(font_options);
    cairo_set_font_face(m_cr, m_font.face());
    cairo_set_font_size(m_cr, 1);
}

PdfRenderer::~PdfRenderer() {
    if (!m_finished && m_write_error == 0) {
        m_write_error = ECANCELED;  // a document given up on is not completed
    }
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

cairo_status_t PdfRenderer::write_out(void* self, const unsigned char* data, unsigned int length) {
    auto& renderer = *static_cast<PdfRenderer*>(self);
    renderer.m_out.append(reinterpret_cast<const char*>(data), length);
    if (renderer.m_out.size() >= out_block_bytes) {
        renderer.flush_out();
    }
    return renderer.m_write_error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

void PdfRenderer::flush_out() {
    if (m_write_error == 0) {
        m_write_error = write_fully(m_fd, m_out).error;
    }
    m_out.clear();
}

void PdfRenderer::open_page(double width_pt, double height_pt) {
    if (m_layout.max_pages > 0 && m_pages >= m_layout.max_pages) {
        throw too_many_pages(m_layout.max_pages);
    }
    ++m_pages;
    cairo_pdf_surface_set_size(m_surface, width_pt, height_pt);
    cairo_save(m_cr);
    cairo_translate(m_cr, m_options.offset_right_mm * pt_per_mm,
                    m_options.offset_down_mm * pt_per_mm);
    cairo_scale(m_cr, m_options.scale_across, m_options.scale_down);
    cairo_set_source_rgb(m_cr, 0, 0, 0);
    m_page_open = true;
}

void PdfRenderer::close_page() {
    if (m_page_open) {
        cairo_restore(m_cr);
        cairo_show_page(m_cr);
        m_page_open = false;
    }
}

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
    return sheet_box(m_position);
}

PdfRenderer::Box PdfRenderer::sheet_box(int position) const {
    const SheetTemplate& sheet = *m_layout.sheet;
    return Box{sheet.label_left_in(position) * pt_per_in, sheet.label_top_in(position) * pt_per_in,
               sheet.label_width_in * pt_per_in, sheet.label_height_in * pt_per_in,
               sheet.corner_radius_in * pt_per_in};
}

// A sheet whose labels are much smaller than the stock's would print them
// too small to read: the run is refused, with the sizes in its reason.
void PdfRenderer::check_sheet_holds(const LabelStock& stock) const {
    if (m_layout.sheet) {
        if (auto reason = sheet_too_small(stock, *m_layout.sheet)) {
            throw PrinterFault{FailureCode::device_fault, *reason};
        }
    }
}

void PdfRenderer::close_position() {
    if (!m_layout.sheet) {
        close_page();
        return;
    }
    if (++m_position > m_layout.sheet->positions()) {
        close_page();
        m_position = 1;
    }
}

void PdfRenderer::add_run(const PrintedRun& run, const LabelStock& stock) {
    if (is_alignment_pattern(run)) {
        add_calibration(run, stock);
        return;
    }
    if (!stock.has_labels()) {
        draw_plain_paper(run, stock);
        return;
    }
    check_sheet_holds(stock);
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
        if (label == 0 && wants_code &&
            code_fits_below_lines(m_layout.code, stock, box.width_pt / pt_per_in,
                                  box.height_pt / pt_per_in)) {
            draw_code_of(run, box, stock, true);
        } else if (label == labels - 1 && wants_code &&
                   !code_fits_below_lines(m_layout.code, stock, box.width_pt / pt_per_in,
                                          box.height_pt / pt_per_in)) {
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
// the page's edge, its corners rounded as the die-cut's.
void PdfRenderer::draw_outline(const Box& box) {
    const double inset = label_outline_pt / 2;
    cairo_set_line_width(m_cr, label_outline_pt);
    rounded_rectangle(box.x_pt + inset, box.y_pt + inset, box.width_pt - label_outline_pt,
                      box.height_pt - label_outline_pt, box.radius_pt - inset);
    cairo_stroke(m_cr);
}

void PdfRenderer::rounded_rectangle(double x, double y, double width, double height,
                                    double radius) {
    const double r = std::clamp(radius, 0.0, std::min(width, height) / 2);
    if (r <= 0) {
        cairo_rectangle(m_cr, x, y, width, height);
        return;
    }
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, x + width - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(m_cr, x + width - r, y + height - r, r, 0, M_PI / 2);
    cairo_arc(m_cr, x + r, y + height - r, r, M_PI / 2, M_PI);
    cairo_arc(m_cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(m_cr);
}

LabelSafeArea PdfRenderer::safe_area(const Box& box) {
    return {box.x_pt, box.y_pt, box.width_pt, box.height_pt, box.radius_pt};
}

// Where the ink of the line's glyphs reaches at full size, from its left
// margin and baseline: each glyph's ink and cell (GlyphBox) at its column.
PdfRenderer::LineReach PdfRenderer::reach_of(const Lines& lines, int line) const {
    LineReach reach;
    for (const PrintedChar* c = lines.begin(line); c != lines.end(line); ++c) {
        if (blank(*c) || m_font.glyph(c->byte) == 0) {
            continue;
        }
        const GlyphBox& glyph = m_font.box(c->byte);
        const double em_across_pt = pitch_of(*c) * pt_per_in / m_font.advance_em();
        const double at_pt = c->column_in * pt_per_in;
        reach.left = std::min(reach.left, at_pt + glyph.left * em_across_pt);
        reach.right = std::max(reach.right, at_pt + glyph.right * em_across_pt);
        reach.top = std::min(reach.top, glyph.top * glyph_height_pt);
        reach.bottom = std::max(reach.bottom, glyph.bottom * glyph_height_pt);
        reach.inked = true;
    }
    return reach;
}

// Lines first_line to end_line of the run in the box, their ink inside its
// safe area (LabelSafeArea): the lines brought closer as far as they must
// be to end above its bottom, then each condensed as far as it must be to
// end inside its side, the left margin moved in where a line would reach
// into a rounded corner. The first line keeps its place at the top (its
// cell's ascent at least), whatever its text. Characters in groups of one
// line and one pitch, each group one glyph run.
void PdfRenderer::draw_label(const Box& box, const Lines& lines, int first_line, int end_line,
                             const LabelStock& stock) {
    std::vector<LineReach> reach;
    int last = first_line - 1;  // the last line with something printed
    for (int line = first_line; line < end_line; ++line) {
        reach.push_back(reach_of(lines, line));
        last = reach.back().inked ? line : last;
    }
    const LabelSafeArea area = safe_area(box);
    double top = -m_font.ascent_em() * glyph_height_pt;  // from the first baseline
    double bottom = top;
    for (int line = first_line; line <= last; ++line) {
        const LineReach& r = reach[static_cast<std::size_t>(line - first_line)];
        const double at = (line - first_line) * line_pt;
        top = r.inked ? std::min(top, at + r.top) : top;
        bottom = r.inked ? std::max(bottom, at + r.bottom) : bottom;
    }
    const double room = area.bottom() - area.top();
    if (last < first_line || room <= 0) {
        return;
    }
    const double down = std::min(1.0, room / (bottom - top));
    const auto baseline_of = [&](int line) {
        return area.top() + (-top + (line - first_line) * line_pt) * down;
    };
    const auto span_of = [&](int line) {
        const LineReach& r = reach[static_cast<std::size_t>(line - first_line)];
        return area.across(baseline_of(line) + r.top * down, baseline_of(line) + r.bottom * down);
    };
    double left = std::max(box.x_pt + stock.first_column_in * pt_per_in, area.left());
    for (int line = first_line; line <= last; ++line) {
        const LineReach& r = reach[static_cast<std::size_t>(line - first_line)];
        left = r.inked ? std::max(left, span_of(line).left - std::min(0.0, r.left)) : left;
    }
    for (int line = first_line; line <= last; ++line) {
        const LineReach& r = reach[static_cast<std::size_t>(line - first_line)];
        const double room_across = span_of(line).right - left;
        if (r.inked && room_across > 0 && r.right > 0) {
            draw_line(lines, line,
                      {left, baseline_of(line), std::min(1.0, room_across / r.right), down});
        }
    }
}

void PdfRenderer::draw_line(const Lines& lines, int line, const LineSpot& spot) {
    std::vector<cairo_glyph_t> glyphs;
    const PrintedChar* group = nullptr;
    const auto show = [&] {
        if (!glyphs.empty()) {
            cairo_matrix_t size;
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
        const unsigned long glyph = m_font.glyph(c->byte);
        if (glyph != 0) {
            glyphs.push_back(
                {glyph, spot.left_pt + c->column_in * spot.across * pt_per_in, spot.baseline_pt});
        }
    }
    show();
}

// Below the lines of a label, at its left margin (moved in out of a rounded
// corner); or alone on a position, as large as the position lets it be;
// either way inside the label's safe area, smaller only where it must be.
void PdfRenderer::draw_code_of(const PrintedRun& run, const Box& box, const LabelStock& stock,
                               bool below) {
    const CodeBox size = code_box(m_layout.code);
    const double width_pt = size.width_mm * pt_per_mm;
    const double height_pt = size.height_mm * pt_per_mm;
    const LabelSafeArea area = safe_area(box);
    if (below) {
        const Span span = area.across(area.bottom() - height_pt, area.bottom());
        const double x = std::max(box.x_pt + stock.first_column_in * pt_per_in, span.left);
        const double shrink = std::min(1.0, (span.right - x) / width_pt);
        if (!span.empty() && shrink > 0) {
            draw_code(m_cr, m_layout.code, accession_of(run), x, area.bottom() - height_pt * shrink,
                      width_pt * shrink, height_pt * shrink);
        }
        return;
    }
    const auto centred = [&](double shrink) {
        const double w = width_pt * shrink;
        const double h = height_pt * shrink;
        return Box{box.x_pt + (box.width_pt - w) / 2, box.y_pt + (box.height_pt - h) / 2, w, h};
    };
    const auto held = [&](double shrink) {
        const Box b = centred(shrink);
        return area.holds(b.x_pt, b.y_pt, b.x_pt + b.width_pt, b.y_pt + b.height_pt);
    };
    double shrink = std::min(
        {1.0, (area.right() - area.left()) / width_pt, (area.bottom() - area.top()) / height_pt});
    if (shrink > 0 && !held(shrink)) {  // rounded corners: the largest that they leave
        double fits = 0;
        for (int step = 0; step < 40; ++step) {
            const double mid = (fits + shrink) / 2;
            (held(mid) ? fits : shrink) = mid;
        }
        shrink = fits;
    }
    if (shrink > 0) {
        const Box b = centred(shrink);
        draw_code(m_cr, m_layout.code, accession_of(run), b.x_pt, b.y_pt, b.width_pt, b.height_pt);
    }
}

// The page as wide and as long as the printing, each page at most the
// longest a reader takes.
void PdfRenderer::draw_plain_paper(const PrintedRun& run, const LabelStock& stock) {
    const double width_in = plain_paper_width_in(run, stock);
    const Lines lines(run);
    const std::int64_t per_page = plain_paper_lines_per_page();
    const std::int64_t count = std::max(1, run.lines);
    for (std::int64_t page = 0; page < plain_paper_pages(run); ++page) {
        const auto first = static_cast<int>(page * per_page);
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
    cairo_set_font_size(m_cr, size_pt);
    cairo_show_glyphs(m_cr, glyphs.data(), static_cast<int>(glyphs.size()));
}

// How far the words reach from their origin on the baseline at `size_pt`,
// in points: the GlyphBox of their first and last glyph across, of every
// glyph up and down.
GlyphBox PdfRenderer::words_reach(const std::string& text, double size_pt) const {
    GlyphBox reach{0, 0, 0, 0};
    const double advance_pt = size_pt * m_font.advance_em();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const GlyphBox& glyph = m_font.box(static_cast<std::uint8_t>(text[i]));
        const double at = static_cast<double>(i) * advance_pt;
        reach.left = std::min(reach.left, at + glyph.left * size_pt);
        reach.right = std::max(reach.right, at + glyph.right * size_pt);
        reach.top = std::min(reach.top, glyph.top * size_pt);
        reach.bottom = std::max(reach.bottom, glyph.bottom * size_pt);
    }
    return reach;
}

// A rule across and a rule down, 100 mm each, crossing at the page's
// centre, with a tick every millimetre (down from the rule across, left of
// the rule down) and the centimetres numbered, below the rule across and
// right of the rule down. A number that would cross the other rule (the 5s,
// at the crossing) sits just past it instead: right of the rule down, or
// above the rule across.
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
        const double tick = tick_mm[mm % 10 == 0 ? 2 : (mm % 5 == 0 ? 1 : 0)] * pt_per_mm;
        const double at = mm * pt_per_mm;
        cairo_move_to(m_cr, left + at, across_y);
        cairo_rel_line_to(m_cr, 0, tick);
        cairo_move_to(m_cr, down_x, top + at);
        cairo_rel_line_to(m_cr, -tick, 0);
    }
    cairo_stroke(m_cr);
    const double clear = rule_pt / 2 + number_gap_pt;
    for (int mm = 10; mm <= static_cast<int>(rule_mm); mm += 10) {
        const std::string number = std::to_string(mm / 10);
        const GlyphBox reach = words_reach(number, number_pt);
        double x = left + mm * pt_per_mm - 2;
        if (x + reach.left < down_x + clear && x + reach.right > down_x - clear) {
            x = down_x + clear - reach.left;
        }
        draw_words(number, x, across_y + tick_mm[2] * pt_per_mm + number_gap_pt - reach.top,
                   number_pt);
        double y = top + mm * pt_per_mm + 2.5;
        if (y + reach.top < across_y + clear && y + reach.bottom > across_y - clear) {
            y = across_y - clear - reach.bottom;
        }
        draw_words(number, down_x + 3, y, number_pt);
    }
}

// Crosses at the corners of the label and its outline, the die-cut's
// corners rounded, all of it marks_from_edge_mm inside the page's edges
// (as the page prints, whatever the offset and scale): a printer prints
// nothing nearer, and a mark cut there would measure wrong.
void PdfRenderer::draw_corner_marks(const Box& box, double page_width_pt, double page_height_pt) {
    const double edge = marks_from_edge_mm * pt_per_mm;
    cairo_save(m_cr);
    cairo_matrix_t drawing;
    cairo_get_matrix(m_cr, &drawing);
    cairo_identity_matrix(m_cr);
    cairo_rectangle(m_cr, edge, edge, page_width_pt - 2 * edge, page_height_pt - 2 * edge);
    cairo_clip(m_cr);
    cairo_set_matrix(m_cr, &drawing);
    const double arm = cross_arm_mm * pt_per_mm;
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
    draw_outline(box);
    cairo_restore(m_cr);
}

void PdfRenderer::add_calibration(const PrintedRun& pattern, const LabelStock& stock) {
    close_page();
    if (stock.has_labels()) {
        check_sheet_holds(stock);
    }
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
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (const int position : positions) {
        const Box box = sheet ? sheet_box(position)
                              : Box{0, 0, stock.width_in * pt_per_in, stock.height_in * pt_per_in};
        draw_corner_marks(box, width_pt, height_pt);
        if (stock.has_labels() && box.width_pt > 0) {
            draw_label(box, lines, 0, std::min(lines_per_label(stock), lines.count()), stock);
        }
    }
    const PdfOptions& o = m_options;
    const double x = width_pt / 2 - rule_mm / 2 * pt_per_mm;
    double y = height_pt / 2 + (rule_mm / 2 + 12) * pt_per_mm;
    const std::string texts[] = {
        "KADRIX calibration page, " +
            (sheet ? "sheet " + sheet->name + (sheet->name.empty() ? "" : " ") + "(" +
                         std::to_string(sheet->positions()) + " labels)"
                   : std::string("no sheet (A4)")),
        "Each rule is 100 mm long, and the crosses and outlines mark the",
        "first and the last label when the page prints true to size.",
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
    m_finished = true;
    close_page();
    cairo_surface_finish(m_surface);
    flush_out();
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
