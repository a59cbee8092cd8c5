// Labels on sheets and pages as a person checks the print: every code of
// a rendered page decodes (zbarimg, dmtxread) to its record's accession
// number, the calibration page's rules measure 100 mm and its crosses sit
// on the label corners, and the PDF printer fills one sheet from run to
// run. (That every line keeps inside its label: label_safe_area_test.cpp.)
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "labels/common/print_run.h"
#include "labels/formats/formats.h"
#include "platform/files/private/path_output.h"
#include "platform/pdf/pdf_document_printer.h"
#include "platform/pdf/pdf_renderer_drawing.h"
#include "platform/printer/private/job_printer.h"
#include "platform/printer/private/pdf_destination.h"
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

constexpr double pt = 72;
constexpr double mm = pt / 25.4;
constexpr int dpi = 300;

SheetTemplate sheet_named(const std::string& name) {
    auto sheet = find_sheet(SheetFolders{{KADRIX_SHEET_DIR}, {}}, name);
    if (auto* error = std::get_if<std::string>(&sheet)) {
        ADD_FAILURE() << *error;
        return {};
    }
    return std::get<SheetTemplate>(sheet);
}

std::string accession(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%08d", 10000000 + n);
    return text;
}

LabelRecord record_of(int n, int width) {
    LabelRecord record;
    record.field(1) = accession(n);
    for (int f = 2; f <= labels::max_fields; ++f) {
        record.field(f) = std::string(static_cast<std::size_t>(width), static_cast<char>('A' + f));
    }
    return record;
}

struct Batch {
    const char* program;
    LabelSettings settings;
    int records = 1;
    int width = 30;
    std::string suffix = "SET 4";
};

