// The PDF destination read back as a person would check the print: the
// text of every label line by pdftotext, the pitches and line spacing from
// its glyph boxes, the page size from the label stock, and the cut outline
// in a page rendered to PNG by pdftoppm.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <ctime>
#include <functional>

#include "labels/common/print_run.h"
#include "labels/formats/formats.h"
#include "platform/cp437.h"
#include "platform/files/private/tool_signals.h"
#include "platform/pdf/pdf_renderer.h"
#include "platform/printer/private/job_printer.h"
#include "platform/printer/private/pdf_destination.h"
#include "tests/support/pc_test_support.h"
#include "tests/support/pdf_reading.h"
#include "tests/support/program_stock.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;
using labels::LabelRecord;
using labels::LabelSettings;
using test::TempFolder;

constexpr double pt = 72;  // points an inch
constexpr double pica_pt = pt / 10;
constexpr double condensed_pt = pt / 17.1;
constexpr double line_pt = pt / 6;
constexpr int dpi = 300;

LabelStock stock_of(const labels::FormatTable* format, const LabelSettings& s) {
    return labels::label_stock_of(*format, s);
}

// A record with code page 437 letters, box drawing and inner blanks; field 5
// is empty.
LabelRecord sample_record(int width) {
    LabelRecord record;
    record.field(1) = "00000017";
    for (int n = 2; n <= labels::max_fields; ++n) {
        if (n != 5) {
            // The text is cut as code page 437, one byte a character, so the cut can't split a
            // letter; the conversion to UTF-8 comes later, in the expected text.
            record.field(n) =
                ("F" + std::to_string(n) + "  \xC9\xCD\xBB \xB0\xB1\xB2 Caf\x82 \x9A\xE1")
                    .substr(0, static_cast<std::size_t>(width));
        }
    }
    // This replaces what the loop put in field 4. With no blank in it, the line shows whether the
    // last cell of the width is printed too.
    record.field(4) = std::string(static_cast<std::size_t>(width), 'W');  // a full line
    return record;
}

