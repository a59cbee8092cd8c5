// The pages of a document counted before it is drawn are the pages drawn,
// whatever the layout; a drawing of more pages than its limit, or of a
// stock or sheet out of bounds, writes nothing, and the renderer itself
// opens no page past its limit.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <limits>

#include "platform/pdf/pdf_page_count.h"
#include "platform/pdf/pdf_renderer.h"
#include "platform/pdf/pdf_renderer_drawing.h"
#include "platform/printer/private/print_destination.h"
#include "tests/support/pc_test_support.h"
#include "tests/support/pdf_reading.h"
#include "tests/support/program_stock.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;

// 350's stock (a label every three lines) and a record of two labels.
const LabelStock labels_350 = test::program_stock("350", "1", "", "");
// Six lines, so two labels of three: two printed lines and a blank feed each. Ending exactly on a
// label boundary matters, because whatever is appended starts a third label.
const std::string record_350 = "00000017 - SET\r\nF2\r\n\r\nF3\r\nF4\r\n\r\n";

// Four labels of 1 7/8 by 0.9 inch, 2 by 2, on a page of 5 by 3 inches:
// room below three lines for a Data Matrix, not for a QR code.
const SheetTemplate four_up{"four", "", 5, 3, 1.875, 0.9, 2, 2, 2, 1, 0.25, 0.25};

// Puts a form feed between runs, so the drawing gets as one stream what the counter gets run by
// run. The separator depends on the bytes so far and not on the index: an empty run in first place
// would get none after it, so the table keeps its empty run alone in its case.
std::string joined(const std::vector<std::string>& runs) {
    std::string bytes;
    for (const std::string& run : runs) {
        bytes += (bytes.empty() ? "" : "\f") + run;
    }
    return bytes;
}

// Both sides are checked against the page number in the table and not against each other, so a
// mistake common to the counter and the renderer still fails.
TEST(PdfPageCount, CountsThePagesTheRendererDraws) {
    // One line feed more than two pages of 1200 lines, so this run takes three pages; the short
    // run after it starts a fourth.
    const std::string feeds_2401(2401, '\n');
    const auto none = LabelCode::none;
    // On the sheet, pages follow from positions. From position 3, five labels take 3 and 4, then 1
    // to 3 of a second page. With a QR code a record takes three positions, so three records take
    // nine, which is three pages of four; a Data Matrix needs none, so six labels make two pages.
    const struct {
        const char* what;
        LabelStock stock;
        bool on_sheet;  // four_up, else a page a label
        LabelCode code;
        int start;
        std::vector<std::string> runs;
        int pages;
    } cases[] = {
        {"a label a page", labels_350, false, none, 1, {record_350}, 2},
        {"and the code on a page of its own",
         labels_350,
         false,
         LabelCode::qr,
         1,
         {record_350, record_350},
         6},
        {"a run of nothing still covers a label", labels_350, false, none, 1, {""}, 1},
        {"a sheet filled from its third position on",
         labels_350,
         true,
         none,
         3,
         {record_350, record_350, "A\r\n"},
         2},
        {"a sheet exactly full", labels_350, true, none, 1, {record_350, record_350}, 1},
        {"and one label more", labels_350, true, none, 1, {record_350, record_350, "A"}, 2},
        {"a Data Matrix below the lines, a QR code on a position of its own",
         labels_350,
         true,
         LabelCode::datamatrix,
         1,
         {record_350, record_350, record_350},
         2},
        {"(QR)", labels_350, true, LabelCode::qr, 1, {record_350, record_350, record_350}, 3},
        {"a start past the sheet is its last position",
         labels_350,
         true,
         none,
         99,
         {record_350},
         2},
        {"a calibration page ends the sheet in progress",
         labels_350,
         true,
         none,
         1,
         {"A", "XXXX\r\nXXXX\r\n", "B"},
         3},
        {"plain paper, 1200 lines a page", {}, false, none, 1, {feeds_2401, "A\r\nB\r\n"}, 4},
        {"and its calibration page", {}, false, none, 1, {"XXXX\r\n"}, 1},
    };
    const test::TempFolder dir;
    const PrinterFont font;
    for (const auto& c : cases) {
        PdfRequest request{c.stock, {}, "count"};
        if (c.on_sheet) {
            request.sheet = four_up;
        }
        request.options.code = c.code;
        request.options.start = c.start;
        // Built after the request's sheet is set, from the same sheet, code and start, so that the
        // count and the drawing work on one layout.
        const PdfLayout layout{request.sheet, c.code, c.start};
        PdfPageCount count(layout);
        // One counter takes all runs of a case, since a sheet begun by one run is filled further
        // by the next.
        for (const std::string& run : c.runs) {
            count.add_run(interpret_run(run), c.stock);
        }
        EXPECT_EQ(count.pages(), c.pages) << c.what;

        const fs::path pdf = dir / "count.pdf";
        // The cases share one file name; truncating keeps the pages of an earlier case out of this
        // one's reading.
        const int fd = ::open(pdf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        PdfRendererDrawing(font).draw(joined(c.runs), request, fd);
        ::close(fd);
        EXPECT_EQ(test::read_pdf(pdf).size(), static_cast<std::size_t>(c.pages)) << c.what;
    }
}

// What a drawing that fails leaves written, and its failure.
struct Refusal {
    std::string written;
    std::string told;
};

// Runs the draw on a freshly emptied file and closes the descriptor itself, so the draw must leave
// it open. Only a PrinterFault is turned into a result; any other exception passes on and fails
// the test.
template <typename Draw>
Refusal refusal(const fs::path& file, Draw draw) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Refusal refused;
    try {
        draw(fd);
        // Reached only when nothing was thrown; it matches no expected message, so a drawing that
        // should have been refused fails the comparison.
        refused.told = "drawn";
    } catch (const PrinterFault& fault) {
        // EXPECT and not ASSERT, which returns without a value and so cannot stand in a function
        // that returns one.
        EXPECT_EQ(fault.code(), FailureCode::device_fault) << fault.what();
        refused.told = fault.what();
    }
    ::close(fd);
    refused.written = test::read_file(file);
    return refused;
}

