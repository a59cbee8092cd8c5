// A PDF read back the way a person checks a print: the words and their
// boxes as poppler's pdftotext -bbox finds them, and a page rendered to PNG
// by pdftoppm. Points throughout (1/72 inch), the page's top left at 0, 0.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kadrix::test {

struct PdfWord {
    double x_min = 0;
    double y_min = 0;
    double x_max = 0;
    double y_max = 0;
    std::string text;  // UTF-8
};

struct PdfPage {
    double width_pt = 0;
    double height_pt = 0;
    std::vector<PdfWord> words;
};

// Every page; adds a test failure when pdftotext cannot read the file.
std::vector<PdfPage> read_pdf(const std::filesystem::path& pdf);

// The page's text by character cells: a word's line is counted from the
// first line's (its top over `line_pt`) in steps of the line pitch, `line_pt`
// or less where the lines were brought closer (the least distance between
// two lines' tops); its column its left edge less `first_column_pt` over
// `pitch_pt` (both rounded), blanks in between, trailing blanks dropped; one
// entry per line down to the last one with text.
std::vector<std::string> text_lines(const PdfPage& page, double first_column_pt, double pitch_pt,
                                    double line_pt);

struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // 0 black to 255 white, row by row
    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// Page `page` (1 is the first) as pdftoppm renders it to PNG at `dpi`;
// empty when it cannot (a test failure is added).
GrayImage render_page(const std::filesystem::path& pdf, int page, int dpi);

}  // namespace kadrix::test
