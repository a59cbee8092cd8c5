// The bounds of a label stock and of a sheet: each one refused with its
// value named, the same on every route that makes a stock or a sheet (the
// filter's command line, a sheet file, glabels' templates), and the edge
// values taken and drawn; counts from stocks past every bound stay defined.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

#include "labels/common/print_run.h"
#include "labels/formats/formats.h"
#include "platform/pdf/pdf_renderer_drawing.h"
#include "platform/printer/label_positions.h"
#include "platform/printer/label_stock.h"
#include "platform/printer/private/glabels_templates.h"
#include "platform/printer/private/pdf_filter.h"
#include "platform/printer/sheet_template.h"
#include "tests/support/pc_test_support.h"
#include "tests/support/pdf_reading.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The shortest text that reads back as the number, as the PDF destination
// writes its stock.
std::string exact(double value) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, ec == std::errc{} ? end : text);
}

// What the filter's command line says of the stock or sheet `words` give.
std::string refusal_of(const std::vector<std::string>& words) {
    const std::vector<std::string_view> arguments(words.begin(), words.end());
    const auto call = parse_pdf_filter_arguments(arguments);
    const auto* error = std::get_if<std::string>(&call);
    return error ? *error : "taken";
}

std::string stock_words(const LabelStock& s) {
    return exact(s.width_in) + " " + exact(s.height_in) + " " + exact(s.pitch_in) + " " +
           exact(s.first_column_in);
}

TEST(StockBounds, AStockOutOfBoundsIsRefusedNamingItsValue) {
    const struct {
        LabelStock stock;  // width, height, pitch, margin
        const char* problem;
    } cases[] = {
        // each side of a label is its page: 0.1 to 200 inches
        {{"", 1e308, 0.5, 0.5, 0.1}, "the label's width 1e+308 in is more than 200 in"},
        {{"", 200.5, 0.5, 0.5, 0.1}, "the label's width 200.5 in is more than 200 in"},
        {{"", 0.09, 0.5, 0.5, 0}, "the label's width 0.09 in is less than 0.1 in"},
        {{"", 2, 250, 250, 0.1}, "the label's height 250 in is more than 200 in"},
        {{"", 2, 0.05, 0.5, 0.1}, "the label's height 0.05 in is less than 0.1 in"},
        {{"", 0, 0.5, 0.5, 0.1}, "the label's width 0 in is less than 0.1 in"},
        // numbers that are not finite lie in no bound
        {{"", nan, 0.5, 0.5, 0.1}, "the label's width is not a number (nan)"},
        {{"", 2, inf, 0.5, 0.1}, "the label's height inf in is more than 200 in"},
        {{"", 2, 0.5, nan, 0.1}, "the pitch is not a number (nan)"},
        {{"", 2, 0.5, 0.5, -inf}, "the left margin -inf in is negative"},
        // a label every pitch of at least its height
        {{"", 2, 0.5, 1e-6, 0.1},
         "the pitch 1e-06 in is less than the label's height 0.5 in: the labels overlap"},
        {{"", 2, 0.5, 0.49, 0.1},
         "the pitch 0.49 in is less than the label's height 0.5 in: the labels overlap"},
        {{"", 2, 0.5, -0.5, 0.1}, "the pitch -0.5 in is negative"},
        {{"", 2, 0.5, 1e308, 0.1}, "the pitch 1e+308 in is more than 200 in"},
        // the margin on the label
        {{"", 2, 0.5, 0.5, -0.1}, "the left margin -0.1 in is negative"},
        {{"", 1.875, 0.5, 0.5, 1.8},
         "the left margin 1.8 in leaves no room on a label 1.875 in wide"},
        {{"", 2, 0.5, 0.5, 1e308}, "the left margin 1e+308 in is more than 200 in"},
        // plain paper: a margin at each side of at most the largest page
        {{"", 0, 0, 0, 150}, "the left margin 150 in is more than 99.95 in"},
        {{"", 0, 0, 0, -0.1}, "the left margin -0.1 in is negative"},
        {{"", -1, 0, 0, 0.1}, "the label's width -1 in is negative"},
        {{"", 0, 1e308, 0, 0.1}, "the label's height 1e+308 in is more than 200 in"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stock_problem(c.stock), std::optional<std::string>(c.problem)) << c.problem;
        EXPECT_EQ(refusal_of({"--stock", stock_words(c.stock)}),
                  std::string("--stock: ") + c.problem);
    }
}

