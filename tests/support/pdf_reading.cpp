/*
 * Reads PDFs back by running poppler's pdftotext and pdftoppm through run_program and parsing what
 * they leave. read_pdf turns the boxes pdftotext prints into pages of words, which text_lines then
 * sets out on a grid of character cells. render_page has pdftoppm write a PNG beside the PDF and
 * loads it with cairo as gray bytes. A tool that fails or a PNG that cannot be read adds a test
 * failure and gives an empty result.
 */
#include "tests/support/pdf_reading.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "tests/support/run_program.h"

namespace kadrix::test {

namespace {

std::string unescape(std::string text) {
    // &amp; comes last: "&amp;lt;" must end as "&lt;", and would become "<" if the ampersand were
    // restored first.
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities) {
        // The search goes on behind the character just put in, so "&amp;amp;" gives "&amp;" and is
        // not unescaped twice.
        for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
            text.replace(at, std::string_view(entity).size(), plain);
        }
    }
    return text;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): C3 A9 is one character.
std::size_t utf8_length(const std::string& text) {
    std::size_t n = 0;
    for (const unsigned char c : text) {
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

}  // namespace

std::vector<PdfPage> read_pdf(const std::filesystem::path& pdf) {
    const ProgramResult result = run_program({"pdftotext", "-bbox", pdf.string(), "-"});
    if (result.status != 0) {
        ADD_FAILURE() << "pdftotext (Debian package poppler-utils) cannot read " << pdf << ": "
                      << result.err;
        return {};
    }
    static const std::regex page_tag(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    static const std::regex word_tag(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    std::vector<PdfPage> pages;
    std::istringstream lines(result.out);
    // The output is matched line by line; a word belongs to the last page tag seen, and one before
    // any page is dropped.
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, page_tag)) {
            pages.push_back({std::stod(m[1]), std::stod(m[2]), {}});
        } else if (std::regex_search(line, m, word_tag) && !pages.empty()) {
            pages.back().words.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]),
                                          std::stod(m[4]), unescape(m[5])});
        }
    }
    return pages;
}

std::vector<std::string> text_lines(const PdfPage& page, double first_column_pt, double pitch_pt,
                                    double line_pt) {
    // Lines brought closer to fit their label: their pitch is the least
    // distance between two lines' tops.
    constexpr double same_line_pt = 0.5;
    double top = HUGE_VAL;
    double pitch = line_pt;
    for (const PdfWord& a : page.words) {
        top = std::min(top, std::max(0.0, a.y_min));
        for (const PdfWord& b : page.words) {
            // Tops within 0.5 pt count as one line; without that limit, tiny differences inside a
            // line would shrink the pitch to almost nothing.
            const double apart = std::abs(a.y_min - b.y_min);
            pitch = apart > same_line_pt ? std::min(pitch, apart) : pitch;
        }
    }
    const double first = page.words.empty() ? 0 : std::round(top / line_pt);
    std::vector<std::string> lines;
    std::vector<std::size_t> lengths;  // in characters
    for (const PdfWord& word : page.words) {
        const auto line = static_cast<std::size_t>(
            first + std::lround((std::max(0.0, word.y_min) - top) / pitch));
        const auto column =
            static_cast<std::size_t>(std::lround((word.x_min - first_column_pt) / pitch_pt));
        if (lines.size() <= line) {
            lines.resize(line + 1);
            lengths.resize(line + 1);
        }
        // Columns are compared in characters, not bytes, or a line with accented letters would be
        // padded too little. At length 5 a word for column 8 gets three blanks; one for column 5
        // follows directly.
        if (lengths[line] < column) {
            lines[line].append(column - lengths[line], ' ');
            lengths[line] = column;
        } else if (lengths[line] > column) {
            lines[line] += ' ';  // overlapping words: kept apart
            ++lengths[line];
        }
        lines[line] += word.text;
        lengths[line] += utf8_length(word.text);
    }
    return lines;
}

GrayImage render_page(const std::filesystem::path& pdf, int page, int dpi) {
    const std::string n = std::to_string(page);
    // With -singlefile pdftoppm adds no page number, only ".png"; the page is in the base name so
    // that several pages of one PDF can lie side by side.
    const std::filesystem::path png_base = pdf.string() + "-page" + n;
    const ProgramResult result =
        run_program({"pdftoppm", "-png", "-gray", "-r", std::to_string(dpi), "-f", n, "-l", n,
                     "-singlefile", pdf.string(), png_base.string()});
    if (result.status != 0) {
        ADD_FAILURE() << "pdftoppm (Debian package poppler-utils) cannot render " << pdf << ": "
                      << result.err;
        return {};
    }
    const std::string png = png_base.string() + ".png";
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    GrayImage image;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        image.width = cairo_image_surface_get_width(surface);
        image.height = cairo_image_surface_get_height(surface);
        // A row may be padded, so rows are stepped by the stride and not by the width.
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const bool gray = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_A8;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const unsigned char* p = data + y * stride + (gray ? x : 4 * x);
                image.pixels.push_back(gray ? p[0] : p[1]);  // green: the gray level
            }
        }
    } else {
        ADD_FAILURE() << "cannot read " << png;
    }
    // Also right after a failed load: cairo then returns an error surface, not null.
    cairo_surface_destroy(surface);
    return image;
}

}  // namespace kadrix::test
