// Ink keeps a millimetre from every cut edge. Every layout of every format
// (350 in both label sizes and all print options, 220, 100 in every height
// and line width), with an accented capital first on each line and a block
// last, is drawn on every built-in sheet, on the label printer's pages and
// on a sample of glabels' templates, and read back by the word boxes of the
// PDF (pdftotext -bbox): each keeps 1 mm from its label's edges and, in a
// rounded corner, from the die-cut's arc. A sheet whose labels are more
// than 10 % smaller than the label is refused with its reason instead.
// The ink of the codes (which have no word boxes) and of the glyphs is read
// from rendered pages too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "labels/common/print_run.h"
#include "labels/formats/formats.h"
#include "platform/files/private/path_output.h"
#include "platform/pdf/pdf_document_printer.h"
#include "platform/printer/label_positions.h"
#include "platform/printer/label_safe_area.h"
#include "platform/printer/private/print_destination.h"
#include "platform/printer/private/sheet_catalogue.h"
#include "tests/support/facility.h"
#include "tests/support/pc_test_support.h"
#include "tests/support/pdf_reading.h"
#include "tests/support/run_program.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;
using labels::LabelRecord;
using labels::LabelSettings;
using test::TempFolder;

constexpr double pt_per_in = 72;
constexpr double safe_pt = 72 / 25.4;  // 1 mm
constexpr double word_rounding_pt = 0.01;

struct Layout {
    const labels::FormatTable* format;
    LabelSettings settings;
    std::string what;
};

std::vector<Layout> every_layout() {
    std::vector<Layout> layouts;
    for (const char* size : {"1", "2"}) {
        for (const char* option : {"1", "2", "3", "4"}) {
            layouts.push_back({&labels::formats::format_350(),
                               {option, size, "", "", ""},
                               std::string("350 size ") + size + " option " + option});
        }
    }
    for (const char* option : {"1", "2", "3", "4"}) {
        layouts.push_back({&labels::formats::format_220(),
                           {option, "", "", "", ""},
                           std::string("220 option ") + option});
    }
    for (const char* height : {"1", "2", "3", "4", "5"}) {
        for (const char* width : {"23", "28", "33", "38", "48"}) {
            layouts.push_back({&labels::formats::format_100(),
                               {"", "", height, width, ""},
                               std::string("100 height ") + height + " width " + width});
        }
    }
    return layouts;
}

LabelStock stock_of(const Layout& layout) {
    return labels::label_stock_of(*layout.format, layout.settings);
}

// A field as wide as it gets, whose ink reaches furthest: an accented
// capital first (the accent above the font's capitals), descenders, and a
// full block last (its ink a little past its cell at each side).
std::string widest(int width, char filler = 'g') {
    std::string text(static_cast<std::size_t>(width), filler);
    text.front() = '\x90';  // É in code page 437
    text.back() = '\xDB';   // █
    return text;
}

LabelRecord record_for(const Layout& layout, const std::string& accession) {
    const auto& table = *layout.format;
    LabelRecord record;
    record.field(1) = accession;
    for (int f = 2; f <= table.highest_field; ++f) {
        record.field(f) = widest(labels::field_width_of(table, layout.settings, f));
    }
    return record;
}

TEST(LabelSafeArea, ItsSidesComeInAlongTheArcsOfTheCorners) {
    const double m = safe_pt;
    const LabelSafeArea square(0, 0, 100, 50, 0);
    const LabelSafeArea rounded(0, 0, 100, 50, 10);  // 10 - 1 mm of arc left inside
    const LabelSafeArea capsule(0, 0, 100, 50, 80);  // no more than half the height
    const double r = 10 - m;
    const struct {
        const char* what;
        const LabelSafeArea& area;
        double top, bottom;
        Span span;  // right < left: empty
    } cases[] = {
        {"square: the margin all round", square, m, 50 - m, {m, 100 - m}},
        {"reaching above the area", square, m - 0.01, 10, {0, -1}},
        {"reaching below it", square, 10, 50 - m + 0.01, {0, -1}},
        {"rounded, at its top: a radius in", rounded, m, 20, {m + r, 100 - m - r}},
        {"past the arcs", rounded, m + r, 50 - m - r, {m, 100 - m}},
        {"0.6 of the radius into the corner",
         rounded,
         m + 0.4 * r,
         25,
         {m + 0.2 * r, 100 - m - 0.2 * r}},
        {"the nearer corner counts",
         rounded,
         25,
         50 - m - 0.4 * r,
         {m + 0.2 * r, 100 - m - 0.2 * r}},
        {"a capsule's middle", capsule, 25, 25, {m, 100 - m}},
        {"and its top: half circles", capsule, m, m, {25, 75}},
    };
    for (const auto& c : cases) {
        const Span span = c.area.across(c.top, c.bottom);
        EXPECT_EQ(span.empty(), c.span.empty()) << c.what;
        if (!c.span.empty()) {
            EXPECT_NEAR(span.left, c.span.left, 1e-9) << c.what;
            EXPECT_NEAR(span.right, c.span.right, 1e-9) << c.what;
        }
    }
    // A box in the corner's square is held once it clears the arc.
    EXPECT_TRUE(square.holds(m, m, 20, 20));
    EXPECT_FALSE(rounded.holds(m, m, 20, 20));
    EXPECT_TRUE(
        rounded.holds(m + 0.3 * r, m + 0.3 * r, 20, 20));  // 0.99 of the radius from its centre
    EXPECT_FALSE(rounded.holds(m + 0.29 * r, m + 0.29 * r, 20, 20));
}

