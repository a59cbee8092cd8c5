/*
 * Draws an accession number as a barcode on a cairo page. Zint encodes the text into a list of
 * shapes in its own units, which are then scaled and centred in the box the caller gives and
 * filled in one go. Text that cannot be encoded throws a PrinterFault that quotes it.
 */
#include "platform/printer/private/pdf_code.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/printer/private/print_destination.h"
#include "platform/visible_text.h"

namespace kadrix::platform {

namespace {

struct Symbology {
    LabelCode code;
    int zint;
    // A square code keeps one scale for both axes; the others stretch to fill the box.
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

// Adds the outline to the current path and leaves the filling to the caller. At rotation 0 the
// corners lie at 30, 90, 150 degrees and so on, so one points straight down and one straight up.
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
    // Cut before the controls are made visible, so the limit counts the run's own bytes, not the
    // longer text shown.
    return visible_text(text.substr(0, longest)) + (text.size() > longest ? "..." : "");
}

}  // namespace

void draw_code(cairo_t* cr, LabelCode code, std::string_view text, double x_pt, double y_pt,
               double width_pt, double height_pt) {
    const auto* kind = std::find_if(std::begin(symbologies), std::end(symbologies),
                                    [&](const Symbology& s) { return s.code == code; });
    // LabelCode::none has no row in the table, so it draws nothing, as does an empty text.
    if (kind == std::end(symbologies) || text.empty()) {
        return;
    }
    // Owns the vector read below as well, and frees both when a throw leaves the function.
    const std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        throw PrinterFault{FailureCode::device_fault, "no memory for a code"};
    }
    symbol->symbology = kind->zint;
    symbol->show_hrt = 0;
    // The quiet zones become part of the vector's width and height, so the scaling below keeps
    // them inside the box.
    symbol->output_options |= BARCODE_QUIET_ZONES;
    const std::string data(text);
    const int status = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
        static_cast<int>(data.size()), 0);
    const zint_vector* vector = symbol->vector;
    // A status below ZINT_ERROR is only a warning and the code is still drawn. The size test also
    // guards the divisions below.
    if (status >= ZINT_ERROR || vector == nullptr || vector->width <= 0 || vector->height <= 0) {
        throw PrinterFault{
            FailureCode::device_fault,
            "\"" + quoted_accession(data) + "\" cannot be drawn as a code: " + symbol->errtxt};
    }
    double sx = width_pt / vector->width;
    double sy = height_pt / vector->height;
    if (kind->square) {
        // A 20 by 20 symbol in a 40 by 30 box has scales 2 and 1.5; taking 1.5 makes it 30 wide,
        // and the translation centres it with 5 at each side.
        sx = sy = std::min(sx, sy);
    }
    cairo_save(cr);
    cairo_translate(cr, x_pt + (width_pt - vector->width * sx) / 2,
                    y_pt + (height_pt - vector->height * sy) / 2);
    cairo_scale(cr, sx, sy);
    for (const zint_vector_rect* r = vector->rectangles; r != nullptr; r = r->next) {
        if (r->colour != zint_white) {
            cairo_rectangle(cr, r->x, r->y, r->width, r->height);
        }
    }
    for (const zint_vector_hexagon* h = vector->hexagons; h != nullptr; h = h->next) {
        hexagon(cr, *h);
    }
    // Fills with the caller's current source. Cairo does not save the path with the state, so the
    // caller must leave no path of its own pending.
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace kadrix::platform