std::vector<fs::path> pdfs_in(const fs::path& folder) {
    // A directory is listed in no particular order, so the sort is what lets callers take the last
    // file by name or compare whole lists of names. A folder that doesn't exist throws here.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// One print run of the record through the PDF printer, as a label program
// sends it; the one PDF it made.
fs::path print_labels(const fs::path& folder, const labels::FormatTable* format,
                      const LabelRecord& record, LabelSettings settings, int copies,
                      const PdfOptions& options = {}) {
    JobPrinter printer(std::make_unique<PdfDestination>(folder, options));
    printer.begin_run(stock_of(format, settings));
    labels::print_run(printer, *format, record, "SET \xAB", settings, copies, 1);
    // The folder is listed while the printer still exists, so the PDF has to be complete once
    // print_run returns and not just when the printer is destroyed.
    const auto files = pdfs_in(folder);
    // An EXPECT, as gtest's ASSERT can't be used in a function that returns a value. With no file
    // the caller gets an empty path.
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? fs::path{} : files.front();
}

fs::path print_bytes(const fs::path& folder, const std::string& bytes,
                     const std::optional<LabelStock>& stock = std::nullopt,
                     const PdfOptions& options = {}) {
    JobPrinter printer(std::make_unique<PdfDestination>(folder, options));
    // Without a stock, begin_run is left out and the bytes go out as a run on plain paper.
    if (stock) {
        printer.begin_run(*stock);
    }
    printer.write(bytes, 1);
    printer.end_run(1);
    const auto files = pdfs_in(folder);
    return files.empty() ? fs::path{} : files.back();
}

std::string trimmed(std::string line) {
    // For a line that is empty or all blanks the search gives npos, and npos + 1 wraps to 0, so
    // the whole line is erased. Trailing blanks have to go because they leave no word in the PDF
    // to read back.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

struct Layout {
    const char* what;
    const labels::FormatTable* format;
    LabelSettings settings;
    int width;  // of fields 2 to 12
};

const Layout layouts[] = {
    {"350, 7/16 inch labels A to D", &labels::formats::format_350(), {"4", "1", "", "", ""}, 30},
    {"350, 1/2 inch labels A to D", &labels::formats::format_350(), {"4", "2", "", "", ""}, 30},
    {"220, labels A and B", &labels::formats::format_220(), {"2", "", "", "", ""}, 41},
    {"100, 5 by 1 15/16 inch", &labels::formats::format_100(), {"", "", "5", "48", ""}, 48},
    {"100, 2 1/2 by 5/16 inch", &labels::formats::format_100(), {"", "", "1", "23", ""}, 23},
};

TEST(PdfPrinter, EveryLineOfTheLabelsReadsBackInItsCharacterCells) {
    for (const Layout& layout : layouts) {
        const TempFolder dir;
        const LabelRecord record = sample_record(layout.width);
        LabelSettings settings = layout.settings;
        const fs::path pdf = print_labels(dir.path(), layout.format, record, settings, 2);
        const auto pages = test::read_pdf(pdf);

        // A page a label, each the lines of one pitch of the stock.
        const LabelStock stock = stock_of(layout.format, settings);
        // At six lines an inch, a pitch of half an inch would be 3 lines. Rounding guards against
        // a product that falls just below a whole number, which a plain cast would make one line
        // short.
        const auto per_label = static_cast<std::size_t>(std::lround(stock.pitch_in * 6));
        std::vector<std::vector<std::string>> expected;
        // These are the lines of one copy, so the loop below goes through them twice for the two
        // copies printed. The text beside the record must be the one print_labels passes.
        const auto copy = labels::copy_lines(*layout.format, record, "SET \xAB", settings);
        for (int n = 0; n < 2; ++n) {
            for (std::size_t first = 0; first < copy.size(); first += per_label) {
                std::vector<std::string> label;
                for (std::size_t i = first; i < std::min(first + per_label, copy.size()); ++i) {
                    label.push_back(trimmed(cp437_to_utf8(copy[i])));
                }
                // Blank lines at the foot of a label can't be seen in the PDF and are dropped;
                // those between printed lines stay, as they show in the spacing. A label left with
                // no lines is still added, because it still counts as a page.
                while (!label.empty() && label.back().empty()) {
                    label.pop_back();
                }
                expected.push_back(label);
            }
        }
        // Fatal on a mismatch, since the loop below uses the page number as an index into the
        // expected labels.
        ASSERT_EQ(pages.size(), expected.size()) << layout.what;
        const double pitch = layout.format->printing.condensed ? condensed_pt : pica_pt;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(test::text_lines(pages[i], stock.first_column_in * pt, pitch, line_pt),
                      expected[i])
                << layout.what << ", label " << i;
        }
    }
}

TEST(PdfPrinter, EveryCodePage437CharacterPrintsAndReadsBack) {
    // Bytes 33 to 254 but DEL, 32 a line, each followed by a blank so that
    // each is a word of its own (32 and 255 are blanks themselves).
    const TempFolder dir;
    std::string bytes;
    std::vector<std::string> expected;
    // The lines start at bytes 33, 65, 97 and so on to 225; the last one stops at 254 and so has
    // 30 characters instead of 32.
    for (int first = 33; first < 255; first += 32) {
        std::string line;
        std::string text;
        for (int b = first; b < std::min(first + 32, 255); ++b) {
            // DEL is replaced by an X, which keeps the later characters of that line in their
            // columns.
            const std::string one(1, static_cast<char>(b == 127 ? 'X' : b));
            // The same character goes into two strings: as its single byte into what is printed,
            // and as UTF-8 into what pdftotext should give back.
            line += one + " ";
            text += cp437_to_utf8(one) + " ";
        }
        bytes += line + "\r\n";
        expected.push_back(trimmed(text));
    }
    const auto pages = test::read_pdf(print_bytes(dir.path(), bytes));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(test::text_lines(pages[0], 7.2, pica_pt, line_pt), expected);
}

TEST(PdfPrinter, PrintsTenAndSeventeenCharactersAnInchAndSixLinesAnInch) {
    const TempFolder dir;
    // Byte 15 turns condensed print on and byte 18 turns it off again, so this one line holds two
    // condensed words and a pica word.
    std::string bytes = "\x0f" + std::string(30, 'X') + " " + std::string(10, 'Y') + "\x12 " +
                        std::string(40, 'M') + "\r\n";
    for (int n = 1; n <= 12; ++n) {
        bytes += "LINE" + std::to_string(n) + "\r\n";
    }
    const auto pages = test::read_pdf(print_bytes(dir.path(), bytes));
    ASSERT_EQ(pages.size(), 1u);
    const auto& words = pages[0].words;
    // Three words on the first line and LINE1 to LINE12 below it make 15. The indexes used from
    // here on rest on that count.
    ASSERT_EQ(words.size(), 15u);

    // Characters an inch from the width of a word's box: 30 condensed cells are 30 * 72 / 17.1 =
    // 126.3 pt wide, and 30 * 72 / 126.3 gives 17.1 again. The tolerances below are 1 %.
    const auto cpi = [](const test::PdfWord& w, double chars) {
        return chars * pt / (w.x_max - w.x_min);
    };
    EXPECT_NEAR(cpi(words[0], 30), 17.1, 0.171);
    EXPECT_NEAR(cpi(words[1], 10), 17.1, 0.171);
    EXPECT_NEAR(cpi(words[2], 40), 10, 0.1);
    // The words start where whole cells put them: the blank after the
    // condensed X is condensed, the one after byte 18 pica.
    EXPECT_NEAR(words[1].x_min - words[0].x_min, 31 * condensed_pt, 0.01 * condensed_pt);
    // Before the M's come 30 X's, a blank and 10 Y's, 41 condensed cells or 172.6 pt, and then one
    // pica blank of 7.2 pt: 179.8 pt in all.
    EXPECT_NEAR(words[2].x_min - words[0].x_min, 41 * condensed_pt + pica_pt, 0.01 * pica_pt);

    // Word 3 is LINE1, so the first distance measured is from LINE1 to LINE2.
    for (std::size_t n = 4; n < words.size(); ++n) {
        EXPECT_NEAR(words[n].y_min - words[n - 1].y_min, line_pt, 0.01 * line_pt) << n;
    }
    // From LINE1 to LINE12 there are 11 line feeds, 132 pt at the right spacing, and 11 * 72 / 132
    // = 6. Measured over the whole block, a small error in each line would add up.
    const double lpi = 11 * pt / (words.back().y_min - words[3].y_min);
    EXPECT_NEAR(lpi, 6, 0.06);
}

TEST(PdfPrinter, EachLabelIsAPageAtTheLabelsSize) {
    const struct {
        const char* what;
        const labels::FormatTable* format;
        LabelSettings settings;
        int copies;
        // Labels times copies: option 4 of format 220 prints four labels, so two copies make 8
        // pages.
        std::size_t pages;
        double width_in;
        double height_in;
    } cases[] = {
        {"350 7/16, label A, 3 copies",
         &labels::formats::format_350(),
         {"1", "1", "", "", ""},
         3,
         3,
         1.875,
         7.0 / 16},
        {"350 1/2, labels A to C",
         &labels::formats::format_350(),
         {"3", "2", "", "", ""},
         1,
         3,
         1.875,
         0.5},
        {"220, all labels, 2 copies",
         &labels::formats::format_220(),
         {"4", "", "", "", ""},
         2,
         8,
         2.5,
         7.0 / 16},
        {"100, 2 1/2 by 5/16, 2 copies",
         &labels::formats::format_100(),
         {"", "", "1", "23", ""},
         2,
         2,
         2.5,
         5.0 / 16},
        {"100, 4 by 1 7/16",
         &labels::formats::format_100(),
         {"", "", "4", "38", ""},
         1,
         1,
         4,
         23.0 / 16},
        {"100, sizes from elsewhere: the largest",
         &labels::formats::format_100(),
         {"", "", "9", "99", ""},
         1,
         1,
         5,
         31.0 / 16},
    };
    for (const auto& c : cases) {
        const TempFolder dir;
        // Fields of 23 characters, the narrowest width in the layouts above, serve for all the
        // cases; here the page sizes matter and not the text.
        const auto pages = test::read_pdf(
            print_labels(dir.path(), c.format, sample_record(23), c.settings, c.copies));
        ASSERT_EQ(pages.size(), c.pages) << c.what;
        for (const auto& page : pages) {
            EXPECT_NEAR(page.width_pt, c.width_in * pt, 0.01) << c.what;
            EXPECT_NEAR(page.height_pt, c.height_in * pt, 0.01) << c.what;
        }
    }
}

// The centres of the dark runs along a column or a row of the image.
std::vector<double> dark_runs(const test::GrayImage& image, int fixed, bool along_column) {
    std::vector<double> centres;
    const int length = along_column ? image.height : image.width;
    int start = -1;
    // The loop runs one step past the last pixel, and that step counts as light, so a run that
    // reaches the edge of the image is closed and recorded as well.
    for (int i = 0; i <= length; ++i) {
        const bool dark =
            i < length && (along_column ? image.at(fixed, i) : image.at(i, fixed)) < 160;
        if (dark && start < 0) {
            start = i;
        } else if (!dark && start >= 0) {
            // The run covers start to i - 1, as i is already light: dark pixels 10 to 12 end at i
            // = 13 and give 11, and pixels 10 and 11 give 10.5.
            centres.push_back((start + i - 1) / 2.0);
            start = -1;
        }
    }
    return centres;
}

void expect_near_all(const std::vector<double>& found, const std::vector<double>& expected,
                     const std::string& what) {
    // A different number of edges ends this helper before it can index past the shorter list. The
    // test that called it goes on with its next check.
    ASSERT_EQ(found.size(), expected.size()) << what;
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_NEAR(found[i], expected[i], 1.5) << what << ", edge " << i;
    }
}

