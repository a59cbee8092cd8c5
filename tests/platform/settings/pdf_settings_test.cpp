// The PC settings of the PDF printer: the pdf destination, the outline, and
// the offset and scale corrections, with their errors; and the example of
// docs/pc-settings.md, printed through the printer the settings open.
#include <gtest/gtest.h>

#include <functional>

#include "platform/printer/private/open_printer.h"
#include "platform/settings/pc_settings.h"
#include "tests/support/pc_test_support.h"
#include "tests/support/program_stock.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;

// The settings text reaches the parser as a string, so these paths need not exist on the machine
// running the tests. The second one is the home folder that `~/` stands for in the expected
// values.
const SettingsPlaces places{"/home/ann/.config/kadrix/pc.conf", "/home/ann",
                            "/home/ann/.local/share/kadrix/printer.prn"};

// A parse error is recorded with ADD_FAILURE because the ASSERT macros cannot be used in a
// function that returns a value. The failure is not fatal: the caller gets a default
// PrinterSettings and carries on, so its own comparisons may fail as well. The recorded line and
// message are then the ones to read first.
PrinterSettings printer_of(const std::string& text) {
    const auto result = parse_pc_settings(text, places);
    if (const auto* error = std::get_if<SettingsError>(&result)) {
        ADD_FAILURE() << text << ": line " << error->line << ": " << error->message;
        return {};
    }
    return std::get<PcSettings>(result).printer;
}

// Puts the section header in front, so callers pass only the keys under test. No destination is
// given, which means the pdf options are read even when the section does not choose a pdf printer.
PdfOptions pdf_of(const std::string& printer_lines) {
    return printer_of("[printer]\n" + printer_lines).pdf;
}

