// The PDF filter kadrix-pdf and the PC's PDF destination that runs it: the
// command line reads back as the request it was written for, the filter
// draws exactly what the renderer draws in-process, and every way a run can
// fail reaches the label programs as the same printer failure as before the
// drawing left their process.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <tuple>

#include "platform/pdf/pdf_renderer_drawing.h"
#include "platform/printer/label_stock.h"
#include "platform/printer/private/job_printer.h"
#include "platform/printer/private/pdf_destination.h"
#include "platform/printer/private/pdf_filter.h"
#include "platform/printer/private/pdf_filter_drawing.h"
#include "tests/support/pc_test_support.h"
#include "tests/support/pdf_reading.h"
#include "tests/support/program_stock.h"
#include "tests/support/run_program.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TempFolder;

// Points to the inch: sizes given in inches are multiplied by this before they are compared with
// the page sizes read back from a PDF, so 1.875 in is expected as 135 pt and 7/16 in as 31.5 pt.
constexpr double pt = 72;

// The views borrow from `words`, which callers pass as a temporary. They read the result after
// that temporary has gone, so whatever the parser returns must own its text and not point into the
// arguments.
std::variant<PdfFilterCall, std::string> parse(const std::vector<std::string>& words) {
    const std::vector<std::string_view> arguments(words.begin(), words.end());
    return parse_pdf_filter_arguments(arguments);
}

LabelStock drawn_stock(const char* program, const char* size, const char* height,
                       const char* width) {
    LabelStock stock = test::program_stock(program, size, height, width);
    // `--stock` carries four numbers and no program name, so a name left here could not come back
    // from the command line in the round trip below.
    stock.program.clear();  // not part of the drawing
    return stock;
}

// Writes a request as arguments and parses them again. The whole request is compared with exact
// equality, not a tolerance, so a number written with too few digits shows up as a different
// request.
TEST(PdfFilter, ItsCommandLineReadsBackAsTheRequestToTheLastBit) {
    // The values are picked to be hard to write as text: 200.0 / 3 / 100 and 210 / 25.4 have no
    // finite decimal form, and the title "--title" must be taken as the value of its option
    // although it looks like one itself.
    const PdfRequest requests[] = {
        {},  // plain paper, true to size
        {drawn_stock("350", "1", "", ""), {}, "KADRIX 20240102-030405-350-00000017"},
        {drawn_stock("220", "", "", ""), {false, 1.5, -0.25, 1, 1}, "a \"title\", with ├ UTF-8"},
        {drawn_stock("100", "", "4", "38"), {true, -100, 100, 0.5, 2}, ""},
        // scales as the settings read them: a percentage over 100
        {drawn_stock("100", "", "1", "23"), {true, 0, -1, 100.4 / 100, 100.6 / 100}, "-"},
        {drawn_stock("350", "2", "", ""),
         {true, 1e-3, -0.0, 99.5 / 100, 200.0 / 3 / 100},
         "--title"},
        // a sheet as its numbers and name, a code and a start position
        {drawn_stock("350", "1", "", ""),
         {true, 0, 0, 1, 1, "", LabelCode::qr, 75},
         "on a sheet",
         SheetTemplate{"letter-80", "", 8.5, 11, 1.75, 0.5, 4, 20, 2.0625, 0.5, 0.28125, 0.5}},
        {drawn_stock("220", "", "", ""),
         {true, 0, 0, 1, 1, "", LabelCode::code128, 3, SheetFlush{}, 25},
         "",
         SheetTemplate{"", "", 210 / 25.4, 297 / 25.4, 1.5, 0.8346, 5, 13, 1.6, 0.8346, 0.185, 0.42,
                       1.5 / 25.4}},
    };
    for (const PdfRequest& request : requests) {
        const auto call = parse(pdf_filter_arguments(request));
        // The message is evaluated only when the assertion fails. The variant then holds the
        // string, so `std::get` cannot throw on the passing path.
        ASSERT_TRUE(std::holds_alternative<PdfFilterCall>(call)) << std::get<std::string>(call);
        EXPECT_EQ(std::get<PdfFilterCall>(call).request, request) << request.title;
        EXPECT_FALSE(std::get<PdfFilterCall>(call).help);
    }
}

