// The PDF printer's label pages on thermal label printers through CUPS, as
// an operator prints them: a queue with the DYMO LabelWriter or the Zebra
// ZPL driver that CUPS ships (lpadmin -m drv:///sample.drv/...), the PDF
// sent with lp and the page size of docs/printing.md, and what the driver
// sends the printer read back label by label: one label a page, fed at the
// stock's length, the label drawn whole at its size.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "labels/common/print_run.h"
#include "labels/formats/formats.h"
#include "platform/printer/private/job_printer.h"
#include "platform/printer/private/pdf_destination.h"
#include "tests/platform/pdf/label_printer_output.h"
#include "tests/support/facility.h"
#include "tests/support/pc_test_support.h"
#include "tests/support/pdf_reading.h"
#include "tests/support/private_cups.h"
#include "tests/support/run_program.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using labels::LabelSettings;
using test::InkBox;
using test::PrintedLabel;
using test::PrinterOutput;
using test::PrivateCups;

// Ghostscript renders each page: a job takes a few seconds.
constexpr auto job_limit = 60s;
// The cut line lies on the label's edges; its dots may fall a dot or two
// inside, and the rounding of the page to whole dots adds one.
constexpr int edge_dots = 3;

std::vector<PrintedLabel> labels_of(const PrinterOutput& output) {
    if (const auto* problem = std::get_if<std::string>(&output)) {
        ADD_FAILURE() << "the printer's output cannot be read " << *problem;
        return {};
    }
    return std::get<std::vector<PrintedLabel>>(output);
}

// --- the readers on their own ---

// ESC, the command's letter and its argument bytes.
std::string esc(char letter, std::initializer_list<unsigned char> args = {}) {
    std::string command = {'\x1b', letter};
    for (const unsigned char arg : args) {
        command.push_back(static_cast<char>(arg));
    }
    return command;
}

// SYN and a dot line of `bytes`, its first and last byte given.
std::string dymo_line(std::size_t bytes, unsigned char first, unsigned char last) {
    std::string line = "\x16" + std::string(bytes, '\0');
    line[1] = static_cast<char>(first);
    line[bytes] = static_cast<char>(last);
    return line;
}

TEST(LabelPrinterOutput, TheReadersFindEachLabelItsLengthAndItsDots) {
    // DYMO: a reset, two labels of 3 bytes a line and 600 dots' length: the
    // first fed 5 blank lines, then a dot at its first and at its last
    // column; the second blank.
    const std::string dymo_label = esc('L', {2, 0x58}) + esc('D', {3}) + esc('e') + esc('q', {'1'});
    const std::string dymo = std::string(4, '\x1b') + esc('@') + dymo_label + esc('f', {1, 5}) +
                             dymo_line(3, 0x80, 0) + dymo_line(3, 0, 0x01) + esc('E') + dymo_label +
                             esc('E');
    const auto dymo_labels = labels_of(test::read_dymo_output(dymo));
    ASSERT_EQ(dymo_labels.size(), 2u);
    EXPECT_EQ(dymo_labels[0].length_dots, 600);
    EXPECT_EQ(dymo_labels[0].width_dots, 24);
    EXPECT_EQ(dymo_labels[0].lines, 7);
    ASSERT_TRUE(dymo_labels[0].ink.has_value());
    EXPECT_EQ(dymo_labels[0].ink->first_row, 5);
    EXPECT_EQ(dymo_labels[0].ink->rows(), 2);
    EXPECT_EQ(dymo_labels[0].ink->first_col, 0);
    EXPECT_EQ(dymo_labels[0].ink->cols(), 24);
    EXPECT_FALSE(dymo_labels[1].ink.has_value());

    // ZPL: a graphic of 4 rows of 2 bytes (a blank row, 8 dots and a dot,
    // that row again, all dots) in every form of its compression, recalled
    // by one format of 16 dots' width; the format that deletes it is no
    // label.
    const std::string zpl =
        "~DGR:CUPS.GRF,8,2,\n,\nHF80\n:\n!\n^XA^POI^PW16^LH0,0^MNY^FO0,0"
        "^XGR:CUPS.GRF,1,1^FS^XZ\n^XA^IDR:CUPS.GRF^FS^XZ\n";
    const auto zpl_labels = labels_of(test::read_zpl_output(zpl));
    ASSERT_EQ(zpl_labels.size(), 1u);
    EXPECT_EQ(zpl_labels[0].length_dots, 4);
    EXPECT_EQ(zpl_labels[0].width_dots, 16);
    ASSERT_TRUE(zpl_labels[0].ink.has_value());
    EXPECT_EQ(zpl_labels[0].ink->first_row, 1);
    EXPECT_EQ(zpl_labels[0].ink->rows(), 3);
    EXPECT_EQ(zpl_labels[0].ink->first_col, 0);
    EXPECT_EQ(zpl_labels[0].ink->cols(), 16);
    // A repeat count of g to z adds to one of G to Y: 20 + 3 zeros and a 1.
    const auto counted =
        labels_of(test::read_zpl_output("~DGR:X.GRF,12,12,gI01^XA^PW96^XGR:X.GRF,1,1^FS^LL30^XZ"));
    ASSERT_EQ(counted.size(), 1u);
    EXPECT_EQ(counted[0].length_dots, 30);  // ^LL where it is given
    ASSERT_TRUE(counted[0].ink.has_value());
    EXPECT_EQ(counted[0].ink->first_col, 95);

    // What they cannot read is said, never taken for a label.
    const std::string bad_dymo[] = {
        esc('Z'),                                  // an unknown command
        "\x16",                                    // a dot line before its width
        esc('L', {4}),                             // cut short
        esc('D', {1}) + dymo_line(1, 0x80, 0x80),  // a label without its end
    };
    for (const std::string& bad : bad_dymo) {
        EXPECT_TRUE(std::holds_alternative<std::string>(test::read_dymo_output(bad))) << bad;
    }
    for (const char* bad : {"~DGR:X.GRF,4,2,FFF^XA^XZ", "~DGR:X.GRF,2,2,FFFFF^XA^XZ",
                            "~DGR:X.GRF,2,2,FFZF^XA^XZ", "^XA^XGR:X.GRF,1,1^XZ", "^XA^PW8"}) {
        EXPECT_TRUE(std::holds_alternative<std::string>(test::read_zpl_output(bad))) << bad;
    }
}