TEST(PdfPageCount, ADrawingRefusedWritesNothing) {
    const test::TempFolder dir;
    const PrinterFont font;
    PdfOptions two_pages;
    two_pages.max_pages = 2;
    // The last column then ends at 4 + 2 (the pitch) + 1.875 = 7.875 in, the figure in the
    // expected message.
    SheetTemplate off_page = four_up;
    off_page.left_in = 4;
    SheetTemplate narrow = four_up;
    narrow.name = "narrow";
    // 1.6 in is 40.64 mm, against the label's 47.62 mm. The pitch stays 2 in, so the sheet itself
    // is within bounds and only the fit of the label is refused.
    narrow.label_width_in = 1.6;  // 85 % of the 350's label
    // The messages are compared in full, so a change of wording or number format has to be made
    // here too. The limit case is two runs of two labels, a page each: 4 pages against 2.
    const struct {
        const char* what;
        PdfRequest request;
        std::string bytes;
        const char* told;
    } cases[] = {
        {"more pages than the limit",
         {labels_350, two_pages, "limit"},
         record_350 + "\f" + record_350,
         "the run would make 4 pages, more than the 2 the PDF printer takes (max-pages)"},
        {"a plain-paper page wider than the largest",
         {},
         std::string(2000, 'W'),
         "the printing is 200.2 in wide with its margins, wider than the largest page, 200 in"},
        {"a stock out of bounds",
         {{"", 1e308, 0.5, 0.5, 0.1}, {}},
         record_350,
         "the label stock: the label's width 1e+308 in is more than 200 in"},
        {"a sheet out of bounds",
         {labels_350, {}, "sheet", off_page},
         record_350,
         "the sheet: the labels reach past the page's edge: the last column ends 7.875 in from "
         "the left of a page 5 in wide"},
        {"labels on a sheet too small for them",
         {labels_350, {}, "sheet", narrow},
         record_350 + "\f" + record_350,
         "the sheet narrow is too small for the label: its labels are 40.64 x 22.86 mm, the "
         "label 47.62 x 11.11 mm (kadrix-labels --list-sheets --fits 350 names those that hold "
         "it)"},
        {"and its alignment pattern",
         {labels_350, {}, "sheet", narrow},
         "XXXX\r\nXXXX\r\n",
         "the sheet narrow is too small for the label: its labels are 40.64 x 22.86 mm, the "
         "label 47.62 x 11.11 mm (kadrix-labels --list-sheets --fits 350 names those that hold "
         "it)"},
    };
    for (const auto& c : cases) {
        const Refusal refused = refusal(dir / "refused.pdf", [&](int fd) {
            PdfRendererDrawing(font).draw(c.bytes, c.request, fd);
        });
        EXPECT_EQ(refused.told, c.told) << c.what;
        EXPECT_EQ(refused.written, "") << c.what;
    }
}

// The renderer's own limit holds where nothing counted first: the page past
// it is refused, and a document given up on is not written.
TEST(PdfPageCount, TheRendererOpensNoPagePastItsLimit) {
    const test::TempFolder dir;
    const PrinterFont font;
    // Two runs of two labels, a page each: the second run opens page 3 and is refused at page 4.
    // The exception destroys the renderer before finish is called, so its destruction must not
    // write either.
    const Refusal refused = refusal(dir / "limit.pdf", [&](int fd) {
        PdfRenderer renderer(font, {}, fd, "limit", PdfLayout{std::nullopt, LabelCode::none, 1, 3});
        for (int run = 0; run < 2; ++run) {
            renderer.add_run(interpret_run(record_350), labels_350);
        }
    });
    // No total is named, unlike in the counted refusal: the renderer knows only that one more page
    // is needed.
    EXPECT_EQ(refused.told,
              "the run makes more pages, more than the 3 the PDF printer takes "
              "(max-pages)");
    EXPECT_EQ(refused.written, "");

    const fs::path pdf = dir / "three.pdf";
    const int fd = ::open(pdf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    PdfRenderer renderer(font, {}, fd, "limit", PdfLayout{std::nullopt, LabelCode::none, 1, 3});
    // The record's two labels and a third for the "A" make exactly three pages: the limit itself
    // is still allowed.
    renderer.add_run(interpret_run(record_350 + "A"), labels_350);
    // The file is read while the renderer still exists, so finish has to write the whole document
    // before the descriptor is closed.
    renderer.finish();
    ::close(fd);
    EXPECT_EQ(test::read_pdf(pdf).size(), 3u);
}

}  // namespace
}  // namespace kadrix::platform