// The messages are compared in full, so a change of wording in the parser has to be made here too.
TEST(PdfFilter, ACommandLineItDoesNotTakeIsExplained) {
    // Values are tried both as the next word and after an equals sign. Shape comes before range:
    // three numbers for a stock get the general explanation, while four numbers with a bad one get
    // a message naming that quantity. For the corner radius, the label is 1.75 x 0.5 in, half its
    // shorter side is 0.25 in, and 0.3 in is therefore refused.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--stock", "2.5 0.5 0.5"},
         "the stock is four numbers of inches, \"WIDTH HEIGHT PITCH MARGIN\", not \"2.5 0.5 0.5\""},
        {{"--stock=2.5 0.5 0.5 -0.1"}, "--stock: the left margin -0.1 in is negative"},
        {{"--stock", "2.5 0.5 0.5 0.1in"},
         "the stock is four numbers of inches, \"WIDTH HEIGHT PITCH MARGIN\", not \"2.5 0.5 0.5 "
         "0.1in\""},
        {{"--scale", "300"},
         "--scale: the scale is a percentage from 50 to 200, or one across and one down (for "
         "example \"100.5 99.8\"), not \"300\""},
        {{"--outline=maybe"}, "--outline: the outline is on or off, not \"maybe\""},
        {{"--sheet", "8.5 11 1.75 0.5 4 20 2.0625 0.5 0.28125"},
         "--sheet: a sheet's numbers are eleven, in inches: the page's width and height, the "
         "label's, the columns and the rows, the pitch across and down, the left and top margins "
         "and the corners' radius (ten without the radius)"},
        {{"--sheet", "8.5 11 1.75 0.5 4 20 2.0625 0.5 0.28125 0.5 0.3"},
         "--sheet: the corner radius 0.3 in is more than half the label's shorter side, 0.25 in"},
        {{"--sheet", "8.5 1e308 1.75 0.5 4 20 2.0625 0.5 0.28125 0.5"},
         "--sheet: the page's height 1e+308 in is more than 200 in"},
        {{"--max-pages", "0"},
         "--max-pages: the max-pages is the most pages of one PDF, a whole number from 1 to "
         "1000000, not \"0\""},
        {{"--start", "next"},
         "--start: the filter keeps no sheet positions: name the position, a whole number from 1"},
        {{"--title"}, "--title needs a value"},
        {{"--help=yes"}, "--help=yes takes no value"},
        {{"--copies", "2"}, "unknown option --copies"},
        {{"run.prn"}, "unexpected argument \"run.prn\""},
        // outside text quoted with its controls shown
        {{"--x\x1b[2J"}, "unknown option --xU+001B[2J"},
        {{"--stock", "2 1 1\r 0"},
         "the stock is four numbers of inches, \"WIDTH HEIGHT PITCH MARGIN\", not \"2 1 1U+000D "
         "0\""},
    };
    for (const auto& c : cases) {
        const auto call = parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<std::string>(call)) << c.message;
        EXPECT_EQ(std::get<std::string>(call), c.message);
    }
    // Asking for help is a successful parse with `help` set, not an error string, so the two
    // outcomes can be told apart without looking at any text.
    const auto help = parse({"-h"});
    ASSERT_TRUE(std::holds_alternative<PdfFilterCall>(help));
    EXPECT_TRUE(std::get<PdfFilterCall>(help).help);
}

// Checks the mapping in both directions: the filter turns a failure code into its exit status, and
// the process that started it turns the status back into a failure code.
TEST(PdfFilter, ItsExitStatusIsThePrinterFailureOfTheRun) {
    const struct {
        int status;
        FailureCode failure;
    } statuses[] = {
        {24, FailureCode::device_timeout},
        {25, FailureCode::device_fault},
        {27, FailureCode::out_of_paper},
        // anything else is the printer's fault
        {pdf_filter_usage_status, FailureCode::device_fault},
        {1, FailureCode::device_fault},
        {57, FailureCode::device_fault},
        {-1, FailureCode::device_fault},  // killed by a signal
    };
    for (const auto& s : statuses) {
        EXPECT_EQ(failure_of_pdf_filter_status(s.status), s.failure) << s.status;
    }
    // The three failures with a status of their own survive the trip out and back unchanged.
    for (const FailureCode code :
         {FailureCode::device_timeout, FailureCode::device_fault, FailureCode::out_of_paper}) {
        EXPECT_EQ(failure_of_pdf_filter_status(pdf_filter_status(code)), code);
    }
    // A code without a status of its own leaves as 25 and so comes back as `device_fault`:
    // io_error does not survive the round trip.
    EXPECT_EQ(pdf_filter_status(FailureCode::io_error), 25);
}