TEST(PdfSettings, ThePdfKeysAndTheirDefaults) {
    // One line covers three things: the kind is accepted in capitals, the spaces in the folder
    // name belong to the path, and the slash at the end is dropped.
    const PrinterSettings pdf = printer_of("[printer]\ndestination = PDF ~/labels to print/\n");
    EXPECT_EQ(pdf.kind, PrinterKind::pdf);
    EXPECT_EQ(pdf.path, fs::path("/home/ann/labels to print"));
    EXPECT_EQ(pdf.pdf, (PdfOptions{true, 0, 0, 1, 1}));

    // The expected options list the outline, the offset right and down, then the scale across and
    // down. Percentages become factors, so `100.5 99.5` gives 1.005 and 0.995. A single scale
    // number sets both directions, as 102 gives 1.02 twice, while a single offset number leaves
    // the downward one at 0.
    const struct {
        const char* lines;
        PdfOptions options;
    } cases[] = {
        {"outline = off\n", {false, 0, 0, 1, 1}},
        {"outline = On\n", {true, 0, 0, 1, 1}},
        {"offset = 1.5 -0.25\n", {true, 1.5, -0.25, 1, 1}},
        {"offset = -2\n", {true, -2, 0, 1, 1}},  // one number: right only
        {"offset =  0\t 100\n", {true, 0, 100, 1, 1}},
        {"scale = 102\n", {true, 0, 0, 1.02, 1.02}},
        {"scale = 100.5 99.5\n", {true, 0, 0, 1.005, 0.995}},
        {"scale = 50 200\n", {true, 0, 0, 0.5, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pdf_of(c.lines), c.options) << c.lines;
    }
}

TEST(PdfSettings, TheSheetCodeStartAndFlushKeys) {
    // The initialisers are positional, so a row has to spell out each field before the one it
    // tests; fields left off the end take their defaults. That is why `{}` stands for a value
    // equal to the default, as with `max-pages = 10000`. The rows for start and max-pages include
    // both ends of their ranges, 1 to 10000 and 1 to 1000000.
    const struct {
        const char* lines;
        PdfOptions options;
    } cases[] = {
        {"sheet = letter-80\n", {true, 0, 0, 1, 1, "letter-80"}},
        {"sheet = None\n", {}},
        {"code = QR\n", {true, 0, 0, 1, 1, "", LabelCode::qr}},
        {"code = datamatrix\n", {true, 0, 0, 1, 1, "", LabelCode::datamatrix}},
        {"code = code128\n", {true, 0, 0, 1, 1, "", LabelCode::code128}},
        {"code = none\n", {}},
        {"start = 75\n", {true, 0, 0, 1, 1, "", LabelCode::none, 75}},
        {"start = 1\n", {true, 0, 0, 1, 1, "", LabelCode::none, 1}},
        {"start = 10000\n", {true, 0, 0, 1, 1, "", LabelCode::none, 10000}},
        {"start = next\n", {}},  // the default: the sheet's kept position
        {"start = Next\n", {true, 0, 0, 1, 1, "", LabelCode::none, start_at_next}},
        {"flush = run\n",
         {true, 0, 0, 1, 1, "", LabelCode::none, start_at_next, SheetFlush::each_run}},
        {"flush = Exit\n", {}},
        // the most pages of one PDF
        {"max-pages = 500\n",
         {true, 0, 0, 1, 1, "", LabelCode::none, start_at_next, SheetFlush::at_exit, 500}},
        {"Max-Pages = 1\n",
         {true, 0, 0, 1, 1, "", LabelCode::none, start_at_next, SheetFlush::at_exit, 1}},
        {"max-pages = 1000000\n",
         {true, 0, 0, 1, 1, "", LabelCode::none, start_at_next, SheetFlush::at_exit, 1'000'000}},
        {"max-pages = 10000\n", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pdf_of(c.lines), c.options) << c.lines;
    }
    // Here single keys are applied to one options object, and nullopt means success. The second
    // call must leave the first one's sheet in place, so the final comparison holds both a4-65 and
    // 3.
    PdfOptions options;
    EXPECT_EQ(read_pdf_setting("sheet", "a4-65", options), std::nullopt);
    EXPECT_EQ(read_pdf_setting("Start", "3", options), std::nullopt);
    EXPECT_EQ(options, (PdfOptions{true, 0, 0, 1, 1, "a4-65", LabelCode::none, 3}));
}

TEST(PdfSettings, BadValuesAreReportedWithTheirLine) {
    // Both rule texts end just before the quoted value, so each row appends the text it expects to
    // see quoted back.
    const std::string offset_rule =
        "the offset is millimetres right and down, each from -100 to 100 (for example "
        "\"1.5 -0.5\"), not ";
    const std::string scale_rule =
        "the scale is a percentage from 50 to 200, or one across and one down (for example "
        "\"100.5 99.8\"), not ";
    // Several rows sit just outside a limit: 100.5 for the offset, 49.9 and 201 for the scale, 0
    // and 10001 for the start. The nan row matters because nan compares false with both limits, so
    // a check that only asks whether the value is below 50 or above 200 would accept it.
    const struct {
        const char* lines;
        std::string message;
    } cases[] = {
        {"destination = pdf\n", "a printer pdf needs a folder"},
        {"destination = pdf labels\n",
         "\"labels\" is not an absolute path (start it with / or ~/)"},
        {"outline = maybe\n", "the outline is on or off, not \"maybe\""},
        {"offset = 1 2 3\n", offset_rule + "\"1 2 3\""},
        {"offset = 100.5\n", offset_rule + "\"100.5\""},
        {"offset = 1,5\n", offset_rule + "\"1,5\""},
        {"offset = 1mm\n", offset_rule + "\"1mm\""},
        {"offset = +1\n", offset_rule + "\"+1\""},
        {"scale = 49.9\n", scale_rule + "\"49.9\""},
        {"scale = 100 201\n", scale_rule + "\"100 201\""},
        {"scale = nan\n", scale_rule + "\"nan\""},
        {"scale = inf\n", scale_rule + "\"inf\""},
        {"scale = 100%\n", scale_rule + "\"100%\""},
        {"scale = 100\nscale = 101\n", "scale is already set on line 2"},
        {"sheet = ../etc/passwd\n",
         "the sheet is a template's name such as letter-80 (letters, digits, -, _ and .), or "
         "none, not \"../etc/passwd\""},
        {"sheet = .hidden\n",
         "the sheet is a template's name such as letter-80 (letters, digits, -, _ and .), or "
         "none, not \".hidden\""},
        {"code = ean13\n", "the code is datamatrix, qr, code128 or none, not \"ean13\""},
        {"start = 0\n",
         "the start is next or the position on the sheet, a whole number from 1, not \"0\""},
        {"start = 7x\n",
         "the start is next or the position on the sheet, a whole number from 1, not \"7x\""},
        {"start = 10001\n",
         "the start is next or the position on the sheet, a whole number from 1, not \"10001\""},
        {"start = next 3\n",
         "the start is next or the position on the sheet, a whole number from 1, not "
         "\"next 3\""},
        {"flush = later\n", "the flush is exit or run, not \"later\""},
        {"sheet = a4-65\nsheet = a4-80\n", "sheet is already set on line 2"},
        {"max-pages = 0\n",
         "the max-pages is the most pages of one PDF, a whole number from 1 to 1000000, not "
         "\"0\""},
        {"max-pages = 1000001\n",
         "the max-pages is the most pages of one PDF, a whole number from 1 to 1000000, not "
         "\"1000001\""},
        {"max-pages = 1e4\n",
         "the max-pages is the most pages of one PDF, a whole number from 1 to 1000000, not "
         "\"1e4\""},
    };
    for (const auto& c : cases) {
        const auto result = parse_pc_settings(std::string("[printer]\n") + c.lines, places);
        const auto* error = std::get_if<SettingsError>(&result);
        // Fatal, because the pointer is dereferenced next. A row that parses without error
        // therefore ends the test, and the rows after it are not tried.
        ASSERT_NE(error, nullptr) << c.lines;
        EXPECT_EQ(error->message, c.message) << c.lines;
        EXPECT_EQ(error->line, c.message.find("already") != std::string::npos ? 3 : 2);
    }
}

// The document's PDF example names what it says, and the printer it opens
// writes its PDFs there.
TEST(PdfSettings, TheDocumentedPdfExampleOpensAPdfPrinter) {
    const char* data = std::getenv("KADRIX_TEST_DATA");
    ASSERT_NE(data, nullptr);
    const std::string doc = test::read_file(fs::path(data) / "../../../docs/pc-settings.md");
    // Searching again from one past the first fence finds the second ini block, and 7 is the
    // length of the fence with its newline. With no first fence, npos + 1 wraps to 0, the search
    // fails again and the assertion catches it. Adding another ini block ahead of this one in the
    // document would make the test read the wrong example.
    const auto second = doc.find("```ini\n", doc.find("```ini\n") + 1);
    ASSERT_NE(second, std::string::npos);
    const auto end = doc.find("```", second + 7);
    PrinterSettings settings = printer_of(doc.substr(second + 7, end - second - 7));
    EXPECT_EQ(settings.kind, PrinterKind::pdf);
    EXPECT_EQ(settings.path, fs::path("/home/ann/labels-to-print"));
    EXPECT_EQ(settings.pdf, (PdfOptions{false, 0, -1, 1, 1.006}));

    const test::TempFolder dir;
    // The documented folder is swapped for one under the temporary folder. The test does not
    // create `pdf` itself, so the directory check below shows that printing did.
    settings.path = dir / "pdf";
    auto printer = open_printer(settings);
    printer->begin_run(test::program_stock("220", "", "", ""));
    // The control byte stands in a literal of its own because a hex escape takes in every hex
    // digit after it; joined to the zeros, it would no longer be the single byte 0x0f.
    printer->write(
        "\x0f"
        "00000017 - \r\n\r\n\r\n\x12",
        1);
    printer->end_run(1);
    ASSERT_TRUE(fs::is_directory(dir / "pdf"));
    const auto first = fs::directory_iterator(dir / "pdf");
    // An empty folder gives the end iterator, which must not be dereferenced below.
    ASSERT_NE(first, fs::directory_iterator());
    // The 220 comes from the stock given to begin_run and the 00000017 from the printed text. Only
    // the end of the name is checked, so what precedes it may vary.
    EXPECT_TRUE(first->path().filename().string().ends_with("-220-00000017.pdf")) << first->path();
}

}  // namespace
}  // namespace kadrix::platform