TEST(PdfPrinter, TheCutOutlineLiesOnTheLabelEdges) {
    // The first of two 7/16 inch labels of 350, a page of its own; the
    // column scanned lies left of the text, the row below its text.
    const double px = dpi / pt;  // pixels a point
    const struct {
        const char* what;
        // The values stand in this order: outline, offset right, offset down, scale across, scale
        // down. A negative offset down moves the print up.
        PdfOptions options;
    } cases[] = {
        {"true to size", {}},
        {"moved 1 mm right and 1 mm up", {true, 1, -1, 1, 1}},
        {"stretched 10 % down and 5 % across", {true, 0, 0, 1.05, 1.1}},
        {"no outline", {false, 0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        const TempFolder dir;
        const fs::path pdf = print_labels(dir.path(), &labels::formats::format_350(),
                                          sample_record(30), {"2", "1", "", "", ""}, 1, c.options);
        const test::GrayImage image = test::render_page(pdf, 1, dpi);
        ASSERT_GT(image.width, 0);
        const auto& o = c.options;
        const double dx = o.offset_right_mm / 25.4 * dpi;
        const double dy = o.offset_down_mm / 25.4 * dpi;
        // The stretch is applied from the page's top left corner and the offset added after it,
        // unstretched. At 300 dpi an offset of 1 mm is 11.8 pixels.
        const auto y = [&](double in) { return in * dpi * o.scale_down + dy; };
        const auto x = [&](double in) { return in * dpi * o.scale_across + dx; };
        // The outline's middle is expected an eighth of a point, about half a pixel, inside the
        // label's edge.
        const double inset = 0.125 * px;
        std::vector<double> rows;
        std::vector<double> columns;
        if (o.outline) {  // as far as the page, the first label, reaches
            // The label ends at the page's last whole point (31 of 31.5).
            for (const double edge : {y(0) + inset, y(31.0 / pt) - inset}) {
                // An edge pushed off the page isn't expected. Moved 1 mm up, the top edge would be
                // at 0.5 - 11.8 = -11.3 and is left out, while the bottom one, at 129.2 - 11.8 -
                // 0.5 = 116.8, stays. Stretched by 10 %, the bottom edge comes to 141.6 on a page
                // about 131 pixels high and is left out too.
                if (edge >= 0 && edge < image.height) {
                    rows.push_back(edge);
                }
            }
            for (const double edge : {x(0) + inset, x(1.875) - inset}) {
                if (edge >= 0 && edge < image.width) {
                    columns.push_back(edge);
                }
            }
        }
        // Both scan lines go through x() and y(), so they move and stretch with the label. The
        // column, 9 pixels in when true to size, must also clear the outline's own left side, or
        // it would run along that line and find one long dark run. With no outline, both scans
        // must find nothing at all.
        expect_near_all(dark_runs(image, static_cast<int>(x(0.03)), true), rows,
                        std::string(c.what) + ", down the left margin");
        expect_near_all(dark_runs(image, static_cast<int>(y(0.39)), false), columns,
                        std::string(c.what) + ", across the first label");
    }
}

// The length of the longest dark run along a row of the image, in pixels.
int longest_dark_run(const test::GrayImage& image, int y) {
    int longest = 0;
    int run = 0;
    for (int x = 0; x < image.width; ++x) {
        // A light pixel sets the count back to nothing, so only unbroken ink is measured; the same
        // limit of 160 as in dark_runs decides what is dark.
        run = image.at(x, y) < 160 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST(PdfPrinter, TheAlignmentPatternIsACalibrationPage) {
    const struct {
        const char* what;
        const labels::FormatTable* format;
        LabelSettings settings;
        PdfOptions options;
        const char* in_force;
        std::size_t pattern_lines;
    } cases[] = {
        {"350 7/16, true to size",
         &labels::formats::format_350(),
         {"4", "1", "", "", ""},
         {false, 0, 0, 1, 1},
         "In force: offset 0 mm right, 0 mm down; scale 100 % across, 100 % down.",
         2},
        {"220, corrected",
         &labels::formats::format_220(),
         {"4", "", "", "", ""},
         {true, 1.5, -0.5, 1.01, 0.995},
         "In force: offset 1.5 mm right, -0.5 mm down; scale 101 % across, 99.5 % down.",
         2},
    };
    for (const auto& c : cases) {
        const TempFolder dir;
        JobPrinter printer(std::make_unique<PdfDestination>(dir.path(), c.options));
        printer.begin_run(stock_of(c.format, c.settings));
        labels::print_alignment_pattern(printer, *c.format, sample_record(30), "", c.settings, 1);
        const auto files = pdfs_in(dir.path());
        ASSERT_EQ(files.size(), 1u) << c.what;
        EXPECT_TRUE(files[0].filename().string().ends_with("-alignment.pdf")) << files[0];
        const auto pages = test::read_pdf(files[0]);
        ASSERT_EQ(pages.size(), 1u) << c.what;
        EXPECT_NEAR(pages[0].width_pt, 210 / 25.4 * pt, 0.01) << c.what;  // A4 without a sheet
        EXPECT_NEAR(pages[0].height_pt, 297 / 25.4 * pt, 0.01) << c.what;
        std::string text;
        std::size_t x_rows = 0;
        for (const auto& word : pages[0].words) {
            text += word.text + " ";
            // A word with nothing but X in it is taken as one line of the pattern, so the count
            // holds only if such a line reads back as a single word.
            x_rows += word.text.find_first_not_of('X') == std::string::npos ? 1 : 0;
        }
        EXPECT_NE(text.find(c.in_force), std::string::npos) << text;
        EXPECT_EQ(x_rows, c.pattern_lines) << c.what;  // in the label at the corner

        // The rule across, 100 mm and its half-point width, at the stretch
        // in force; at 300 dots an inch.
        const test::GrayImage image = test::render_page(files[0], 1, dpi);
        ASSERT_GT(image.width, 0);
        // The rule is looked for at half the height of the A4 page, 148.5 mm down, with the
        // correction applied. In the second case that is 148.5 * 0.995 - 0.5 = 147.26 mm, or row
        // 1739.
        const double rule_y =
            (297.0 / 2 * c.options.scale_down + c.options.offset_down_mm) / 25.4 * dpi;
        // 100 mm are 1181 pixels true to size and 1193 at 101 %. The difference of 12 is well
        // beyond the tolerance of 3, so a rule drawn without the stretch would fail.
        const double expected = (100 * c.options.scale_across) / 25.4 * dpi;
        int found = 0;
        // The rule is thin and rounding may shift it by a pixel, so the longest run in five rows
        // around its place is taken.
        for (int y = static_cast<int>(rule_y) - 2; y <= static_cast<int>(rule_y) + 2; ++y) {
            found = std::max(found, longest_dark_run(image, y));
        }
        EXPECT_NEAR(found, expected, 3) << c.what;
    }
}

std::chrono::system_clock::time_point local_time(int year, int month, int day, int hour, int minute,
                                                 int second) {
    // tm counts years from 1900 and months from 0; -1 for tm_isdst leaves it to mktime to work out
    // whether summer time applies. The time is built as local time, so the names expected from it
    // don't depend on the machine's time zone.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& file : pdfs_in(folder)) {
        names.push_back(file.filename().string());
    }
    return names;
}

TEST(PdfPrinter, EachRunIsOneFileNamedByTimeProgramAndAccessionNumber) {
    const TempFolder dir;
    const fs::path folder = dir / "labels" / "to print";  // made when needed
    // The clock stands still, so every run falls in the same second and two runs with the same
    // accession number are bound to want the same name.
    JobPrinter printer(std::make_unique<PdfDestination>(
        folder, PdfOptions{}, [] { return local_time(2024, 1, 2, 3, 4, 5); }));
    const auto run = [&](const std::string& bytes) {
        printer.write(bytes, 1);
        printer.end_run(1);
    };
    // No begin_run has been called yet, so the name has "print" in place of a format and takes the
    // first line's text, its blank made an underscore.
    run("PLAIN PAPER\r\n");
    printer.begin_run(test::program_stock("350", "1", "", ""));
    // The literal is split after the escape because a hex escape takes in every hex digit that
    // follows it, and the accession number's digits would become part of it.
    run("\x0f"
        "00000017 - SET\r\nA\r\n\r\n\x12");
    // Sent without another begin_run, this run still counts as format 350. Its name is taken
    // already, so it gets the ending -2.
    run("\x0f"
        "00000017 - SET\r\nA\r\n\r\n\x12");
    printer.begin_run(test::program_stock("100", "", "1", "23"));
    // The slash, the asterisk and the code page 437 letter each become an underscore in the file
    // name, giving 12_45__8.
    run("12/45*\x82"
        "8 - \r\nB\r\n");
    // The names are in byte order, in which "-" comes before ".", so the file ending in -2 stands
    // ahead of the one without a number. Comparing the whole list also shows that no other file
    // was left in the folder.
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{
                                    "20240102-030405-100-12_45__8.pdf",
                                    "20240102-030405-350-00000017-2.pdf",
                                    "20240102-030405-350-00000017.pdf",
                                    "20240102-030405-print-PLAIN_PAPER.pdf",
                                }));
}

// A drawing that writes a few bytes and then does what the test asks.
class StubDrawing : public PdfDrawing {
public:
    explicit StubDrawing(std::function<void()> then) : m_then(std::move(then)) {}
    // The bytes go straight to the descriptor before m_then runs, so whatever the test does there
    // happens while the output is partly written.
    void draw(std::string_view, const PdfRequest&, int fd) override {
        EXPECT_EQ(::write(fd, "%PDF-", 5), 5);
        m_then();
    }

private:
    std::function<void()> m_then;
};

TEST(PdfPrinter, ARunNeverWritesThroughALinkOrOverAFileOfItsName) {
    const TempFolder dir;
    const fs::path folder = dir / "pdf";
    fs::create_directories(folder);
    test::write_file(dir / "outside", "OUTSIDE");
    // The run's first choice of name is taken by a link to a file outside the folder and its
    // second by an ordinary file, so the run has to pass over both and end up at -3.
    fs::create_symlink(dir / "outside", folder / "20240102-030405-print-A.pdf");
    test::write_file(folder / "20240102-030405-print-A-2.pdf", "an earlier run");
    JobPrinter printer(
        std::make_unique<PdfDestination>(folder, PdfOptions{}, std::make_unique<StubDrawing>([] {}),
                                         [] { return local_time(2024, 1, 2, 3, 4, 5); }));
    printer.write("A\r\n", 1);
    printer.end_run(1);
    EXPECT_EQ(test::read_file(dir / "outside"), "OUTSIDE");
    EXPECT_EQ(test::read_file(folder / "20240102-030405-print-A-2.pdf"), "an earlier run");
    EXPECT_EQ(test::read_file(folder / "20240102-030405-print-A-3.pdf"), "%PDF-");
    // The link, the earlier file and the new one: a temporary file left behind would make a
    // fourth.
    EXPECT_EQ(names_in(folder).size(), 3u);
}

TEST(PdfPrinter, AProgramEndedDuringARunLeavesNoPartOfThePdf) {
    const TempFolder dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The run happens in a child process because the signal is meant to end it; the handlers are
    // installed there too and leave the test program's own as they are.
    if (child == 0) {
        install_tool_signals();  // the handler the programs' terminal installs does the same
        // The signal is raised inside the drawing, after its first bytes are written, when there
        // is an unfinished output to clear away.
        JobPrinter printer(std::make_unique<PdfDestination>(
            dir / "pdf", PdfOptions{}, std::make_unique<StubDrawing>([] { ::raise(SIGTERM); }),
            PdfDestination::Clock{}));
        printer.write("A\r\n", 1);
        printer.end_run(1);
        // Reached if the signal didn't end the child. It leaves at once, without going back into
        // the test framework, and the normal exit then fails the check on the status below.
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must die of SIGTERM itself; a handler that cleaned up and then called exit would
    // not pass.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    // Listing a missing folder throws, so this also needs the folder to have been made before the
    // signal came.
    EXPECT_EQ(names_in(dir / "pdf"), std::vector<std::string>{});
}

std::optional<FailureCode> run_failure(Printer& printer, const std::string& bytes) {
    try {
        // The two calls pass different locations, so the failure tells which one raised it: a run
        // over the limit must fail in write, with 7, and any other failure must wait for end_run,
        // with 8.
        printer.write(bytes, 7);
        printer.end_run(8);
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.location(), bytes.size() > PdfDestination::run_limit_bytes ? 7 : 8);
        return failure.code();
    }
    return std::nullopt;
}

TEST(PdfPrinter, FailuresMapToPrinterCodesAndLeaveNoFile) {
    const TempFolder dir;
    test::write_file(dir / "a file", "");
    const std::string label =
        "\x0f"
        "00000017 - \r\n\x12";
    {
        // The parent of the wanted folder is a regular file, so the folder can't be made.
        JobPrinter printer(std::make_unique<PdfDestination>(dir / "a file" / "pdf", PdfOptions{}));
        EXPECT_EQ(run_failure(printer, label), FailureCode::device_fault) << "folder is a file";
    }
    {
        JobPrinter printer(std::make_unique<PdfDestination>(dir / "big", PdfOptions{}));
        EXPECT_EQ(run_failure(printer, std::string(PdfDestination::run_limit_bytes + 1, 'X')),
                  FailureCode::device_fault)
            << "a run too large";
        // The same printer is used again, so nothing of the refused run may be left in it: a
        // remainder would push this short run over the limit too.
        EXPECT_EQ(run_failure(printer, label), std::nullopt) << "the next run prints";
    }
    if (::geteuid() != 0) {  // root writes anywhere
        fs::create_directory(dir / "read-only");
        ::chmod((dir / "read-only").c_str(), 0555);
        JobPrinter printer(std::make_unique<PdfDestination>(dir / "read-only", PdfOptions{}));
        EXPECT_EQ(run_failure(printer, label), FailureCode::device_fault) << "read-only folder";
        EXPECT_TRUE(fs::is_empty(dir / "read-only"));
    }
}

TEST(PdfPrinter, AFullDiskIsOutOfPaper) {
    const PrinterFont font;
    // On Linux every write to /dev/full fails with "no space left on device", which stands in for
    // a full disk without filling one.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    try {
        // The renderer is driven directly, as it takes an open descriptor, while the destination
        // picks a file in a folder by itself. The failure may come from any of these calls;
        // getting past finish without one is the error.
        PdfRenderer renderer(font, PdfOptions{}, full, "full");
        renderer.add_run(interpret_run("00000017 - \r\n"), test::program_stock("350", "1", "", ""));
        renderer.finish();
        ADD_FAILURE() << "no failure";
    } catch (const PrinterFault& fault) {
        EXPECT_EQ(fault.code(), FailureCode::out_of_paper) << fault.what();
    }
    ::close(full);
}

TEST(PdfPrinter, ARunOnPlainPaperLongerThanAPdfPageGoesOnSeveralPages) {
    // 200 inches, the longest page a reader takes, is 1,200 lines; a run of
    // 1,212 lines takes two pages.
    const TempFolder dir;
    std::string bytes;
    for (int line = 1; line <= 1212; ++line) {
        bytes += "L" + std::to_string(line) + "\r\n";
    }
    // 1,212 lines are 202 inches: 1,200 lines fill the first page, 14,400 pt high, and the other
    // 12 make a second page of just 2 inches, or 144 pt.
    const auto pages = test::read_pdf(print_bytes(dir.path(), bytes));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NEAR(pages[0].height_pt, 200 * pt, 0.01);
    EXPECT_NEAR(pages[1].height_pt, 2 * pt, 0.01);
    ASSERT_EQ(pages[1].words.size(), 12u);
    EXPECT_EQ(pages[1].words[0].text, "L1201");
    // The text goes on at the very top of the second page, with no margin and no line repeated or
    // lost between L1200 and L1201.
    EXPECT_NEAR(pages[1].words[0].y_min, 0, 1);
}

}  // namespace
}  // namespace kadrix::platform