// The layouts' records, one run each as the label program prints it, in
// one PDF written whole through the output primitive.
void draw(const fs::path& pdf, const std::vector<const Layout*>& layouts, const PdfLayout& on,
          const PdfOptions& options = {},
          const std::string& accession = "\x90\x41\x42\x43\x44\x45\x46\xDB") {
    static const PrinterFont font;
    PathOutput file(pdf);
    PdfDocumentPrinter printer(font, options, file.descriptor(), "safe area", on);
    for (const Layout* layout : layouts) {
        const auto& table = *layout->format;
        LabelSettings settings = layout->settings;
        printer.begin_run(labels::label_stock_of(table, settings));
        labels::print_run(printer, table, record_for(*layout, accession), widest(15, 'y'), settings,
                          1, 0);
    }
    printer.finish();
    file.commit();
}

// A label's die-cut in points: its box and its corners' radius.
struct DieCut {
    double left, top, right, bottom, radius;
};

std::vector<DieCut> die_cuts(const std::optional<SheetTemplate>& sheet, const test::PdfPage& page) {
    if (!sheet) {  // the label printer's page, to its last whole point
        return {{0, 0, std::floor(page.width_pt), std::floor(page.height_pt), 0}};
    }
    std::vector<DieCut> cuts;
    for (int n = 1; n <= sheet->positions(); ++n) {
        const double x = sheet->label_left_in(n) * pt_per_in;
        const double y = sheet->label_top_in(n) * pt_per_in;
        cuts.push_back({x, y, x + sheet->label_width_in * pt_per_in,
                        y + sheet->label_height_in * pt_per_in,
                        sheet->corner_radius_in * pt_per_in});
    }
    return cuts;
}

// How far the point lies inside the die-cut: from the nearest edge, or in
// a rounded corner from the arc.
double inside_by(double x, double y, const DieCut& c) {
    const double r = std::min({c.radius, (c.right - c.left) / 2, (c.bottom - c.top) / 2});
    const double cx = std::clamp(x, c.left + r, c.right - r);
    const double cy = std::clamp(y, c.top + r, c.bottom - r);
    if (r > 0 && (cx != x && cy != y)) {
        return r - std::hypot(x - cx, y - cy);
    }
    return std::min({x - c.left, c.right - x, y - c.top, c.bottom - y});
}

// The least distance of the word's box inside the die-cut: at one of its
// corners, as the die-cut is convex.
double clearance(const test::PdfWord& w, const DieCut& c) {
    return std::min({inside_by(w.x_min, w.y_min, c), inside_by(w.x_max, w.y_min, c),
                     inside_by(w.x_min, w.y_max, c), inside_by(w.x_max, w.y_max, c)});
}

// The word that keeps least far inside its label, over every page: each
// word measured against the label under its centre; one on no label has
// a clearance of minus infinity.
struct Closest {
    double clearance_pt = HUGE_VAL;
    std::string where;
    int words = 0;
};

