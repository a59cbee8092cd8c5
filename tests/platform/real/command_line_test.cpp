// The executables' command lines: what each reading gives, the usage texts
// and versions (the label programs' in tests/labels/label_help_test.cpp);
// what KADRIX --help says of the PC settings; and the count of print runs
// the real PC keeps for the line at the end of the system.
#include "platform/real/private/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "labels/formats/formats.h"
#include "menu/kadrix_usage.h"
#include "platform/real/private/counting_printer.h"
#include "platform/real/private/print_run_line.h"
#include "platform/real/private/settings_report.h"
#include "platform/version.h"
#include "platform/virtual/virtual_printer.h"
#include "platform/word_list.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;
using Action = CommandLine::Action;
using Words = std::vector<std::string>;

// KADRIX's row names the label programs, the formats (menu/kadrix_usage.h);
// the others are rows of command_line.cpp.
const std::string kadrix_about_text = menu::kadrix_about(labels::formats::program_names());

ProgramUsage usage_named(std::string_view program) {
    return program == "KADRIX" ? menu::kadrix_usage(kadrix_about_text) : usage_of(program);
}

// The words come by value because data() must give writable characters, as argv does, and the
// pointers stay good only while this copy lives, which is until the return. The program's own name
// is not among them, and no null pointer closes the list, so an empty list stands for a program
// started with nothing after its name.
CommandLine read(std::string_view program, Words words) {
    std::vector<char*> arguments;
    // By reference: a pointer into a loop copy would dangle as soon as the next word is taken.
    for (std::string& word : words) arguments.push_back(word.data());
    return read_command_line(usage_named(program), arguments);
}

// Each row is one reading, with the words as they follow the program name. "--" ends the options,
// so the "--help" after it is a plain argument, which KADRIX refuses because it takes none, while
// kadrix-view takes "-odd" after it as an operand. A lone "-" is an operand too. kadrix-view takes
// at most eight words, a library, a screen and six numbers, so in the row L S 1 to 7 the ninth
// word, "7", is the one named.
TEST(CommandLine, ReadsOptionsInOrderAndRefusesTheRest) {
    const struct {
        const char* program;
        Words words;
        Action action;
        Words operands;
        const char* refusal;
    } cases[] = {
        // a run: what a program switch gives (nothing after the name)
        {"KADRIX", {}, Action::run, {}, ""},
        {"KADRIX", {"--"}, Action::run, {}, ""},
        // the options, the first deciding
        {"KADRIX", {"--help"}, Action::help, {}, ""},
        {"HELP", {"--version"}, Action::version, {}, ""},
        // refused, with one line
        {"KADRIX",
         {"--colour"},
         Action::refuse,
         {},
         "KADRIX: unknown option \"--colour\" (KADRIX --help shows the usage)"},
        {"KADRIX",
         {"--", "--help"},
         Action::refuse,
         {},
         "KADRIX: unexpected argument \"--help\" (KADRIX --help shows the usage)"},
        // operands where the program takes them
        {"kadrix-view", {"KADRIX", "003"}, Action::run, {"KADRIX", "003"}, ""},
        {"kadrix-view", {"--", "-odd"}, Action::run, {"-odd"}, ""},
        {"kadrix-view", {"-"}, Action::run, {"-"}, ""},
        {"kadrix-view",
         {"L", "S", "1", "2", "3", "4", "5", "6", "7"},
         Action::refuse,
         {},
         "kadrix-view: unexpected argument \"7\" (kadrix-view --help shows the usage)"},
    };
    for (const auto& c : cases) {
        // The line as it would be typed, so that a failure names its row.
        std::string seen = c.program;
        for (const auto& w : c.words) seen += " " + w;
        SCOPED_TRACE(seen);
        const CommandLine got = read(c.program, c.words);
        EXPECT_EQ(got.action, c.action);
        // A refused line hands over no operands, even when the words before the bad one were good:
        // the row ending in "7" expects an empty list, not the eight words before it.
        EXPECT_EQ(got.operands, c.operands);
        // The whole line is compared, so a change of wording in the reader has to be made here as
        // well. A reading that is not refused leaves it empty.
        EXPECT_EQ(got.refusal, c.refusal);
    }
}