// A run of 350 on its 7/16 inch labels, two labels of text.
const std::string run_bytes =
    "\x0f"
    "00000017 - SET \xAB\r\nRIVER \xC9\xCD\xBB DAWN\r\n\r\n00000017 - SET "
    "\xAB\r\nRIVER\r\n\r\n\x12";

// The PDF without its dates, the one thing that differs between two
// drawings of the same run.
std::string without_dates(std::string pdf) {
    // Built once and kept for later calls. `[^)]*` stops at the first closing parenthesis, so a
    // match takes one date entry and leaves the text after it to be compared.
    static const std::regex dates(R"(/(CreationDate|ModDate) \(D:[^)]*\))");
    return std::regex_replace(pdf, dates, "");
}

// Runs the real filter through a shell that sets up its input and output. The shell opens `out`
// before the filter starts, creating or emptying it, so a run that writes nothing leaves an empty
// file rather than none or an older one. The paths stand in single quotes and must not contain
// one.
test::ProgramResult run_filter(const std::vector<std::string>& arguments, const fs::path& in,
                               const std::string& out,
                               const std::vector<std::string>& environment = {},
                               const std::string& shell_first = {}) {
    // `exec` puts the filter in the shell's place, so the status is the filter's own. Whatever
    // `shell_first` sets in the shell, such as a ulimit, is inherited by the filter.
    std::string command = shell_first + "exec \"$0\"";
    // Arguments are passed as positional parameters and not pasted into the command, so spaces and
    // quotes in them reach the filter untouched. The braces matter from the tenth on: `$10` would
    // be read as `$1` followed by a 0. Two arguments give `exec "$0" "${1}" "${2}"` and then the
    // redirections.
    for (std::size_t n = 1; n <= arguments.size(); ++n) {
        command += " \"${" + std::to_string(n) + "}\"";
    }
    command += " < '" + in.string() + "' > '" + out + "'";
    // The first word after the `-c` script becomes `$0`, here the filter's path, and the words
    // after it are counted from `$1`.
    std::vector<std::string> argv{"/bin/sh", "-c", command, KADRIX_PDF};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return test::run_program(argv, environment);
}