TEST(StockBounds, TheEdgesAndEveryProgramsStockAreTakenAndDrawn) {
    const std::string run = "12345678 - EDGE\r\nW\r\n";
    struct Edge {
        LabelStock stock;
        std::string run;
    };
    std::vector<Edge> edges = {
        {{"", 0.1, 0.1, 0.1, 0}, run},      // the smallest label, the margin at its edge
        {{"", 200, 200, 200, 199.9}, run},  // the largest, a character's room past the margin
        {{"", 2, 0.5, 0.496, 0.1}, run},    // a pitch short of the label by its rounding
        {{"", 2, 0.5, 200, 0.1}, run},      // a label every 200 inches
        {{"", 0, 0, 0, 0}, run},            // plain paper without margins
        {{"", 0, 0, 0, 99.95}, "\r\n"},     // and with the widest, nothing printed between
        {{"", 200, 200, 0, 0.1}, run},      // plain paper, label sizes drawn by nothing
        {{}, run},                          // the default: plain paper
    };
    for (const labels::FormatTable* format : labels::formats::all_formats()) {
        const auto& table = *format;
        for (const char* size : {"1", "2"}) {
            for (const char* height : {"1", "2", "3", "4", "5"}) {
                for (const char* width : {"23", "28", "33", "38", "48"}) {
                    labels::LabelSettings settings;
                    settings.label_size = size;
                    settings.height_choice = height;
                    settings.line_width = width;
                    edges.push_back({labels::label_stock_of(table, settings), run});
                }
            }
        }
    }
    const test::TempFolder dir;
    const PrinterFont font;
    const auto drawn = [&](const Edge& edge) {
        const fs::path pdf = dir / "edge.pdf";
        const int fd = ::open(pdf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_NO_THROW(
            PdfRendererDrawing(font).draw(edge.run, PdfRequest{edge.stock, {}, "edge"}, fd))
            << stock_words(edge.stock);
        ::close(fd);
        return pdf;
    };
    for (const Edge& edge : edges) {
        const std::string what = edge.stock.program + " " + stock_words(edge.stock);
        EXPECT_EQ(stock_problem(edge.stock), std::nullopt) << what;
        EXPECT_EQ(refusal_of({"--stock", stock_words(edge.stock)}), "taken") << what;
        EXPECT_TRUE(test::read_file(drawn(edge)).starts_with("%PDF-")) << what;
    }
    EXPECT_NEAR(test::read_pdf(drawn(edges[0])).at(0).width_pt, 0.1 * 72, 0.01);
    EXPECT_NEAR(test::read_pdf(drawn(edges[1])).at(0).height_pt, 200 * 72, 0.01);
    EXPECT_NEAR(test::read_pdf(drawn(edges[5])).at(0).width_pt, 199.9 * 72, 0.01);
}

// A sheet of four labels, 2 by 1 inch, on a Letter page.
SheetTemplate four_up() {
    return {"four", "", 8.5, 11, 2, 1, 2, 2, 2.5, 1.5, 0.5, 0.5};
}

SheetTemplate changed(std::function<void(SheetTemplate&)> change) {
    SheetTemplate sheet = four_up();
    change(sheet);
    return sheet;
}

// The sheet as its file, lengths in inches.
std::string sheet_file(const SheetTemplate& s) {
    const auto in = [](double value) { return exact(value) + "in"; };
    return "page = " + in(s.page_width_in) + " " + in(s.page_height_in) +
           "\nlabel = " + in(s.label_width_in) + " " + in(s.label_height_in) +
           "\ngrid = " + std::to_string(s.columns) + " " + std::to_string(s.rows) +
           "\npitch = " + in(s.across_in) + " " + in(s.down_in) + "\nmargins = " + in(s.left_in) +
           " " + in(s.top_in) + "\n";
}

// The sheet as a glabels template of its own paper size.
std::string glabels_file(const SheetTemplate& s) {
    const auto in = [](double value) { return "\"" + exact(value) + "in\""; };
    return "<Glabels-templates><Template brand=\"Edge\" part=\"1\" size=\"Other\" width=" +
           in(s.page_width_in) + " height=" + in(s.page_height_in) +
           "><Label-rectangle id=\"0\" width=" + in(s.label_width_in) +
           " height=" + in(s.label_height_in) + "><Layout nx=\"" + std::to_string(s.columns) +
           "\" ny=\"" + std::to_string(s.rows) + "\" x0=" + in(s.left_in) + " y0=" + in(s.top_in) +
           " dx=" + in(s.across_in) + " dy=" + in(s.down_in) +
           "/></Label-rectangle></Template></Glabels-templates>";
}

TEST(SheetBounds, ASheetOutOfBoundsIsRefusedTheSameOnEveryRoute) {
    const struct {
        SheetTemplate sheet;
        const char* problem;
        bool written = true;  // a sheet file and glabels can say it
    } cases[] = {
        // the page's and the label's sides: 0.1 to 200 inches
        {changed([](auto& s) { s.page_width_in = 1e308; }),
         "the page's width 1e+308 in is more than 200 in"},
        {changed([](auto& s) { s.page_height_in = 250; }),
         "the page's height 250 in is more than 200 in"},
        {changed([](auto& s) { s.page_width_in = 0.05; }),
         "the page's width 0.05 in is less than 0.1 in"},
        {changed([](auto& s) { s.label_width_in = 0.05; }),
         "the label's width 0.05 in is less than 0.1 in"},
        {changed([](auto& s) { s.label_height_in = 0; }),
         "the label's height 0 in is less than 0.1 in"},
        {changed([](auto& s) { s.label_height_in = nan; }),
         "the label's height is not a number (nan)", false},
        {changed([](auto& s) { s.page_height_in = inf; }),
         "the page's height inf in is more than 200 in", false},
        // the grid
        {changed([](auto& s) { s.columns = 1001; }), "the grid needs 1 to 1000 columns and rows",
         false},
        // pitches and margins: lengths, not negative
        {changed([](auto& s) { s.across_in = inf; }), "the pitch across inf in is more than 200 in",
         false},
        {changed([](auto& s) { s.down_in = -1.5; }), "the pitch down -1.5 in is negative"},
        {changed([](auto& s) { s.left_in = -0.25; }), "the left margin -0.25 in is negative"},
        {changed([](auto& s) { s.top_in = -1; }), "the top margin -1 in is negative"},
        {changed([](auto& s) { s.top_in = 1e308; }),
         "the top margin 1e+308 in is more than 200 in"},
        // a pitch less than its label
        {changed([](auto& s) { s.across_in = 1.9; }),
         "the labels overlap: the pitch across 1.9 in is less than the label's width 2 in"},
        {changed([](auto& s) { s.down_in = 0.5; }),
         "the labels overlap: the pitch down 0.5 in is less than the label's height 1 in"},
        // labels off the page
        {changed([](auto& s) { s.left_in = 4.5; }),
         "the labels reach past the page's edge: the last column ends 9 in from the left of a "
         "page 8.5 in wide"},
        {changed([](auto& s) { s.top_in = 9.5; }),
         "the labels reach past the page's edge: the last row ends 12 in from the top of a page "
         "11 in tall"},
    };
    const PaperSizes papers = read_glabels_paper_sizes("");
    for (const auto& c : cases) {
        EXPECT_EQ(sheet_problem(c.sheet), std::optional<std::string>(c.problem)) << c.problem;
        EXPECT_EQ(refusal_of({"--sheet", sheet_numbers(c.sheet)}),
                  std::string("--sheet: ") + c.problem);
        if (c.written) {
            const auto file = parse_sheet_template(sheet_file(c.sheet), "four");
            ASSERT_TRUE(std::holds_alternative<std::string>(file)) << c.problem;
            EXPECT_EQ(std::get<std::string>(file), c.problem);
            EXPECT_TRUE(read_glabels_templates(glabels_file(c.sheet), papers).empty()) << c.problem;
        }
    }
}

TEST(SheetBounds, TheEdgesAreTakenOnEveryRoute) {
    const SheetTemplate edges[] = {
        four_up(),
        {"largest", "", 200, 200, 200, 200, 1, 1, 0, 0, 0, 0},
        {"smallest", "", 0.1, 0.1, 0.1, 0.1, 1, 1, 0, 0, 0, 0},
        // labels a rounding past the page's edge, pitches a rounding short
        {"rounded", "", 8.5, 11, 2, 1, 2, 2, 1.996, 0.996, 4.508, 9.008},
        {"million", "", 100, 100, 0.1, 0.1, 1000, 1000, 0.1, 0.1, 0, 0},
    };
    const PaperSizes papers = read_glabels_paper_sizes("");
    for (const SheetTemplate& sheet : edges) {
        EXPECT_EQ(sheet_problem(sheet), std::nullopt) << sheet.name;
        EXPECT_EQ(sheet_from_numbers(sheet_numbers(sheet)), sheet) << sheet.name;
        const auto file = parse_sheet_template(sheet_file(sheet), sheet.name);
        EXPECT_TRUE(std::holds_alternative<SheetTemplate>(file))
            << sheet.name << ": " << std::get<std::string>(file);
        EXPECT_EQ(read_glabels_templates(glabels_file(sheet), papers).size(), 1u) << sheet.name;
    }
}

// Counts from a stock past every bound (as no route lets through) stop at
// the largest int: under UndefinedBehaviorSanitizer, no conversion of a
// number too large for an int.
TEST(LabelPositions, CountsFromAStockPastEveryBoundStayDefined) {
    constexpr int most = std::numeric_limits<int>::max();
    PrintedRun run = interpret_run("12345678 - X\r\n");
    run.lines = most;
    const struct {
        LabelStock stock;
        int labels;
        int lines_a_label;
    } cases[] = {
        {{"", 2, 0.5, 1e-300, 0.1}, most, 1},
        {{"", 2, 0.5, 1e308, 0.1}, 1, most},
        {{"", 2, 0.5, inf, 0.1}, 1, most},
        {{"", 2, 0.5, nan, 0.1}, 0, 1},  // no pitch: no labels
        {{"", 2, 0.5, 0.5, 0.1}, most / 3 + 1, 3},
    };
    for (const auto& c : cases) {
        const std::string what = stock_words(c.stock);
        EXPECT_EQ(labels_of_run(run, c.stock), c.labels) << what;
        EXPECT_EQ(lines_per_label(c.stock), c.lines_a_label) << what;
        EXPECT_GE(positions_of_run(run, c.stock, LabelCode::qr, 2, 0.5), c.labels) << what;
    }
    EXPECT_EQ(positions_of_run(run, cases[0].stock, LabelCode::qr, 2, 0.5), most);
    // a grid glabels gives past any int is left out, not wrapped round
    EXPECT_TRUE(
        read_glabels_templates("<Glabels-templates><Template brand=\"A\" part=\"1\" size=\"A4\">"
                               "<Label-rectangle id=\"0\" width=\"1in\" height=\"1in\"><Layout "
                               "nx=\"99999999999\" ny=\"-4294967295\" x0=\"0\" y0=\"0\" dx=\"1in\" "
                               "dy=\"1in\"/></Label-rectangle></Template></Glabels-templates>",
                               read_glabels_paper_sizes(""))
            .empty());
}

}  // namespace
}  // namespace kadrix::platform
