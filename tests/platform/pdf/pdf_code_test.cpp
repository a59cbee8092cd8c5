// A code as drawn on a PDF page and rendered at 300 dpi: every module's
// centre is dark exactly where the symbol's module is, the symbol centred
// in its rectangle with its quiet zone light around it, whether the code
// goes out as an image (QR) or as rectangles (Data Matrix, Code 128).
#include <cairo-pdf.h>
#include <cairo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/files/private/path_output.h"
#include "platform/pdf/code_symbol.h"
#include "platform/pdf/pdf_code.h"
#include "tests/support/pc_test_support.h"
#include "tests/support/pdf_reading.h"

namespace kadrix::platform {
namespace {

constexpr int dpi = 300;

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

TEST(PdfCode, EachModuleIsDarkWhereTheSymbolsModuleIsAndTheQuietZoneLight) {
    const struct {
        LabelCode code;
        double width_pt, height_pt;
    } cases[] = {
        {LabelCode::qr, 90, 70},          // wider than tall: centred across
        {LabelCode::datamatrix, 50, 60},  // taller than wide: centred down
        {LabelCode::code128, 170, 30},    // the bars as tall as the rectangle
    };
    const test::TempFolder dir;
    for (const auto& c : cases) {
        const auto pdf = dir / "code.pdf";
        constexpr double x_pt = 13.3;
        constexpr double y_pt = 21.7;
        std::string bytes;
        cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append, &bytes, 200, 100);
        cairo_t* cr = cairo_create(surface);
        draw_code(cr, c.code, "10000001", x_pt, y_pt, c.width_pt, c.height_pt);
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
        PathOutput out(pdf);
        out.write(bytes);
        out.commit();

        const CodeSymbol symbol = encode_code(c.code, "10000001");
        const int across = symbol.columns + 2 * symbol.quiet_columns;
        const int down = symbol.rows + 2 * symbol.quiet_rows;
        double module_x = c.width_pt / across;
        double module_y = c.height_pt / down;
        if (symbol.square) {
            module_x = module_y = std::min(module_x, module_y);
        }
        const double left = x_pt + (c.width_pt - across * module_x) / 2;
        const double top = y_pt + (c.height_pt - down * module_y) / 2;
        const test::GrayImage page = test::render_page(pdf, 1, dpi);
        ASSERT_GT(page.width, 0);
        // The level at the centre of module (row, column) of the whole
        // code, its quiet zone included.
        const auto level = [&](int row, int column) {
            const auto px = [&](double pt) { return static_cast<int>(std::floor(pt * dpi / 72)); };
            return page.at(px(left + (column + 0.5) * module_x), px(top + (row + 0.5) * module_y));
        };
        int wrong = 0;
        for (int row = 0; row < down; ++row) {
            for (int column = 0; column < across; ++column) {
                const int r = row - symbol.quiet_rows;
                const int col = column - symbol.quiet_columns;
                const bool dark = r >= 0 && r < symbol.rows && col >= 0 && col < symbol.columns &&
                                  symbol.dark_at(r, col);
                wrong += (level(row, column) < 128) != dark ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << static_cast<int>(c.code);
    }
}

}  // namespace
}  // namespace kadrix::platform
