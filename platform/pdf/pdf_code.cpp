#include "platform/pdf/pdf_code.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/printer/private/print_destination.h"
#include "platform/visible_text.h"

namespace kadrix::platform {

namespace {

struct Symbology {
    LabelCode code;
    int zint;
    bool square;
};

constexpr Symbology symbologies[] = {
    {LabelCode::datamatrix, BARCODE_DATAMATRIX, true},
    {LabelCode::qr, BARCODE_QRCODE, true},
    {LabelCode::code128, BARCODE_CODE128, false},
};

constexpr int zint_white = 8;  // a rectangle's colour: white, drawn as paper

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

void hexagon(cairo_t* cr, const zint_vector_hexagon& h) {
    const double radius = h.diameter / 2;
    const double turn = h.rotation * M_PI / 180;
    for (int corner = 0; corner < 6; ++corner) {
        const double angle = turn + M_PI / 6 + corner * M_PI / 3;
        const double x = h.x + radius * std::cos(angle);
        const double y = h.y + radius * std::sin(angle);
        corner == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// The accession number as a message quotes it: the run's own bytes, its
// controls shown, and cut short where a run gone wrong made it long.
std::string quoted_accession(std::string_view text) {
    constexpr std::size_t longest = 40;
    return visible_text(text.substr(0, longest)) + (text.size() > longest ? "..." : "");
}

// Whether the module at `col` of `row` is dark, as zint packs them.
bool module_is_dark(const zint_symbol& symbol, int row, int col) {
    const auto byte = symbol.encoded_data[row][col >> 3];
    return ((byte >> (col & 7)) & 1) != 0;
}

// The dark modules as rectangles in a space of one unit a module: each run
// of dark modules in a row one rectangle, grown down over the rows below
// that hold the same run, and each filled on its own, so that the PDF
// carries one "re" of four numbers a rectangle instead of a path of five
// points for every run of every row. The symbol stands where zint's own
// drawing puts it, between its quiet zones: the box of the vector's dark
// rectangles.
void draw_modules(cairo_t* cr, const zint_symbol& symbol, const zint_vector& vector) {
    double left = vector.width;
    double top = vector.height;
    double right = 0;
    double bottom = 0;
    for (const zint_vector_rect* r = vector.rectangles; r != nullptr; r = r->next) {
        if (r->colour != zint_white) {
            left = std::min<double>(left, r->x);
            top = std::min<double>(top, r->y);
            right = std::max<double>(right, r->x + r->width);
            bottom = std::max<double>(bottom, r->y + r->height);
        }
    }
    const int rows = symbol.rows;
    const int cols = symbol.width;
    if (right <= left || bottom <= top || rows <= 0 || cols <= 0) {
        return;
    }
    cairo_translate(cr, left, top);
    cairo_scale(cr, (right - left) / cols, (bottom - top) / rows);
    // 1 a dark module not yet drawn; a rectangle drawn clears its modules.
    std::vector<char> dark(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    const auto cell = [&](int row, int col) -> char& {
        return dark[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) +
                    static_cast<std::size_t>(col)];
    };
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            cell(row, col) = module_is_dark(symbol, row, col) ? 1 : 0;
        }
    }
    // Whether `row` holds exactly the run [col, end): dark there, light or
    // the edge on both sides.
    const auto holds_run = [&](int row, int col, int end) {
        for (int c = col; c < end; ++c) {
            if (cell(row, c) == 0) {
                return false;
            }
        }
        return (col == 0 || cell(row, col - 1) == 0) && (end == cols || cell(row, end) == 0);
    };
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols;) {
            if (cell(row, col) == 0) {
                ++col;
                continue;
            }
            int end = col;
            while (end < cols && cell(row, end) != 0) {
                ++end;
            }
            int last = row;
            while (last + 1 < rows && holds_run(last + 1, col, end)) {
                ++last;
            }
            for (int r = row; r <= last; ++r) {
                std::fill_n(&cell(r, col), end - col, 0);
            }
            // A path of one rectangle goes out as one "re" operator.
            cairo_rectangle(cr, col, row, end - col, last - row + 1);
            cairo_fill(cr);
            col = end;
        }
    }
}

}  // namespace

void draw_code(cairo_t* cr, LabelCode code, std::string_view text, double x_pt, double y_pt,
               double width_pt, double height_pt) {
    const auto* kind = std::find_if(std::begin(symbologies), std::end(symbologies),
                                    [&](const Symbology& s) { return s.code == code; });
    if (kind == std::end(symbologies) || text.empty()) {
        return;
    }
    const std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        throw PrinterFault{FailureCode::device_fault, "no memory for a code"};
    }
    symbol->symbology = kind->zint;
    symbol->show_hrt = 0;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    const std::string data(text);
    const int status = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
        static_cast<int>(data.size()), 0);
    const zint_vector* vector = symbol->vector;
    if (status >= ZINT_ERROR || vector == nullptr || vector->width <= 0 || vector->height <= 0) {
        throw PrinterFault{
            FailureCode::device_fault,
            "\"" + quoted_accession(data) + "\" cannot be drawn as a code: " + symbol->errtxt};
    }
    double sx = width_pt / vector->width;
    double sy = height_pt / vector->height;
    if (kind->square) {
        sx = sy = std::min(sx, sy);
    }
    cairo_save(cr);
    cairo_translate(cr, x_pt + (width_pt - vector->width * sx) / 2,
                    y_pt + (height_pt - vector->height * sy) / 2);
    cairo_scale(cr, sx, sy);
    if (vector->hexagons != nullptr) {
        for (const zint_vector_hexagon* h = vector->hexagons; h != nullptr; h = h->next) {
            hexagon(cr, *h);
        }
        cairo_fill(cr);
    } else {
        draw_modules(cr, *symbol, *vector);
    }
    cairo_restore(cr);
}

}  // namespace kadrix::platform