// The rows check the parts that the usage texts share and one word of each program's own text; the
// full text of KADRIX is held in the next test.
TEST(CommandLine, EveryProgramHasItsUsageAndVersion) {
    const std::string v(version);
    const struct {
        const char* program;
        const char* usage_line;
        const char* says;
        std::string version_line;
    } cases[] = {
        {"KADRIX", "Usage: KADRIX [--help | --version]\n", "NO_COLOR", "KADRIX " + v},
        {"HELP", "Usage: HELP [--help | --version]\n", "help", "HELP (KADRIX) " + v},
        {"kadrix-view", "Usage: kadrix-view LIBRARY [SCREEN [R1 C1 R2 C2 R3 C3]]\n", "artwork",
         "kadrix-view (KADRIX) " + v},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const std::string help = help_text(usage_named(c.program));
        // The usage line has to open the text, while the two searches below accept their words at
        // any place in it.
        EXPECT_TRUE(help.starts_with(c.usage_line)) << help;
        EXPECT_NE(help.find(c.says), std::string::npos) << help;
        EXPECT_NE(help.find("--version  show the version"), std::string::npos) << help;
        // Both sides are truth values, so this fails in either direction: when the sentence is
        // there without the flag, and when the flag is set without the sentence.
        EXPECT_EQ(help.find("start the system with KADRIX") != std::string::npos,
                  usage_named(c.program).started_by_kadrix);
        EXPECT_EQ(version_text(usage_named(c.program)), c.version_line);
    }
    // The version lines above are built from the same constant, so an empty version would match
    // them all; this is the check that catches it.
    EXPECT_FALSE(v.empty());
}

// Its label programs are the formats' (350, 220 and 100 today).
TEST(CommandLine, KadrixTellsWhatItIsAndWhatItStarts) {
    // The names are joined from the same list that the usage is built from, so a format added to
    // that list needs no change in the expected text.
    const std::string programs = platform::listed(labels::formats::program_names(), " and ");
    // Compared to the last character, with line breaks and blank lines, so rewrapping the text
    // counts as a change. The labels of the options and variables are padded to keep their
    // descriptions in one column.
    EXPECT_EQ(help_text(usage_named("KADRIX")),
              "Usage: KADRIX [--help | --version]\n"
              "\n"
              "KADRIX prints identification labels for a photographic collection (35mm\n"
              "slides, 2 1/4 slides, prints and flat art) and keeps one small text file\n"
              "per record. Start it in a terminal of at least 80 x 25; from its main menu\n"
              "it starts the label programs " +
                  programs +
                  ", and HELP from its opening\n"
                  "notice. The folder it is started in is drive C: unless the PC settings\n"
                  "say otherwise.\n"
                  "\n"
                  "Options:\n"
                  "  --help     show this help, then end\n"
                  "  --version  show the version, then end\n"
                  "\n"
                  "Environment:\n"
                  "  NO_COLOR   set and not empty: the screens are drawn without colour\n"
                  "  TERM       the terminal type; it must be able to place the cursor\n");
    // The help text compared above holds nothing about the PC settings; this flag is what marks
    // the program as one that shows them.
    EXPECT_TRUE(usage_named("KADRIX").shows_pc_settings);
}

// --- what KADRIX --help says of the PC settings -----------------------------

const SettingsPlaces user_file{"/home/ann/.config/kadrix/pc.conf",
                               "/home/ann",
                               "/home/ann/.local/share/kadrix/printer.prn",
                               "/home/ann/.local/state/kadrix/printer.log",
                               {"/home/ann/.config/kadrix/pc.conf", "/etc/xdg/kadrix/pc.conf"}};

// Starts from the defaults for user_file, so a row states just what differs from them. The change
// works on a local copy, and no row can affect another.
PcSettings settings_with(const std::function<void(PcSettings&)>& change) {
    PcSettings settings = default_pc_settings(user_file);
    change(settings);
    return settings;
}