TEST(PdfFilter, DrawsTheRunOnItsStandardInputAsTheRendererDrawsIt) {
    const TempFolder dir;
    test::write_file(dir / "run.prn", run_bytes);
    // A scale of 1.006 makes the request differ from the defaults, yet the pages are expected
    // below at the label's exact size: the scale must not change the page.
    const PdfRequest request{drawn_stock("350", "1", "", ""), {true, 0.5, -1, 1, 1.006}, "KADRIX"};

    const auto result =
        run_filter(pdf_filter_arguments(request), dir / "run.prn", (dir / "filter.pdf").string());
    ASSERT_EQ(result.status, 0) << result.err;

    const PrinterFont font;
    const int fd = ::open((dir / "here.pdf").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // Draws to a descriptor that this test opened and closes itself, with the same bytes and the
    // same request as the filter was given.
    PdfRendererDrawing(font).draw(run_bytes, request, fd);
    ::close(fd);

    const std::string drawn = test::read_file(dir / "filter.pdf");
    // Without this check two empty files would compare as equal below and the test would pass with
    // nothing drawn.
    ASSERT_TRUE(drawn.starts_with("%PDF-"));
    EXPECT_EQ(without_dates(drawn), without_dates(test::read_file(dir / "here.pdf")));
    const auto pages = test::read_pdf(dir / "filter.pdf");
    ASSERT_EQ(pages.size(), 2u);  // two labels, a page each at the label's size
    for (const auto& page : pages) {
        EXPECT_NEAR(page.width_pt, 1.875 * pt, 0.01);
        // The page is as high as the label, 7/16 in or 31.5 pt, and not as the pitch of 1/2 in,
        // which would be 36 pt.
        EXPECT_NEAR(page.height_pt, 7.0 / 16 * pt, 0.01);
    }
}

// `--sheet` takes a name as well as a row of numbers. The name has to be resolved in the filter,
// which gets nothing but its command line and the run.
TEST(PdfFilter, ASheetNamedOnItsCommandLineIsLookedUp) {
    const TempFolder dir;
    test::write_file(dir / "run.prn", run_bytes);
    const auto on_sheet = run_filter({"--stock", "1.875 0.4375 0.5 0.0625", "--sheet", "a4-21"},
                                     dir / "run.prn", (dir / "sheet.pdf").string());
    ASSERT_EQ(on_sheet.status, 0) << on_sheet.err;
    const auto pages = test::read_pdf(dir / "sheet.pdf");
    // The two labels of the run now share one page of the sheet, where the same run without a
    // sheet makes a page for each label.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(pages[0].width_pt, 210 / 25.4 * pt, 0.01);

    // The labels of 220 (2 1/2 inches) on the 1 3/4 inch labels of
    // letter-80, or those of 350 on a4-65's 38.1 mm: refused, with the
    // sizes, as the printer's fault; nothing written.
    for (const auto& [stock, sheet, told] :
         {std::tuple{"2.5 0.4375 0.5 0.05", "letter-80",
                     "kadrix-pdf: the sheet letter-80 is too small for the label: its labels are "
                     "44.45 x 12.7 mm, the label 63.5 x 11.11 mm (kadrix-labels --list-sheets "
                     "--fits PROGRAM names those that hold it)\n"},
          {"1.875 0.4375 0.5 0.0625", "a4-65",
           "kadrix-pdf: the sheet a4-65 is too small for the label: its labels are 38.1 x 21.2 "
           "mm, the label 47.62 x 11.11 mm (kadrix-labels --list-sheets --fits PROGRAM names "
           "those that hold it)\n"}}) {
        // The sheet's label has 44.45 / 63.5 = 70 % of the needed width in the first case and 38.1
        // / 47.62 = 80 % in the second. Both are refused, while the 93 % further down is accepted.
        // The text says PROGRAM because the command line gives the filter no program to name.
        const auto refused = run_filter({"--stock", stock, "--sheet", sheet}, dir / "run.prn",
                                        (dir / "refused.pdf").string());
        EXPECT_EQ(refused.status, 25) << sheet;
        // The first line: a sanitizer's report may follow it.
        EXPECT_EQ(refused.err.substr(0, refused.err.find('\n') + 1), told);
        EXPECT_EQ(test::read_file(dir / "refused.pdf"), "") << sheet;
    }
    // The 350's 1 7/8 inch labels on 1 3/4 inch ones, 93 %, are drawn.
    EXPECT_EQ(run_filter({"--stock", "1.875 0.4375 0.5 0.0625", "--sheet", "letter-80"},
                         dir / "run.prn", (dir / "slides.pdf").string())
                  .status,
              0);

    // A sheet it cannot find is the printer's fault, as the PDF destination
    // counts it, not a bad command line.
    const auto unknown =
        run_filter({"--sheet", "no-such-sheet"}, dir / "run.prn", (dir / "unknown.pdf").string());
    // This is the check that tells an unknown sheet from a bad command line: the usage status also
    // maps to `device_fault`, so the mapping on the next line could not show the difference.
    EXPECT_EQ(unknown.status, 25);
    EXPECT_EQ(failure_of_pdf_filter_status(unknown.status), FailureCode::device_fault);
    EXPECT_EQ(test::read_file(dir / "unknown.pdf"), "");
    EXPECT_NE(unknown.err.find("--sheet: no sheet named \"no-such-sheet\""), std::string::npos)
        << unknown.err;
}

// Runs the filter into one failure at a time and checks both the exit status and the reason on its
// standard error.
TEST(PdfFilter, EachFailureExitsWithItsPrinterCode) {
    const TempFolder dir;
    test::write_file(dir / "run.prn", run_bytes);
    // One byte over the limit, the smallest run that must be refused for its size.
    test::write_file(dir / "huge.prn", std::string(pdf_run_limit_bytes + 1, 'X'));
    // A fontconfig setup that names no font folder. With FONTCONFIG_FILE pointing to it, the
    // filter finds no font even on a machine that has the right one installed.
    test::write_file(dir / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    const std::string pdf = (dir / "out.pdf").string();
    // Writes to /dev/full fail with ENOSPC, which stands for a full disk here and must come out as
    // 27, out of paper. Status 2 is kept for command lines the filter does not take, and the other
    // failures give 25.
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        fs::path in;
        std::string out;
        std::vector<std::string> environment;
        int status;
        const char* told;
    } cases[] = {
        {"a full disk", {}, dir / "run.prn", "/dev/full", {}, 27, "No space left on device"},
        {"no font",
         {},
         dir / "run.prn",
         pdf,
         {"FONTCONFIG_FILE=" + (dir / "fonts.conf").string()},
         25,
         "DejaVu Sans Mono is not installed (Debian package fonts-dejavu-core)"},
        {"a run too large", {}, dir / "huge.prn", pdf, {}, 25, "too large for a PDF"},
        {"a bad command line", {"--scale", "10"}, dir / "run.prn", pdf, {}, 2, "the scale is"},
        {"a stock out of bounds",
         {"--stock", "1e308 1e308 1 0.1"},
         dir / "run.prn",
         pdf,
         {},
         2,
         "--stock: the label's width 1e+308 in is more than 200 in"},
        {"more pages than its limit",
         {"--stock", "1.875 0.4375 0.5 0.0625", "--max-pages", "1"},
         dir / "run.prn",
         pdf,
         {},
         25,
         "the run would make 2 pages, more than the 1 the PDF printer takes (max-pages)"},
    };
    for (const auto& c : cases) {
        const auto result = run_filter(c.arguments, c.in, c.out, c.environment);
        EXPECT_EQ(result.status, c.status) << c.what << ": " << result.err;
        // Searched for and not compared whole, since the expected texts are only parts of what the
        // filter prints.
        EXPECT_NE(result.err.find(c.told), std::string::npos) << c.what << ": " << result.err;
    }
}

// A write past the limit raises SIGXFSZ, which kills a process by default, and a killed filter
// would count as a device fault. The filter has to survive the signal so that the write fails with
// EFBIG, "File too large", and it can exit with 27.
TEST(PdfFilter, APdfPastTheFileSizeLimitIsAFullDiskNotAKilledFilter) {
    const TempFolder dir;
    test::write_file(dir / "run.prn", run_bytes);
    const auto result =
        run_filter({}, dir / "run.prn", (dir / "out.pdf").string(), {}, "ulimit -f 1; ");
    EXPECT_EQ(result.status, 27) << result.err;
    EXPECT_NE(result.err.find("writing the PDF: File too large"), std::string::npos) << result.err;
}

// The pages of a run are counted before any is drawn: a run of more pages
// than the limit writes nothing at all, one of as many is drawn whole.
TEST(PdfFilter, ARunOfMorePagesThanItsLimitWritesNoPage) {
    const TempFolder dir;
    const std::string labels_350 = "1.875 0.4375 0.5 0.0625";  // a label every 3 lines
    // In the order of the `--sheet` numbers: a page of 4 x 2 in, labels of 1.875 x 0.5 in, two
    // columns and one row, a pitch of 2 and 0.5 in, no margins. One page therefore holds two
    // labels.
    const std::string sheet_of_2 = "4 2 1.875 0.5 2 1 2 0.5 0 0";
    const auto line_feeds = [](int n) { return std::string(static_cast<std::size_t>(n), '\n'); };
    // At three lines a label, 9 line feeds make 3 labels and the tenth starts a fourth; 30003 / 3
    // = 10001 is one past the default limit. In the last case each form feed moves on to the next
    // label, so A, B and C stand on three labels, which need two sheets of two.
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string run;
        int pages;  // 0: refused
        const char* told = "";
    } cases[] = {
        {"labels past the default limit",
         {"--stock", labels_350},
         line_feeds(30003),
         0,
         "the run would make 10001 pages, more than the 10000 the PDF printer takes"},
        {"labels at a limit of 3", {"--stock", labels_350, "--max-pages", "3"}, line_feeds(9), 3},
        {"and one label more",
         {"--stock", labels_350, "--max-pages", "3"},
         line_feeds(10),
         0,
         "the run would make 4 pages, more than the 3"},
        {"plain paper, 1200 lines a page", {"--max-pages", "2"}, line_feeds(2400), 2},
        {"and one line more",
         {"--max-pages", "2"},
         line_feeds(2401),
         0,
         "the run would make 3 pages, more than the 2"},
        {"two labels on a sheet of two",
         {"--stock", labels_350, "--sheet", sheet_of_2, "--max-pages", "1"},
         line_feeds(6),
         1},
        {"runs of three labels on it",
         {"--stock", labels_350, "--sheet", sheet_of_2, "--max-pages", "1"},
         "A\f\nB\f\n\nC",
         0,
         "the run would make 2 pages, more than the 1"},
    };
    for (const auto& c : cases) {
        test::write_file(dir / "run.prn", c.run);
        const fs::path pdf = dir / "out.pdf";
        const auto result = run_filter(c.arguments, dir / "run.prn", pdf.string());
        if (c.pages == 0) {
            EXPECT_EQ(result.status, 25) << c.what;
            EXPECT_NE(result.err.find(c.told), std::string::npos) << c.what << ": " << result.err;
            // The shell has already created the file, so it exists with size 0. A single byte in
            // it would mean that drawing began before the count was done.
            EXPECT_EQ(fs::file_size(pdf), 0u) << c.what;
        } else {
            // Stops here on failure, because reading the pages below needs a finished PDF.
            ASSERT_EQ(result.status, 0) << c.what << ": " << result.err;
            EXPECT_EQ(test::read_pdf(pdf).size(), static_cast<std::size_t>(c.pages)) << c.what;
        }
    }
}