// --- the label printers through CUPS ---

struct LabelPrinter {
    const char* queue;
    const char* model;  // as lpadmin -m names the driver CUPS ships
    PrinterOutput (*read)(std::string_view);
    int dpi;       // the driver's default resolution
    bool rotated;  // the label's width runs along the roll
};

const LabelPrinter dymo{"DYMO", "drv:///sample.drv/dymo.ppd", test::read_dymo_output, 300, true};
const LabelPrinter zebra{"ZEBRA", "drv:///sample.drv/zebra.ppd", test::read_zpl_output, 203, false};

LabelStock stock_of(const labels::FormatTable* format, const LabelSettings& settings) {
    return labels::label_stock_of(*format, settings);
}

// The Zebra's page: the label itself, -o PageSize=Custom.WIDTHxHEIGHTin.
std::string custom_page_size(const LabelStock& stock) {
    std::ostringstream size;
    size << "Custom." << stock.width_in << "x" << stock.height_in << "in";
    return size.str();
}

// One print run of a record through the PDF printer, as a label program
// sends it: the PDF it made, each label a page.
fs::path print_labels(const fs::path& folder, const labels::FormatTable* format,
                      LabelSettings settings, int copies) {
    labels::LabelRecord record;
    record.field(1) = "00000017";
    for (int n = 2; n <= labels::max_fields; ++n) {
        record.field(n) = "LINE " + std::to_string(n) + " CAF\x82";
    }
    JobPrinter printer(std::make_unique<PdfDestination>(folder, PdfOptions{}));
    printer.begin_run(stock_of(format, settings));
    labels::print_run(printer, *format, record, "SET 4", settings, copies, 1);
    for (const auto& entry : fs::directory_iterator(folder)) {
        return entry.path();
    }
    ADD_FAILURE() << "the PDF printer made no file";
    return {};
}

int dots(double inches, int dpi) {
    return static_cast<int>(std::lround(inches * dpi));
}

void add_driver(const PrivateCups& cups, const LabelPrinter& printer) {
    const test::ProgramResult r =
        test::run_program({test::find_program("lpadmin"), "-h", cups.server(), "-p", printer.queue,
                           "-m", printer.model});
    ASSERT_EQ(r.status, 0) << "lpadmin -m " << printer.model
                           << " (the DYMO and Zebra drivers are in Debian's package cups): "
                           << r.err;
}