// The records printed, as the label programs print them, into one PDF.
void draw(const fs::path& pdf, const Batch& batch, const PdfLayout& layout,
          const PdfOptions& options = {}) {
    const PrinterFont font;
    const int fd = ::open(pdf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    PdfDocumentPrinter printer(font, options, fd, "test", layout);
    const auto& table = *labels::formats::format_named(batch.program);
    LabelSettings settings = batch.settings;
    for (int n = 1; n <= batch.records; ++n) {
        printer.begin_run(labels::label_stock_of(table, settings));
        labels::print_run(printer, table, record_of(n, batch.width), batch.suffix, settings, 1, 0);
    }
    printer.finish();
    ::close(fd);
}

struct Area {
    double x_in, y_in, width_in, height_in;
};

// What the decoder reads of the code in `area` of a page rendered at
// `at_dpi` dots an inch; empty for none.
std::string decode(const fs::path& pdf, int page, const Area& a, LabelCode code, int at_dpi) {
    const std::string n = std::to_string(page);
    const fs::path png = pdf.string() + "-code";
    const auto px = [&](double in) { return std::to_string(std::lround(in * at_dpi)); };
    const auto rendered = test::run_program({"pdftoppm",
                                             "-png",
                                             "-gray",
                                             "-r",
                                             std::to_string(at_dpi),
                                             "-f",
                                             n,
                                             "-l",
                                             n,
                                             "-singlefile",
                                             "-x",
                                             px(a.x_in),
                                             "-y",
                                             px(a.y_in),
                                             "-W",
                                             px(a.width_in),
                                             "-H",
                                             px(a.height_in),
                                             pdf.string(),
                                             png.string()});
    EXPECT_EQ(rendered.status, 0) << rendered.err;
    const std::string image = png.string() + ".png";
    std::string out = code == LabelCode::datamatrix
                          ? test::run_program({"dmtxread", "-N1", "-m", "5000", image}).out
                          : test::run_program({"zbarimg", "-q", "--raw", image}).out;
    out.erase(out.find_last_not_of('\n') + 1);
    return out;
}

TEST(SheetCodes, EveryCodeOfARenderedPageDecodesToItsAccessionNumberAt300And203Dpi) {
    KADRIX_NEED_FACILITY("poppler-utils", !test::find_program("pdftoppm").empty(),
                         "pdftoppm is missing");
    KADRIX_NEED_FACILITY("zbar-tools", !test::find_program("zbarimg").empty(),
                         "zbarimg is missing");
    // Without dmtxread, where it may be skipped, the other codes are still
    // checked.
    const bool dmtx = !test::find_program("dmtxread").empty();
    if (!dmtx && !kadrix::testing::skip_allowed("dmtx-utils")) {
        FAIL() << kadrix::testing::missing_facility_failure("dmtx-utils", "dmtxread is missing");
    }
    const LabelSettings two_labels{"2", "2", "", "", ""};  // 350 labels A and B, 1/2 inch
    const struct {
        const char* what;
        const char* sheet;  // "" for a page a label
        LabelCode code;
        int per_record;  // positions a record takes
        int code_at;     // which of them holds the code
    } cases[] = {
        {"QR on letter-80: a position of its own", "letter-80", LabelCode::qr, 3, 2},
        {"Code 128 on letter-80", "letter-80", LabelCode::code128, 3, 2},
        {"Data Matrix on letter-80", "letter-80", LabelCode::datamatrix, 3, 2},
        {"Data Matrix on letter-30: below label A's lines", "letter-30", LabelCode::datamatrix, 2,
         0},
        {"Code 128 on letter-30: below label A's lines", "letter-30", LabelCode::code128, 2, 0},
        {"QR on letter-30: below label A's lines", "letter-30", LabelCode::qr, 2, 0},
        {"QR on a label printer: a page of its own", "", LabelCode::qr, 3, 2},
    };
    constexpr int records = 5;
    for (const auto& c : cases) {
        if (c.code == LabelCode::datamatrix && !dmtx) {
            std::printf(
                "left out %s: %s\n", c.what,
                kadrix::testing::missing_facility("dmtx-utils", "dmtxread is missing").c_str());
            continue;
        }
        const TempFolder dir;
        const fs::path pdf = dir / "codes.pdf";
        PdfLayout layout{std::nullopt, c.code, 1};
        if (*c.sheet != '\0') {
            layout.sheet = sheet_named(c.sheet);
        }
        draw(pdf, {"350", two_labels, records}, layout);
        const auto pages = test::read_pdf(pdf);
        for (int n = 0; n < records; ++n) {
            const int position = n * c.per_record + c.code_at + 1;
            int page = 1;
            Area area{0, 0, 1.875, 0.5};  // the label printer's page
            if (layout.sheet) {
                const SheetTemplate& s = *layout.sheet;
                area = {s.label_left_in(position), s.label_top_in(position), s.label_width_in,
                        s.label_height_in};
            } else {
                page = position;
            }
            ASSERT_LE(static_cast<std::size_t>(page), pages.size()) << c.what;
            // A laser printer's 300 dots an inch, and a thermal label
            // printer's 203.
            for (const int at_dpi : {dpi, 203}) {
                EXPECT_EQ(decode(pdf, page, area, c.code, at_dpi), accession(n + 1))
                    << c.what << ", record " << n + 1 << ", " << at_dpi << " dpi";
            }
        }
        if (!layout.sheet) {
            EXPECT_EQ(pages.size(), static_cast<std::size_t>(records * c.per_record)) << c.what;
        }
    }
}

// The longest dark run along a row (or a column) of the image, in pixels.
int longest_dark_run(const test::GrayImage& image, int fixed, bool along_column) {
    int longest = 0;
    int run = 0;
    const int length = along_column ? image.height : image.width;
    for (int i = 0; i < length; ++i) {
        const auto level = along_column ? image.at(fixed, i) : image.at(i, fixed);
        run = level < 160 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

int longest_near(const test::GrayImage& image, double at_px, bool along_column) {
    int longest = 0;
    for (int d = -2; d <= 2; ++d) {
        longest =
            std::max(longest, longest_dark_run(image, static_cast<int>(at_px) + d, along_column));
    }
    return longest;
}

TEST(SheetCalibration, TheRulesMeasure100MmAndTheCrossesMarkTheFirstAndLastLabels) {
    const struct {
        const char* what;
        PdfOptions options;
        const char* in_force;
    } cases[] = {
        {"true to size", {}, "offset 0 mm right, 0 mm down; scale 100 % across, 100 % down."},
        {"corrected",
         {true, 0.5, -1, 1.004, 0.994},
         "offset 0.5 mm right, -1 mm down; scale 100.4 % across, 99.4 % down."},
    };
    const SheetTemplate letter = sheet_named("letter-80");
    for (const auto& c : cases) {
        const TempFolder dir;
        const fs::path pdf = dir / "calibration.pdf";
        {
            const PrinterFont font;
            const int fd = ::open(pdf.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            PdfDocumentPrinter printer(font, c.options, fd, "calibration",
                                       PdfLayout{letter, LabelCode::none, 1});
            printer.add_calibration();
            printer.finish();
            ::close(fd);
        }
        const auto pages = test::read_pdf(pdf);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NEAR(pages[0].width_pt, 8.5 * pt, 0.01);
        std::string text;
        for (const auto& word : pages[0].words) {
            text += word.text + " ";
        }
        EXPECT_NE(text.find(c.in_force), std::string::npos) << text;
        EXPECT_NE(text.find("sheet letter-80 (80 labels)"), std::string::npos) << text;

        // In the PDF's own coordinates, each rule is 100 mm long; the page
        // is stretched and moved by the corrections in force.
        const auto& o = c.options;
        const test::GrayImage image = test::render_page(pdf, 1, dpi);
        ASSERT_GT(image.width, 0);
        const auto x_px = [&](double in) {
            return (in * o.scale_across + o.offset_right_mm / 25.4) * dpi;
        };
        const auto y_px = [&](double in) {
            return (in * o.scale_down + o.offset_down_mm / 25.4) * dpi;
        };
        EXPECT_NEAR(longest_near(image, y_px(5.5), false), 100 / 25.4 * dpi * o.scale_across, 3)
            << c.what << ", across";
        EXPECT_NEAR(longest_near(image, x_px(4.25), true), 100 / 25.4 * dpi * o.scale_down, 3)
            << c.what << ", down";
        // Crosses at the top left corner of position 1 and the bottom right
        // one of position 80: dark at the corner and 3 mm along each arm,
        // but for an arm's end that lies within 5 mm of the page's edge (that
        // to the left of position 1, 7.1 mm from the edge), which is not
        // printed at all.
        const double arm_in = 3 / 25.4;
        const auto from_edge_mm = [&](int px, int py) {
            return std::min({px, py, image.width - 1 - px, image.height - 1 - py}) * 25.4 / dpi;
        };
        for (const auto& [x_in, y_in] : {std::pair{letter.left_in, letter.top_in},
                                         {letter.label_left_in(80) + letter.label_width_in,
                                          letter.label_top_in(80) + letter.label_height_in}}) {
            for (const auto& [dx, dy] : {std::pair{0.0, 0.0},
                                         {arm_in, 0.0},
                                         {-arm_in, 0.0},
                                         {0.0, arm_in},
                                         {0.0, -arm_in}}) {
                int darkest = 255;
                double edge_mm = HUGE_VAL;
                for (int d = -2; d <= 2; ++d) {
                    const int px =
                        static_cast<int>(std::lround(x_px(x_in + dx))) + (dy != 0 ? d : 0);
                    const int py =
                        static_cast<int>(std::lround(y_px(y_in + dy))) + (dx != 0 ? d : 0);
                    darkest = std::min<int>(darkest, image.at(px, py));
                    edge_mm = std::min(edge_mm, from_edge_mm(px, py));
                }
                if (edge_mm < 4.8) {
                    EXPECT_GT(darkest, 200) << c.what << " at " << x_in + dx << ", " << y_in + dy;
                } else {
                    EXPECT_LT(darkest, 160) << c.what << " at " << x_in + dx << ", " << y_in + dy;
                }
            }
        }
    }
}

// A line of the calibration page, in points: from x0, y0 to x1, y1 (across
// or down), half its width either side.
struct Stroke {
    double x0, y0, x1, y1;
};

// The rules and their ticks as the calibration page's words describe them:
// 100 mm across and down, crossing at the page's centre; a tick every mm,
// 1.5, 2.5 or 4 mm long, down from the rule across and left of the rule
// down.
std::vector<Stroke> rules_and_ticks(double width_pt, double height_pt) {
    const double cx = width_pt / 2;
    const double cy = height_pt / 2;
    std::vector<Stroke> strokes = {{cx - 50 * mm, cy, cx + 50 * mm, cy},
                                   {cx, cy - 50 * mm, cx, cy + 50 * mm}};
    for (int n = 0; n <= 100; ++n) {
        const double tick = (n % 10 == 0 ? 4 : n % 5 == 0 ? 2.5 : 1.5) * mm;
        strokes.push_back({cx - 50 * mm + n * mm, cy, cx - 50 * mm + n * mm, cy + tick});
        strokes.push_back({cx - tick, cy - 50 * mm + n * mm, cx, cy - 50 * mm + n * mm});
    }
    return strokes;
}

bool overlaps(const test::PdfWord& w, const Stroke& s) {
    constexpr double half_pt = 0.25;
    return w.x_min < std::max(s.x0, s.x1) + half_pt && w.x_max > std::min(s.x0, s.x1) - half_pt &&
           w.y_min < std::max(s.y0, s.y1) + half_pt && w.y_max > std::min(s.y0, s.y1) - half_pt;
}

bool overlaps(const test::PdfWord& a, const test::PdfWord& b) {
    return a.x_min < b.x_max && b.x_min < a.x_max && a.y_min < b.y_max && b.y_min < a.y_max;
}

TEST(SheetCalibration, NoNumberPrintsOverARuleAndNoMarkComesWithin5MmOfTheEdge) {
    std::vector<std::optional<SheetTemplate>> sheets = {std::nullopt};  // A4
    for (SheetTemplate& sheet : list_sheets(SheetFolders{{KADRIX_SHEET_DIR}, {}}).sheets) {
        sheets.emplace_back(std::move(sheet));
    }
    constexpr int edge_dpi = 150;
    for (const auto& sheet : sheets) {
        const std::string what = sheet ? sheet->name : "A4";
        const TempFolder dir;
        const fs::path pdf = dir / "calibration.pdf";
        {
            const PrinterFont font;
            PathOutput file(pdf);
            PdfDocumentPrinter printer(font, {}, file.descriptor(), "calibration",
                                       PdfLayout{sheet});
            printer.add_calibration();
            printer.finish();
            file.commit();
        }
        const auto pages = test::read_pdf(pdf);
        ASSERT_EQ(pages.size(), 1u) << what;
        // The numbers, once on each rule, by their glyph boxes.
        std::vector<test::PdfWord> numbers;
        for (const auto& w : pages[0].words) {
            const bool by_rules = std::abs(w.x_min - pages[0].width_pt / 2) < 55 * mm &&
                                  std::abs(w.y_min - pages[0].height_pt / 2) < 55 * mm;
            if (by_rules && w.text.find_first_not_of("0123456789") == std::string::npos) {
                numbers.push_back(w);
            }
        }
        EXPECT_EQ(numbers.size(), 20u) << what;
        const auto strokes = rules_and_ticks(pages[0].width_pt, pages[0].height_pt);
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            for (const Stroke& s : strokes) {
                EXPECT_FALSE(overlaps(numbers[i], s))
                    << what << ": " << numbers[i].text << " over the line from " << s.x0 << ", "
                    << s.y0 << " to " << s.x1 << ", " << s.y1;
            }
            for (std::size_t j = i + 1; j < numbers.size(); ++j) {
                EXPECT_FALSE(overlaps(numbers[i], numbers[j]))
                    << what << ": " << numbers[i].text << " over " << numbers[j].text;
            }
        }
        // Nothing dark within 5 mm (less a pixel) of the page's edges.
        const test::GrayImage image = test::render_page(pdf, 1, edge_dpi);
        ASSERT_GT(image.width, 0);
        const int band = static_cast<int>(5 / 25.4 * edge_dpi) - 1;
        int darkest = 255;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                if (std::min({x, y, image.width - 1 - x, image.height - 1 - y}) < band) {
                    darkest = std::min<int>(darkest, image.at(x, y));
                }
            }
        }
        EXPECT_GT(darkest, 200) << what << ": a mark within 5 mm of the page's edge";
    }
}

// Runs of `count` labels A to C of 350 through the PDF printer on a sheet.
void print_records(Printer& printer, int first, int count) {
    LabelSettings settings{"3", "2", "", "", ""};
    const auto& table = labels::formats::format_350();
    for (int n = first; n < first + count; ++n) {
        printer.begin_run(labels::label_stock_of(table, settings));
        labels::print_run(printer, table, record_of(n, 20), "", settings, 1, 0);
    }
}

std::vector<fs::path> files_in(const fs::path& folder) {
    std::vector<fs::path> files;
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

test::PdfWord word_at(const test::PdfPage& page, const std::string& text) {
    for (const auto& word : page.words) {
        if (word.text == text) {
            return word;
        }
    }
    ADD_FAILURE() << "no word " << text;
    return {};
}

TEST(SheetPrinter, RunsFillOneSheetAndAPartFilledOneGoesOutWhenTheProgramEnds) {
    const PrinterFont font;
    const TempFolder dir;
    PdfOptions options;
    options.start = 5;
    int clock = 0;  // a second a file, so that the names sort as written
    const auto make = [&](const PdfOptions& o) {
        return std::make_unique<PdfDestination>(
            dir / "pdf", o, std::make_unique<PdfRendererDrawing>(font),
            [&] { return std::chrono::system_clock::time_point{std::chrono::seconds{clock++}}; },
            sheet_named("letter-80"));
    };
    {
        JobPrinter printer(make(options));
        print_records(printer, 1, 25);  // positions 5 to 79: nothing written yet
        EXPECT_TRUE(files_in(dir / "pdf").empty());
        // Record 26 takes position 80, and 1 and 2 of the next sheet: the
        // full sheet goes out, with the labels that ran over on a second.
        print_records(printer, 26, 1);
        ASSERT_EQ(files_in(dir / "pdf").size(), 1u);
        const auto pages = test::read_pdf(files_in(dir / "pdf")[0]);
        ASSERT_EQ(pages.size(), 2u);
        const auto first = word_at(pages[0], accession(1));
        EXPECT_NEAR(first.x_min, (0.28125 + 1.0 / 16) * pt, 0.5);  // position 5
        EXPECT_NEAR(first.y_min, 1.0 * pt + mm, 0.1);              // 1 mm inside the label
        EXPECT_EQ(word_at(pages[1], std::string(20, 'E')).x_min, first.x_min);  // label B
        print_records(printer, 27, 2);  // positions 3 to 8 of that next sheet
        EXPECT_EQ(files_in(dir / "pdf").size(), 1u);
        printer.end_session();  // the program ends: the part-filled sheet goes out
        ASSERT_EQ(files_in(dir / "pdf").size(), 2u);
        const auto part = test::read_pdf(files_in(dir / "pdf")[1]);
        ASSERT_EQ(part.size(), 1u);
        EXPECT_NEAR(word_at(part[0], accession(27)).x_min, (0.28125 + 2 * 2.0625 + 1.0 / 16) * pt,
                    0.5);
        EXPECT_NEAR(word_at(part[0], accession(28)).y_min, 0.5 * pt + 36 + mm, 0.1);  // position 6
    }
    EXPECT_EQ(files_in(dir / "pdf").size(), 2u);  // nothing more when it goes

    // Flushed after every run, each run is a file of its own where the last
    // one left off; going away writes nothing more.
    fs::remove_all(dir / "pdf");
    options.flush = SheetFlush::each_run;
    options.start = 79;
    {
        JobPrinter printer(make(options));
        print_records(printer, 1, 2);  // positions 79, 80, 1; then 2 to 4
    }
    const auto each = files_in(dir / "pdf");
    ASSERT_EQ(each.size(), 2u);
    EXPECT_EQ(test::read_pdf(each[0]).size(), 2u);  // the end of one sheet, the start of another
    const auto second = test::read_pdf(each[1]);
    ASSERT_EQ(second.size(), 1u);
    const auto accession_line = word_at(second[0], accession(2));
    EXPECT_NEAR(accession_line.x_min, (0.28125 + 2.0625 + 1.0 / 16) * pt, 0.5);  // position 2
    EXPECT_NEAR(accession_line.y_min, 0.5 * pt + mm, 0.1);
}

TEST(SheetPrinter, ASheetTheCatalogueDoesNotKnowIsAPrinterFault) {
    const TempFolder dir;
    PdfOptions options;
    options.sheet = "no-such-sheet-anywhere";
    JobPrinter printer(std::make_unique<PdfDestination>(dir / "pdf", options));
    LabelSettings settings{"1", "1", "", "", ""};
    printer.begin_run(labels::label_stock_of(labels::formats::format_350(), settings));
    try {
        labels::print_run(printer, labels::formats::format_350(), record_of(1, 10), "", settings, 1,
                          7);
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), FailureCode::device_fault);
    }
    EXPECT_TRUE(files_in(dir / "pdf").empty());
}

}  // namespace
}  // namespace kadrix::platform
