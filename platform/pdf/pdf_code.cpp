#include "platform/pdf/pdf_code.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/pdf/code_symbol.h"
#include "platform/printer/private/print_destination.h"

namespace kadrix::platform {

namespace {

// A module's place in the space of one unit a module.
struct ModuleRect {
    int column, row, columns, rows;
};

// The dark modules as rectangles: from each dark module no rectangle holds
// yet, the run of dark modules to its right (through modules held
// already), grown down over every row dark all along it. Rectangles may
// overlap; a Data Matrix of 12 x 12 modules takes about 35, a QR symbol of
// 21 x 21 about 73. Past `most` rectangles it stops: more than `most` is all
// the caller needs to know.
std::vector<ModuleRect> rectangles_of(const CodeSymbol& symbol, std::size_t most) {
    std::vector<ModuleRect> rectangles;
    std::vector<std::uint8_t> held(symbol.dark.size());
    const auto at = [&](int row, int column) {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(symbol.columns) +
               static_cast<std::size_t>(column);
    };
    const auto dark_along = [&](int row, int column, int end) {
        for (int c = column; c < end; ++c) {
            if (!symbol.dark_at(row, c)) {
                return false;
            }
        }
        return true;
    };
    for (int row = 0; row < symbol.rows; ++row) {
        for (int column = 0; column < symbol.columns; ++column) {
            if (!symbol.dark_at(row, column) || held[at(row, column)] != 0) {
                continue;
            }
            int end = column + 1;
            while (end < symbol.columns && symbol.dark_at(row, end)) {
                ++end;
            }
            int last = row;
            while (last + 1 < symbol.rows && dark_along(last + 1, column, end)) {
                ++last;
            }
            for (int r = row; r <= last; ++r) {
                std::fill(held.begin() + static_cast<std::ptrdiff_t>(at(r, column)),
                          held.begin() + static_cast<std::ptrdiff_t>(at(r, end - 1)) + 1, 1);
            }
            rectangles.push_back({column, row, end - column, last - row + 1});
            if (rectangles.size() > most) {
                return rectangles;
            }
        }
    }
    return rectangles;
}

// Each rectangle filled on its own: a path of one rectangle goes out as
// one "re" of four numbers, where a path of many goes out as five points
// each, three times the bytes.
void fill_rectangles(cairo_t* cr, const std::vector<ModuleRect>& rectangles) {
    for (const ModuleRect& r : rectangles) {
        cairo_rectangle(cr, r.column, r.row, r.columns, r.rows);
        cairo_fill(cr);
    }
}

struct SurfaceDestroyer {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct PatternDestroyer {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};

using Pattern = std::unique_ptr<cairo_pattern_t, PatternDestroyer>;

// The symbol as a 1-bit image of one pixel a module, to paint through as
// a mask (a stencil in the PDF), never smoothed: each module stays a sharp
// square as the printer's dots fall on it.
Pattern image_of(const CodeSymbol& symbol) {
    const std::unique_ptr<cairo_surface_t, SurfaceDestroyer> image(
        cairo_image_surface_create(CAIRO_FORMAT_A1, symbol.columns, symbol.rows));
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) {
        throw PrinterFault{FailureCode::device_fault, "no memory for a code"};
    }
    cairo_surface_flush(image.get());
    unsigned char* data = cairo_image_surface_get_data(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    for (int row = 0; row < symbol.rows; ++row) {
        auto* words =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
        std::fill_n(words, stride / 4, 0U);
        for (int column = 0; column < symbol.columns; ++column) {
            if (symbol.dark_at(row, column)) {
                // cairo packs 32 pixels a word, the first in the low bit
                // on a little-endian machine and in the high bit otherwise.
                const int bit =
                    std::endian::native == std::endian::little ? column & 31 : 31 - (column & 31);
                words[column >> 5] |= 1U << bit;
            }
        }
    }
    cairo_surface_mark_dirty(image.get());
    Pattern pattern(cairo_pattern_create_for_surface(image.get()));
    if (cairo_pattern_status(pattern.get()) != CAIRO_STATUS_SUCCESS) {
        throw PrinterFault{FailureCode::device_fault, "no memory for a code"};
    }
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
    return pattern;
}

// Past this many rectangles a symbol is drawn as an image. Each rectangle
// is a fill of its own, which cairo's PDF surface takes about 1.6 us to
// record, weigh and write out, for about 5 bytes; an image is one
// operation of about 10 us, but an object of about 330 bytes. A Data
// Matrix or Code 128 of an accession number (at most 43 and 22
// rectangles) keeps the fewer bytes of rectangles; a QR symbol's 61 to 88
// would take more than twice a plain record's time, and its image takes
// no more bytes than they do.
constexpr std::size_t most_rectangles = 48;

}  // namespace

void draw_code(cairo_t* cr, LabelCode code, std::string_view text, double x_pt, double y_pt,
               double width_pt, double height_pt) {
    if (code == LabelCode::none || text.empty()) {
        return;
    }
    const CodeSymbol symbol = encode_code(code, text);
    // The modules and quiet zones across the rectangle; a square code's
    // modules as wide as they are tall, the code centred; Code 128's one
    // row of bars as tall as the rectangle.
    const int across = symbol.columns + 2 * symbol.quiet_columns;
    const int down = symbol.rows + 2 * symbol.quiet_rows;
    double module_x = width_pt / across;
    double module_y = height_pt / down;
    if (symbol.square) {
        module_x = module_y = std::min(module_x, module_y);
    }
    const std::vector<ModuleRect> rectangles = rectangles_of(symbol, most_rectangles);
    const Pattern image = rectangles.size() > most_rectangles ? image_of(symbol) : nullptr;
    cairo_save(cr);
    cairo_translate(cr, x_pt + (width_pt - across * module_x) / 2 + symbol.quiet_columns * module_x,
                    y_pt + (height_pt - down * module_y) / 2 + symbol.quiet_rows * module_y);
    cairo_scale(cr, module_x, module_y);
    if (image) {
        cairo_mask(cr, image.get());
    } else {
        fill_rectangles(cr, rectangles);
    }
    cairo_restore(cr);
}

}  // namespace kadrix::platform