Closest closest_word(const fs::path& pdf, const std::optional<SheetTemplate>& sheet) {
    Closest closest;
    const auto pages = test::read_pdf(pdf);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto cuts = die_cuts(sheet, pages[p]);
        for (const auto& w : pages[p].words) {
            ++closest.words;
            const double cx = (w.x_min + w.x_max) / 2;
            const double cy = (w.y_min + w.y_max) / 2;
            const auto on = std::find_if(cuts.begin(), cuts.end(), [&](const DieCut& c) {
                return cx > c.left && cx < c.right && cy > c.top && cy < c.bottom;
            });
            const double by = on == cuts.end() ? -HUGE_VAL : clearance(w, *on);
            if (by < closest.clearance_pt) {
                char box[128];
                std::snprintf(box, sizeof box, " (%.2f %.2f %.2f %.2f pt) on page %zu", w.x_min,
                              w.y_min, w.x_max, w.y_max, p + 1);
                closest = {by, "\"" + w.text + "\"" + box, closest.words};
            }
        }
    }
    return closest;
}

// The share of the stock's label the sheet's label has, across or down.
double share_of(const LabelStock& stock, const SheetTemplate& sheet) {
    return std::min(sheet.label_width_in / stock.width_in, sheet.label_height_in / stock.height_in);
}

// On the sheet (none: the label printer's pages): every layout it holds
// drawn, its words 1 mm inside their labels; every layout it is too small
// for refused, nothing drawn. How many layouts were drawn.
int check_sheet(const std::optional<SheetTemplate>& sheet, const std::vector<Layout>& layouts,
                const std::string& name) {
    std::vector<const Layout*> held;
    for (const Layout& layout : layouts) {
        if (!sheet || share_of(stock_of(layout), *sheet) >= 0.9) {
            held.push_back(&layout);
            continue;
        }
        const TempFolder dir;
        try {
            draw(dir / "refused.pdf", {&layout}, PdfLayout{sheet});
            ADD_FAILURE() << name << ", " << layout.what << ": drawn on labels of "
                          << share_of(stock_of(layout), *sheet) * 100 << " % of its size";
        } catch (const PrinterFault& fault) {
            EXPECT_EQ(fault.code(), FailureCode::device_fault) << name;
            EXPECT_NE(std::string(fault.what()).find("too small"), std::string::npos)
                << name << ", " << layout.what << ": " << fault.what();
        }
        EXPECT_FALSE(fs::exists(dir / "refused.pdf")) << name;
    }
    if (held.empty()) {
        return 0;
    }
    const TempFolder dir;
    try {
        draw(dir / "held.pdf", held, PdfLayout{sheet});
    } catch (const PrinterFault& fault) {
        ADD_FAILURE() << name << ": " << fault.what();
        return 0;
    }
    const Closest closest = closest_word(dir / "held.pdf", sheet);
    EXPECT_GE(closest.clearance_pt, safe_pt - word_rounding_pt)
        << name << ": " << closest.where << " keeps " << closest.clearance_pt / safe_pt
        << " mm inside its label";
    EXPECT_GT(closest.words, static_cast<int>(held.size())) << name;
    return static_cast<int>(held.size());
}

TEST(LabelSafeArea, EveryLayoutKeepsAMillimetreFromTheCutOnEveryBuiltInSheet) {
    const auto layouts = every_layout();
    const SheetList built_in = list_sheets(SheetFolders{{KADRIX_SHEET_DIR}, {}});
    ASSERT_TRUE(built_in.problems.empty()) << built_in.problems.front();
    ASSERT_GE(built_in.sheets.size(), 9u);
    EXPECT_EQ(check_sheet(std::nullopt, layouts, "the label printer's pages"),
              static_cast<int>(layouts.size()));
    for (const SheetTemplate& sheet : built_in.sheets) {
        check_sheet(sheet, layouts, sheet.name);
    }
}

TEST(LabelSafeArea, EveryLayoutKeepsAMillimetreFromTheCutAndTheArcsOnGlabelsTemplates) {
    const auto folders = installed_sheet_folders().glabels;
    std::error_code ec;
    KADRIX_NEED_FACILITY("glabels-data", !folders.empty() && fs::is_directory(folders.front(), ec),
                         "glabels' templates are not installed");
    const SheetList all = list_sheets(SheetFolders{{}, folders});
    ASSERT_GE(all.sheets.size(), 300u);
    const auto layouts = every_layout();
    // Every eighth template by name, a spread over the makers and their
    // corners.
    int drawn_on = 0;
    int rounded = 0;
    for (std::size_t n = 0; n < all.sheets.size(); n += 8) {
        const SheetTemplate& sheet = all.sheets[n];
        const bool round = sheet.corner_radius_in * pt_per_in > safe_pt;
        if (check_sheet(sheet, layouts, sheet.name) > 0) {
            ++drawn_on;
            rounded += round ? 1 : 0;
        }
    }
    EXPECT_GE(drawn_on, 100);
    EXPECT_GE(rounded, 20);
    std::printf("%d templates drawn on, %d of them with corners rounded more than 1 mm\n", drawn_on,
                rounded);
}