TEST(SettingsReport, NamesTheFileTheDrivesAndThePrinter) {
    // Clearing the path stands for no settings file having been found. The list of places searched
    // stays filled, and the report for this case prints it under "looked for".
    SettingsPlaces none = user_file;
    none.settings_file.clear();
    const struct {
        const char* what;
        // A reference, so what a row names has to outlive the table: user_file is a constant of
        // the file and none is declared before the table.
        const SettingsPlaces& places;
        // Holds either settings or the error that stopped the reading; the last row gives an
        // error, and its report then has no lines on drives or printer.
        SettingsResult loaded;
        const char* report;
    } cases[] = {
        {"no file: the defaults", none, default_pc_settings(none),
         "PC settings: no settings file, so the defaults hold; looked for\n"
         "  /home/ann/.config/kadrix/pc.conf\n"
         "  /etc/xdg/kadrix/pc.conf\n"
         "Drives:\n"
         "  C:  /srv/start  (the folder KADRIX is started in)\n"
         "Labels print to: the file /home/ann/.local/share/kadrix/printer.prn, each print run "
         "appended\n"},
        {"drives mapped, a spooler", user_file, settings_with([](PcSettings& s) {
             // Slots count from A as 0, so B is slot 1 and C is slot 2.
             s.drives['B' - 'A'] = "/srv/archive";
             // With C: set, the start folder is not used, and the report drops its remark about
             // the folder KADRIX is started in.
             s.drives['C' - 'A'] = "/home/ann/collection";
             // The printer is replaced as a whole, so the default file path does not linger beside
             // the command. In the report the word with a blank, Label Printer, is quoted and the
             // others stay bare; the timeout is not mentioned.
             s.printer = {PrinterKind::command,
                          {},
                          {"lp", "-d", "Label Printer", "-o", "raw"},
                          std::chrono::seconds{10}};
         }),
         "PC settings: /home/ann/.config/kadrix/pc.conf\n"
         "Drives:\n"
         "  B:  /srv/archive\n"
         "  C:  /home/ann/collection\n"
         "Labels print to: the command lp -d \"Label Printer\" -o raw, one job per print run\n"},
        {"a device", user_file, settings_with([](PcSettings& s) {
             s.printer = {PrinterKind::device, "/dev/usb/lp0", {}, std::chrono::seconds{10}};
         }),
         "PC settings: /home/ann/.config/kadrix/pc.conf\n"
         "Drives:\n"
         "  C:  /srv/start  (the folder KADRIX is started in)\n"
         "Labels print to: the device /dev/usb/lp0\n"},
        {"PDF files", user_file, settings_with([](PcSettings& s) {
             // No sheet is named here, which is what makes the report speak of one PDF file per
             // print run.
             s.printer = {PrinterKind::pdf, "/home/ann/labels", {}, std::chrono::seconds{10}};
         }),
         "PC settings: /home/ann/.config/kadrix/pc.conf\n"
         "Drives:\n"
         "  C:  /srv/start  (the folder KADRIX is started in)\n"
         "Labels print to: one PDF file per print run in the folder /home/ann/labels\n"},
        {"a sheet of PDF labels", user_file, settings_with([](PcSettings& s) {
             // The same printer as in the row before; naming a sheet changes the wording to one
             // file per sheet, and the start position 11 is reported as the place where the system
             // begins.
             s.printer = {PrinterKind::pdf, "/home/ann/labels", {}, std::chrono::seconds{10}};
             s.printer.pdf.sheet = "letter-80";
             s.printer.pdf.start = 11;
         }),
         "PC settings: /home/ann/.config/kadrix/pc.conf\n"
         "Drives:\n"
         "  C:  /srv/start  (the folder KADRIX is started in)\n"
         "Labels print to: the sheet letter-80, one PDF file per sheet in the folder "
         "/home/ann/labels (a part-filled one when a program ends), from position 11 when the "
         "system starts\n"},
        {"a bad line", user_file, SettingsError{7, "unknown section \"[drive]\""},
         "PC settings: /home/ann/.config/kadrix/pc.conf\n"
         "  /home/ann/.config/kadrix/pc.conf, line 7: unknown section \"[drive]\"\n"
         "  KADRIX does not start until this is put right.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The last argument is the folder that C: stands for when the settings do not set that
        // drive; the rows that leave C: alone show it.
        EXPECT_EQ(pc_settings_report(c.places, c.loaded, "/srv/start"), c.report);
    }
}

// With start = next, the position the next label goes on, and the file that
// keeps it; nothing kept yet is position 1.
TEST(SettingsReport, NamesTheNextPositionOfTheSheetAndWhereItIsKept) {
    // user_file itself names no file for the positions, and the row "no state folder" relies on
    // that, so the path is added to a copy.
    SettingsPlaces places = user_file;
    places.sheet_positions = "/home/ann/.local/state/kadrix/sheet-positions";
    // The start position is not assigned here, unlike the row with position 11 in the test above,
    // and the report then goes by the kept position.
    const PcSettings settings = settings_with([](PcSettings& s) {
        s.printer = {PrinterKind::pdf, "/home/ann/labels", {}, std::chrono::seconds{10}};
        s.printer.pdf.sheet = "letter-80";
        // Changes the wording from one PDF file per sheet to one per print run, although a sheet
        // is named.
        s.printer.pdf.flush = SheetFlush::each_run;
    });
    // The part of the printer line that the three rows share; they differ in how it ends.
    const std::string before =
        "Labels print to: the sheet letter-80, one PDF file per print run in the folder "
        "/home/ann/labels, ";
    const struct {
        const char* what;
        SettingsPlaces places;
        // Positions by sheet name. Only the entry for the sheet in the settings counts: with a4-65
        // at 3 and letter-80 at 41 the report says 41, and with a4-65 alone it says 1, not 3.
        SheetPositions kept;
        std::string says;
    } cases[] = {
        {"kept",
         places,
         {{"a4-65", 3}, {"letter-80", 41}},
         before + "the next label on position 41 (kept in "
                  "/home/ann/.local/state/kadrix/sheet-positions)\n"},
        {"none kept for this sheet",
         places,
         {{"a4-65", 3}},
         before + "the next label on position 1 (kept in "
                  "/home/ann/.local/state/kadrix/sheet-positions)\n"},
        {"no state folder",
         user_file,
         {},
         before + "from position 1 (no state folder is known to keep it)\n"},
    };
    for (const auto& c : cases) {
        const std::string report = pc_settings_report(c.places, settings, "/srv/start", c.kept);
        // Only the end is compared, since the lines on the file and the drives are held by the
        // test above.
        EXPECT_TRUE(report.ends_with(c.says)) << c.what << "\n" << report;
    }
}

// --- the line printed when the system ends -----------------------------------

TEST(PrintRunLine, NamesTheFileOrTheFolderTheSheetAndItsNextPosition) {
    PcSettings file = default_pc_settings(user_file);
    PcSettings pdf = settings_with([](PcSettings& s) {
        s.printer = {PrinterKind::pdf, "/home/ann/labels", {}, std::chrono::seconds{10}};
    });
    // Copied from pdf before the sheet is named, so the two rows differ in nothing but the sheet.
    PcSettings sheet = pdf;
    sheet.printer.pdf.sheet = "letter-80";
    // All rows are given both positions. The file and the PDF printer without a sheet ignore them,
    // and the sheet letter-80 picks its own, 7.
    const SheetPositions positions{{"a4-65", 3}, {"letter-80", 7}};
    const struct {
        std::uint32_t runs;
        const PcSettings& settings;
        const char* line;
    } cases[] = {
        {1, file, "1 print run appended to /home/ann/.local/share/kadrix/printer.prn"},
        {3, pdf, "3 print runs drawn as PDF files in /home/ann/labels"},
        {2, sheet,
         "2 print runs drawn as PDF files in /home/ann/labels; the next label on the sheet "
         "letter-80 goes on position 7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(print_run_line(c.runs, c.settings, positions), c.line);
    }
    // With nothing known the ending is left off altogether, whereas the settings report names
    // position 1 in that case.
    EXPECT_EQ(print_run_line(2, sheet, {}), "2 print runs drawn as PDF files in /home/ann/labels")
        << "no position known: only alignment patterns printed";
}

// --- the count of print runs ------------------------------------------------

TEST(CountingPrinter, CountsTheRunsThatEndedWell) {
    // Counting starts at 5. Runs 1, 2 and 4 end well and run 3 fails, which makes 8, while the
    // printer behind lists all four.
    VirtualPrinter behind;
    behind.inject({FailureCode::device_fault, 3, 1});  // the third run fails at its first byte
    CountingPrinter printer(behind, 5);                // five handed over
    printer.end_run(1);                                // no run open: nothing
    EXPECT_EQ(printer.runs(), 5u);
    for (int run = 1; run <= 4; ++run) {
        try {
            // The write opens the run by itself. When it throws, the end_run after it is skipped,
            // so the failed run is not counted, and the next turn begins a run of its own.
            printer.write("LABEL\r\n", 1);
            printer.end_run(1);
        } catch (const Failure&) {
            // Reached only by a failure, so this alone would not notice a fault that never came;
            // the count of 8 below does, since it would then be 9.
            EXPECT_EQ(run, 3);
        }
    }
    EXPECT_EQ(printer.runs(), 8u) << "three of four runs ended well";
    EXPECT_EQ(behind.runs().size(), 4u) << "every call passed on";
}

TEST(CountingPrinter, TheCountStopsAtItsLargest) {
    VirtualPrinter behind;
    // The largest value of 32 bits: one more would wrap round to 0, and the system would seem to
    // have printed nothing.
    CountingPrinter printer(behind, 0xffffffffu);
    printer.write("x", 1);
    printer.end_run(1);
    EXPECT_EQ(printer.runs(), 0xffffffffu);
}

}  // namespace
}  // namespace kadrix::platform