// --- the PC's PDF destination, with stand-in filters ---

std::optional<FailureCode> run_failure(Printer& printer) {
    // Sends the run and ends it, giving the failure code or nothing when it went through.
    // `begin_run` must have been called before. Any exception other than a `Failure` passes on and
    // fails the test.
    try {
        printer.write(run_bytes, 7);
        printer.end_run(8);
    } catch (const Failure& failure) {
        // 7 is the location given with the write and 8 the one given with the end of the run. A
        // failure of the drawing must carry 8, so it is reported when the run ends and not while
        // it is being written.
        EXPECT_EQ(failure.location(), 8);
        return failure.code();
    }
    return std::nullopt;
}

// A filter that reads the run and then does `then`.
fs::path stand_in_filter(const TempFolder& dir, const std::string& name, const std::string& then) {
    const fs::path script = dir / name;
    // Reading the input to its end first keeps the script from exiting while the run is still
    // being sent, so the failure under test is the one from `then` and not a broken pipe.
    test::write_file(script, "#!/bin/sh\ncat > /dev/null\n" + then + "\n");
    ::chmod(script.c_str(), 0755);
    return script;
}

// Takes the failure through the whole path: filter status, destination, printer, and the `Failure`
// a label program would catch.
TEST(PdfDestination, ItsFilterTellsTheFailureOfTheRunAndLeavesNoFile) {
    const TempFolder dir;
    // An empty `failure` means the run is drawn. `kill -9 $$` has the script kill itself, so there
    // is no exit status to read. `exec sleep` replaces the shell, so stopping the one child also
    // stops the sleep.
    const struct {
        const char* what;
        fs::path filter;
        std::optional<FailureCode> failure;
    } cases[] = {
        {"the real filter", installed_pdf_filter(), std::nullopt},
        {"out of paper", stand_in_filter(dir, "full", "exit 27"), FailureCode::out_of_paper},
        {"device fault", stand_in_filter(dir, "fault", "exit 25"), FailureCode::device_fault},
        {"a timeout of its own", stand_in_filter(dir, "late", "exit 24"),
         FailureCode::device_timeout},
        {"any other status", stand_in_filter(dir, "other", "exit 3"), FailureCode::device_fault},
        {"killed", stand_in_filter(dir, "killed", "kill -9 $$"), FailureCode::device_fault},
        {"not finishing in time", stand_in_filter(dir, "hangs", "exec sleep 30"),
         FailureCode::device_timeout},
        {"not installed", fs::path{}, FailureCode::device_fault},
        {"not a program", dir / "missing", FailureCode::device_fault},
    };
    for (const auto& c : cases) {
        const fs::path folder = dir / "pdf";
        // Starts each case without the folder, so the files counted below come from this run
        // alone.
        fs::remove_all(folder);
        // The filter gets half a second. That is far less than the 30 s of the sleeping script,
        // which must end as a timeout, but the real filter has to finish within it too.
        JobPrinter printer(std::make_unique<PdfDestination>(
            folder, PdfOptions{}, std::make_unique<PdfFilterDrawing>(c.filter, 500ms)));
        printer.begin_run(test::program_stock("350", "1", "", ""));
        EXPECT_EQ(run_failure(printer), c.failure) << c.what;
        std::vector<fs::path> left;
        // Iterating over a missing folder throws, so the destination must have made the folder
        // even when the run failed.
        for (const auto& entry : fs::directory_iterator(folder)) {
            left.push_back(entry.path().filename());
        }
        // Counts whatever is in the folder, so a half-written or temporary file left after a
        // failure is caught as well as a finished PDF.
        EXPECT_EQ(left.size(), c.failure ? 0u : 1u) << c.what;
        // The filter must have been waited for in each case, including the one stopped for taking
        // too long, or a long-lived program would gather dead children.
        EXPECT_TRUE(test::no_child_left()) << c.what;
    }
}