// The ink of every page, rendered: each dark pixel on a label, and as far
// inside it as it must be (1 mm less a pixel of rendering); the least
// distance found, in millimetres, and where.
struct InkClearance {
    double least_mm = HUGE_VAL;
    std::string where;
};

InkClearance ink_clearance(const fs::path& pdf, const std::optional<SheetTemplate>& sheet) {
    constexpr int dpi = 300;
    constexpr double px_pt = pt_per_in / dpi;
    const auto dark = [](const test::GrayImage& image, int x, int y) {
        return image.at(x, y) < 128;
    };
    InkClearance found;
    const auto pages = test::read_pdf(pdf);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const test::GrayImage image = test::render_page(pdf, static_cast<int>(p) + 1, dpi);
        const std::string page = "page " + std::to_string(p + 1);
        std::size_t on_page = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                on_page += dark(image, x, y) ? 1 : 0;
            }
        }
        std::size_t on_labels = 0;
        for (const DieCut& c : die_cuts(sheet, pages[p])) {
            const int x_end = std::min(image.width, static_cast<int>(std::ceil(c.right / px_pt)));
            const int y_end = std::min(image.height, static_cast<int>(std::ceil(c.bottom / px_pt)));
            for (int y = std::max(0, static_cast<int>(c.top / px_pt)); y < y_end; ++y) {
                for (int x = std::max(0, static_cast<int>(c.left / px_pt)); x < x_end; ++x) {
                    const double cx = (x + 0.5) * px_pt;
                    const double cy = (y + 0.5) * px_pt;
                    if (!dark(image, x, y) || cx < c.left || cy < c.top) {
                        continue;
                    }
                    ++on_labels;
                    const double mm = (inside_by(cx, cy, c) + px_pt) / safe_pt;
                    if (mm < found.least_mm) {
                        found = {mm, page + " at " + std::to_string(cx) + ", " +
                                         std::to_string(cy) + " pt"};
                    }
                }
            }
        }
        if (on_labels != on_page) {
            found = {-HUGE_VAL, page + ": " + std::to_string(on_page - on_labels) +
                                    " dark pixels on no label"};
        }
    }
    return found;
}

TEST(LabelSafeArea, TheInkOfTextAndCodesKeepsAMillimetreFromTheCut) {
    KADRIX_NEED_FACILITY("poppler-utils", !test::find_program("pdftoppm").empty(),
                         "pdftoppm is missing");
    const Layout four_labels{&labels::formats::format_350(), {"4", "2", "", "", ""}, "350"};
    // The codes on a position of their own (the label printer's pages and
    // letter-80, its lines condensed too) and below the lines (letter-30).
    std::vector<std::optional<SheetTemplate>> sheets = {std::nullopt};
    for (const char* name : {"letter-80", "letter-30"}) {
        auto sheet = find_sheet(SheetFolders{{KADRIX_SHEET_DIR}, {}}, name);
        ASSERT_TRUE(std::holds_alternative<SheetTemplate>(sheet)) << name;
        sheets.emplace_back(std::get<SheetTemplate>(std::move(sheet)));
    }
    // Labels of 1 inch with corners of 4 mm: the code below the lines, and
    // the lines themselves, move in out of the corners.
    sheets.emplace_back(
        SheetTemplate{"rounded", "", 3, 2.2, 2.625, 1, 1, 2, 2.625, 1, 0.1875, 0.1, 4 / 25.4});
    PdfOptions no_outline;
    no_outline.outline = false;
    for (const auto& sheet : sheets) {
        for (const LabelCode code : {LabelCode::datamatrix, LabelCode::qr, LabelCode::code128}) {
            const std::string what = (sheet ? sheet->name : "the label printer's pages") + ", " +
                                     std::string(code_name(code));
            const TempFolder dir;
            draw(dir / "ink.pdf", {&four_labels}, PdfLayout{sheet, code}, no_outline, "00000017");
            const InkClearance ink = ink_clearance(dir / "ink.pdf", sheet);
            EXPECT_GE(ink.least_mm, 1)
                << what << ": ink " << ink.least_mm << " mm inside its label, " << ink.where;
        }
    }
}

}  // namespace
}  // namespace kadrix::platform