TEST(LabelPrinters, EachLabelIsOnePageFedAtTheStocksLengthAndDrawnWhole) {
    PrivateCups cups({{dymo.queue, false, true, {}}, {zebra.queue, false, true, {}}});
    KADRIX_NEED_FACILITY("cups", cups.failure().empty(),
                         "a private CUPS scheduler does not start: " + cups.failure());
    ASSERT_NO_FATAL_FAILURE(add_driver(cups, dymo));
    ASSERT_NO_FATAL_FAILURE(add_driver(cups, zebra));
    const LabelSettings size_1{"4", "1", "", "", ""};
    const LabelSettings size_2{"2", "2", "", "", ""};
    const LabelSettings two_labels{"2", "", "", "", ""};
    const LabelSettings five_by_1_15_16{"", "", "5", "48", ""};
    const LabelSettings small_100{"", "", "1", "23", ""};
    const struct {
        const char* what;
        const labels::FormatTable* format;
        LabelSettings settings;
        int copies;
        int labels;
        const LabelPrinter& printer;
        std::string page_size;  // empty: the label itself, a custom size
        double length_in;       // of the label the printer feeds
    } cases[] = {
        // DYMO's driver has sizes of its own only, each with 0.21 in the
        // printer cannot reach at either end: the label lies turned and
        // true to size in the middle of one that holds it.
        {"350 labels A to D on DYMO address labels", &labels::formats::format_350(), size_1, 1, 4,
         dymo, "w81h252", 3.5},
        {"220 on DYMO address labels", &labels::formats::format_220(), two_labels, 1, 2, dymo,
         "w81h252", 3.5},
        {"a 5 by 1 15/16 inch 100 on DYMO's 2 1/4 by 7 1/2 inch labels",
         &labels::formats::format_100(), five_by_1_15_16, 1, 1, dymo, "w162h540", 7.5},
        // Zebra's driver takes any size: the page is the label.
        {"350 labels A to D", &labels::formats::format_350(), size_1, 1, 4, zebra, "", 0.4375},
        {"350 1/2 inch labels, two copies", &labels::formats::format_350(), size_2, 2, 4, zebra, "",
         0.5},
        {"220", &labels::formats::format_220(), two_labels, 1, 2, zebra, "", 0.4375},
        {"a 2 1/2 by 5/16 inch 100, three copies", &labels::formats::format_100(), small_100, 3, 3,
         zebra, "", 0.3125},
        {"a 5 by 1 15/16 inch 100", &labels::formats::format_100(), five_by_1_15_16, 1, 1, zebra,
         "", 1.9375},
    };
    std::size_t jobs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.printer.queue) + ": " + c.what);
        const test::TempFolder folder;
        const fs::path pdf = print_labels(folder.path(), c.format, c.settings, c.copies);
        ASSERT_EQ(test::read_pdf(pdf).size(), static_cast<std::size_t>(c.labels));
        const LabelStock stock = stock_of(c.format, c.settings);
        const std::string page_size = c.page_size.empty() ? custom_page_size(stock) : c.page_size;
        const test::ProgramResult lp =
            test::run_program({"lp", "-h", cups.server(), "-d", c.printer.queue, "-o",
                               "PageSize=" + page_size, "-o", "print-scaling=none", pdf.string()});
        ASSERT_EQ(lp.status, 0) << lp.err;
        const auto printed = cups.jobs(++jobs, job_limit);
        ASSERT_EQ(printed.size(), jobs) << "the job did not come out: " << cups.log_tail();

        const auto labels = labels_of(c.printer.read(printed.back()));
        ASSERT_EQ(labels.size(), static_cast<std::size_t>(c.labels));
        // The label's sides, along the roll and across it, in dots.
        const int along = dots(c.printer.rotated ? stock.width_in : stock.height_in, c.printer.dpi);
        const int across =
            dots(c.printer.rotated ? stock.height_in : stock.width_in, c.printer.dpi);
        for (const PrintedLabel& label : labels) {
            EXPECT_NEAR(label.length_dots, dots(c.length_in, c.printer.dpi), 1);
            EXPECT_LE(label.lines, label.length_dots);
            if (!c.printer.rotated) {
                EXPECT_NEAR(label.width_dots, across, 1);
            }
            ASSERT_TRUE(label.ink.has_value()) << "a blank label";
            const InkBox& ink = *label.ink;
            EXPECT_NEAR(ink.rows(), along, edge_dots);
            EXPECT_NEAR(ink.cols(), across, edge_dots);
            EXPECT_LT(ink.last_col, label.width_dots);
        }
    }
}

}  // namespace
}  // namespace kadrix::platform