// The PDF printer's max-pages reaches the filter: a run of more pages fails
// as a device fault and leaves no file.
// The labels of 220 on letter-80's 1 3/4 inch labels: the run fails as the
// printer's fault, its reason the failure detail the programs show on row
// 25, nothing written, also where runs are gathered into a sheet written
// later; those of 350, 93 % of them, are drawn.
TEST(PdfDestination, ASheetTooSmallForTheLabelsIsADeviceFaultWithItsReason) {
    for (const SheetFlush flush : {SheetFlush::each_run, SheetFlush::at_exit}) {
        const TempFolder dir;
        PdfOptions options;
        options.sheet = "letter-80";
        options.flush = flush;
        {
            JobPrinter printer(std::make_unique<PdfDestination>(
                dir / "pdf", options,
                std::make_unique<PdfFilterDrawing>(installed_pdf_filter(), 5s)));
            printer.begin_run(test::program_stock("220", "", "", ""));
            // Expected in both modes: the size is checked when the run ends, even if its sheet
            // would be written later, so the failure belongs to the run that caused it.
            EXPECT_EQ(run_failure(printer), FailureCode::device_fault);
            // Here the stock still has its program, so the advice names 220 where the filter on
            // its own says PROGRAM.
            EXPECT_EQ(printer.last_failure_detail(),
                      "the sheet letter-80 is too small for the label: its labels are 44.45 x "
                      "12.7 mm, the label 63.5 x 11.11 mm (kadrix-labels --list-sheets --fits 220 "
                      "names those that hold it)");
            // Either no folder yet or an empty one will do; the test does not settle which.
            EXPECT_FALSE(fs::exists(dir / "pdf") && !fs::is_empty(dir / "pdf"));
            // The same printer takes the next run: a refused run must leave neither its labels nor
            // its failure behind.
            printer.begin_run(test::program_stock("350", "1", "", ""));
            EXPECT_EQ(run_failure(printer), std::nullopt);
        }  // a gathered sheet is written when the printer goes
        // One file in both modes, from the accepted run. The count has to come after the block
        // above, since with `at_exit` there may be no file before the printer is destroyed.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "pdf"), fs::directory_iterator{}), 1);
    }
}

TEST(PdfDestination, ItsFilterTakesThePageLimitOfTheSettings) {
    const TempFolder dir;
    // The run makes two pages, one for each label, so a limit of 1 refuses it and a limit of 2 is
    // just enough.
    for (const int max_pages : {1, 2}) {
        const fs::path folder = dir / std::to_string(max_pages);
        PdfOptions options;
        options.max_pages = max_pages;
        JobPrinter printer(std::make_unique<PdfDestination>(
            folder, options, std::make_unique<PdfFilterDrawing>(installed_pdf_filter(), 5s)));
        printer.begin_run(test::program_stock("350", "1", "", ""));  // run_bytes: two labels
        const auto failure = run_failure(printer);
        EXPECT_EQ(failure, max_pages == 1 ? std::optional(FailureCode::device_fault) : std::nullopt)
            << max_pages;
        const auto files = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
        EXPECT_EQ(files, max_pages == 1 ? 0 : 1) << max_pages;
    }
}

TEST(PdfDestination, ThePcFindsTheFilterOfItsInstallation) {
    const fs::path filter = installed_pdf_filter();
    // An empty path is what the "not installed" case above hands to the drawing, and every run
    // would then fail as a device fault.
    ASSERT_FALSE(filter.empty());
    EXPECT_EQ(filter.filename(), pdf_filter_name);
    // Compares the files themselves and not the spelling of their paths, so a symbolic link or a
    // relative part in either path does not matter.
    EXPECT_TRUE(fs::equivalent(filter, KADRIX_PDF));
}

}  // namespace
}  // namespace kadrix::platform
