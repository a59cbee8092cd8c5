// The command-line renderer, run as a user runs it: a folder of saved
// records becomes one PDF of their labels, or one PDF each; the PC
// settings' corrections and the options over them; and bad arguments,
// unreadable files and a missing font explained.
#include <gtest/gtest.h>

#include "tests/support/pc_test_support.h"
#include "tests/support/pdf_reading.h"
#include "tests/support/run_program.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "labels/formats/formats.h"
#include "platform/version.h"
#include "platform/word_list.h"

namespace kadrix::test {
namespace {

namespace fs = std::filesystem;

// PDF lengths are in points, 72 to the inch. Sizes below are written in inches and multiplied by
// this, so a label 1.875 inches wide must give a page 135 points wide.
constexpr double pt = 72;

// A folder of saved records as the label programs leave it, with a home and
// a configuration folder of its own so that no settings of the user count.
class RecordFolder {
public:
    // The tests count on this set: four records that can be drawn and two files that a run over
    // the folder must pass over without an error. In a .350 record the 13th value sets how many
    // labels there are: 2 in the first record gives labels A and B, 4 in the second gives A to D.
    RecordFolder() {
        fs::create_directories(records());
        write_file(records() / "00000001.350", "00000001,RIVER,DAWN,,,,,,,,,,2,1,SET \xAB\r\n");
        write_file(records() / "00000002.350",
                   "00000002,HILLS,NOON,F4,F5,F6,F7,F8,F9,F10,F11,F12,4,2,\r\n");
        // Exactly ten values, the fewest a .220 file may hold; the test of unreadable files uses a
        // shorter one.
        write_file(records() / "00000003.220", "00000003,MOUNTAIN LAKE,SUMMER,,,,,,2,SET 4\r\n");
        // The three high bytes are box-drawing characters in code page 437. The first test expects
        // them back from the PDF as ╔═╗, which shows that the bytes are converted and not copied.
        write_file(records() / "00000004.100",
                   "00000004,PRINT \xC9\xCD\xBB,ARTIST,1999,,,,,,,,,LL,3,33,\r\n");
        write_file(records() / "INTAL.350", "");  // the load screen's probe file
        // A run with --from ignores this file and still ends with status 0, but naming it as an
        // argument is an error. Both cases are tested below.
        write_file(records() / "NOTES.TXT", "not a record\r\n");
    }

    fs::path records() const { return m_dir / "records"; }
    fs::path operator/(const std::string& name) const { return m_dir / name; }

    // Replaces the whole file, so a second call drops the earlier settings. The folder is the one
    // run() hands over as XDG_CONFIG_HOME, and the next run picks the text up.
    void settings(const std::string& text) const {
        fs::create_directories(m_dir / "config" / "kadrix");
        write_file(m_dir / "config" / "kadrix" / "pc.conf", text);
    }

    // Each call is a new process, but the configuration and state folders stay the same for the
    // life of the object. What one run keeps, such as the sheet positions, is therefore found by
    // the next.
    ProgramResult run(std::vector<std::string> arguments,
                      std::vector<std::string> environment = {}) const {
        // The program's own path has to come first in the argument list, so callers pass just the
        // options and files.
        arguments.insert(arguments.begin(), KADRIX_LABELS);
        environment.push_back("HOME=" + m_dir.path().string());
        environment.push_back("XDG_CONFIG_HOME=" + (m_dir / "config").string());
        environment.push_back("XDG_STATE_HOME=" + (m_dir / "state").string());
        return run_program(arguments, environment);
    }

    // Where the PDF printer keeps the next free position of each sheet.
    fs::path sheet_positions() const { return m_dir / "state" / "kadrix" / "sheet-positions"; }

private:
    TempFolder m_dir;
};

// Two copies repeat a record's whole set of labels, A B A B and not A A B B, and the records
// follow in the order of their file names.
TEST(KadrixLabels, AFolderOfRecordsBecomesOnePagePerLabelAtTheLabelsSize) {
    const RecordFolder folder;
    const std::string out = (folder / "set.pdf").string();
    const auto result =
        folder.run({"--from", folder.records().string(), "--copies", "2", "-o", out});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "4 records drawn into " + out + "\n");
    const auto pages = read_pdf(out);
    // The page counts already include both copies: 4 + 8 + 4 + 2 makes 18 pages in all.
    const struct {
        int pages;
        double width_in;
        double height_in;
        std::vector<std::string> first_words;  // of each copy's labels
    } expected[] = {
        {4, 1.875, 7.0 / 16, {"00000001", "DAWN"}},        // 350 labels A and B
        {8, 1.875, 0.5, {"00000002", "F4", "F7", "F10"}},  // 350 labels A to D
        {4, 2.5, 7.0 / 16, {"00000003", "SUMMER"}},        // 220 labels A and B
        {2, 3.5, 15.0 / 16, {"00000004"}},                 // 100 3 1/2 by 15/16
    };
    // Runs on through all the records and is not reset for each, because the PDF is one sequence
    // of pages.
    std::size_t page = 0;
    for (const auto& record : expected) {
        for (int n = 0; n < record.pages; ++n, ++page) {
            // Stops the test before the index would run past a PDF that has too few pages.
            ASSERT_LT(page, pages.size());
            EXPECT_NEAR(pages[page].width_pt, record.width_in * pt, 0.01) << page;
            EXPECT_NEAR(pages[page].height_pt, record.height_in * pt, 0.01) << page;
            ASSERT_FALSE(pages[page].words.empty()) << page;
            // The remainder starts the list of first words again for the second copy. For the
            // second record, n = 5 gives 5 % 4 = 1, so the page must begin with F4, label B.
            EXPECT_EQ(pages[page].words[0].text,
                      record.first_words[static_cast<std::size_t>(n) % record.first_words.size()])
                << page;
        }
    }
    // The loop above catches missing pages; this catches surplus ones, as page has reached 18 by
    // now.
    EXPECT_EQ(pages.size(), page);
    EXPECT_EQ(text_lines(pages.back(), 7.2, 7.2, 12),
              (std::vector<std::string>{"00000004 -", "PRINT ╔═╗", "ARTIST", "1999"}));
}

// The pattern also matches the empty INTAL.350, which must give neither a PDF nor an error. The
// run creates the output folder itself, since nothing here makes it beforehand.
TEST(KadrixLabels, APatternPicksTheRecordsAndEachRecordCanBeAFileOfItsOwn) {
    const RecordFolder folder;
    const auto result = folder.run(
        {"-q", "-f", folder.records().string(), "-m", "*.350", "-e", (folder / "each").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder / "each")) {
        const std::string name = entry.path().filename().string();
        // Keeps the last 16 characters, the format and the accession number. Whatever the program
        // puts before them is not checked here.
        names.push_back(name.substr(name.size() - std::string("350-00000001.pdf").size()));
        // a page a label: labels A and B, or A to D
        EXPECT_EQ(read_pdf(entry.path()).size(), name.ends_with("00000001.pdf") ? 2u : 4u) << name;
    }
    // A directory iterator gives its entries in no particular order, so they are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"350-00000001.pdf", "350-00000002.pdf"}));
}

// Status 1 means that something was drawn and something was not. Status 2, in the tests further
// down, means that nothing was drawn.
TEST(KadrixLabels, UnreadableFilesAreToldAndTheOthersDrawn) {
    const RecordFolder folder;
    write_file(folder.records() / "SHORT.220", "00000009,ONLY,THREE\r\n");
    // The length is given because the text holds a zero byte, at which a plain literal would end
    // after "0000". The ten bytes are four digits, two control bytes, a comma, x, and the line
    // end.
    write_file(folder.records() / "BINARY.100", std::string("0000\x00\x01,x\r\n", 10));
    const std::string out = (folder / "out.pdf").string();
    const auto result = folder.run(
        {"-o", out, (folder.records() / "SHORT.220").string(),
         (folder.records() / "00000003.220").string(), (folder.records() / "BINARY.100").string(),
         (folder.records() / "MISSING.350").string(), (folder.records() / "NOTES.TXT").string()});
    // One good record among five names is enough for status 1 and a PDF; the bad ones before and
    // after it do not stop the run.
    EXPECT_EQ(result.status, 1);
    for (const char* told : {"SHORT.220 holds fewer than the 10 values of a .220 data file",
                             "BINARY.100 is no label data file (it holds control bytes)",
                             "MISSING.350 does not exist", "NOTES.TXT is no label data file"}) {
        EXPECT_NE(result.err.find(told), std::string::npos) << told << "\n" << result.err;
    }
    EXPECT_EQ(read_pdf(out).size(), 2u);  // labels A and B of the one record read
}

// The first line's top, in millimetres from the page's top.
double first_line_mm(const std::string& pdf) {
    // y_min is in points from the top: dividing by 72 gives inches and multiplying by 25.4
    // millimetres, so 7.2 points is 2.54 mm. A PDF with no page or no word gives -99, far from any
    // real position.
    const auto pages = read_pdf(pdf);
    return pages.empty() || pages[0].words.empty() ? -99 : pages[0].words[0].y_min / pt * 25.4;
}

// The first run has to come before any settings are written, as its PDF is the uncorrected
// position the later ones are measured against.
TEST(KadrixLabels, TheCorrectionsOfThePcSettingsHoldUnlessTheOptionsSayOtherwise) {
    const RecordFolder folder;
    const std::string record = (folder.records() / "00000001.350").string();
    const std::string plain = (folder / "plain.pdf").string();
    ASSERT_EQ(folder.run({"-o", plain, record}).status, 0);

    // The second number of the offset moves the print down the page, so the first line must lie 3
    // mm lower than in the plain PDF.
    folder.settings("[printer]\noffset = 0 3\n");
    const std::string moved = (folder / "moved.pdf").string();
    ASSERT_EQ(folder.run({"-o", moved, record}).status, 0);
    EXPECT_NEAR(first_line_mm(moved) - first_line_mm(plain), 3, 0.05);

    const std::string back = (folder / "back.pdf").string();
    // The settings file still says 3 mm here. Getting the plain position back shows that the
    // option replaces the setting; if the two were added, the line would stay 3 mm down.
    ASSERT_EQ(folder.run({"-o", back, "--offset=0,0", record}).status, 0);
    EXPECT_NEAR(first_line_mm(back), first_line_mm(plain), 0.05);

    // The bad value stands on the second line of the file, below the section name, and the message
    // must give that line number. A setting that cannot be read ends the run with status 2 and is
    // not passed over.
    folder.settings("[printer]\noffset = nowhere\n");
    const auto broken = folder.run({"-o", back, record});
    EXPECT_EQ(broken.status, 2);
    EXPECT_NE(broken.err.find("pc.conf, line 2: the offset is millimetres"), std::string::npos)
        << broken.err;
}

// Each case is wrong in one way and otherwise complete, so the message can come from nothing else.
// The texts are looked for anywhere in the error output, which leaves the wording around them
// free.
TEST(KadrixLabels, BadRequestsAreExplainedAndWriteNothing) {
    const RecordFolder folder;
    const std::string out = (folder / "never.pdf").string();
    const std::string record = (folder.records() / "00000001.350").string();
    const std::string records = folder.records().string();
    const struct {
        std::vector<std::string> arguments;
        const char* told;
    } cases[] = {
        {{"-o", out}, "no data files: name them, or a folder with --from"},
        {{"-o", out, "--copies", "0", record}, "the copies are 1 to 9, not \"0\""},
        {{"-o", out, "--copies"}, "--copies needs a value"},
        {{"-o", out, "--bogus", record}, "unknown option --bogus"},
        {{"-o", out, "--quiet=yes", record}, "--quiet=yes takes no value"},
        {{"-o", out, "--scale", "300", record}, "--scale: the scale is a percentage"},
        {{"-o", out, "--outline", "maybe", record}, "--outline: the outline is on or off"},
        {{"-o", out, "--from", (folder / "nowhere").string()}, "nowhere: No such file"},
        {{"-o", out, "--from", records, "--match", "*.XYZ"}, "no data file in"},
        {{"-o", out, "--from", records, "--match", "A/B"}, "\"A/B\" is no DOS file pattern"},
        {{"-o", out, (folder.records() / "NOTES.TXT").string()}, "no record to draw"},
        {{"-o", (folder / "no folder" / "x.pdf").string(), record},
         "x.pdf: lies in a folder that does not exist"},
    };
    for (const auto& c : cases) {
        const auto result = folder.run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.told;
        EXPECT_NE(result.err.find(c.told), std::string::npos) << c.told << "\n" << result.err;
    }
    // All the cases but the last name this same output file, so one look at the end covers them
    // together.
    EXPECT_FALSE(fs::exists(out));
}

// The same folder is used for two runs: first with an output that is a link, which is refused as a
// whole, then with a good output, where just the odd entries among the records are skipped.
TEST(KadrixLabels, NoLinkIsFollowedOutOfTheDataFolderOrIntoTheOutput) {
    const RecordFolder folder;
    // A complete record that would draw without trouble. If the link to it were followed, the word
    // OUTSIDE would turn up in the PDF.
    write_file(folder / "outside.350", "00000009,OUTSIDE,THE FOLDER,,,,,,,,,,2,1,\r\n");
    fs::create_symlink(folder / "outside.350", folder.records() / "00000009.350");
    // Opening a FIFO for reading waits until something writes to it, so a program that opened it
    // like a plain file would hang here. Its name ends in .350, so the ending alone does not rule
    // it out.
    ASSERT_EQ(::mkfifo((folder.records() / "00000010.350").c_str(), 0600), 0);
    fs::create_directory(folder.records() / "00000011.350");
    write_file(folder / "victim", "KEEP");
    fs::create_symlink(folder / "victim", folder / "link.pdf");

    const auto refused =
        folder.run({"--from", folder.records().string(), "-o", (folder / "link.pdf").string()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("link.pdf: is a symbolic link"), std::string::npos) << refused.err;
    // The refusal must come before the output is opened for writing, or the file behind the link
    // would already be emptied.
    EXPECT_EQ(read_file(folder / "victim"), "KEEP");

    const std::string out = (folder / "set.pdf").string();
    const auto result = folder.run({"--from", folder.records().string(), "-o", out});
    // Skipped entries count as files not drawn, hence status 1 although all four ordinary records
    // are in the PDF.
    EXPECT_EQ(result.status, 1);
    for (const char* told : {"00000009.350: skipped: it is a symbolic link",
                             "00000010.350: skipped: it is no regular file",
                             "00000011.350: skipped: it is a directory"}) {
        EXPECT_NE(result.err.find(told), std::string::npos) << told << "\n" << result.err;
    }
    EXPECT_EQ(result.out, "4 records drawn into " + out + "\n");
    // The words of all pages are joined into one text, so the search below does not depend on the
    // page a label falls on.
    std::string text;
    for (const auto& page : read_pdf(out)) {
        for (const auto& word : page.words) {
            text += word.text + " ";
        }
    }
    EXPECT_EQ(text.find("OUTSIDE"), std::string::npos);
    // Both runs had their output in this folder. No file whose name starts with .kadrix- may be
    // left in it, neither after the refusal nor after the success.
    for (const auto& entry : fs::directory_iterator(folder / "")) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".kadrix-")) << entry.path();
    }
}

// The file name holds an escape sequence that would set a terminal's title and another that would
// clear the screen. No such file exists, so the name comes back in the error message, where each
// control must appear as its U+ number.
TEST(KadrixLabels, NamesFromOutsideAreQuotedWithTheirControlsShown) {
    const RecordFolder folder;
    const auto result = folder.run({"-o", (folder / "x.pdf").string(),
                                    (folder.records() / "\x1b]0;owned\x07\x1b[2J.350").string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("U+001B]0;ownedU+0007U+001B[2J.350 does not exist"),
              std::string::npos)
        << result.err;
    // The named form alone would not prove enough: the raw escape byte must be absent from the
    // whole error output too.
    EXPECT_EQ(result.err.find('\x1b'), std::string::npos);
}

TEST(KadrixLabels, AMissingFontIsNamedWithItsPackage) {
    const RecordFolder folder;
    // A configuration that lists no font folders. Fontconfig then finds no font at all, even on a
    // machine that has the right one installed.
    write_file(folder / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    const auto result = folder.run(
        {"-o", (folder / "x.pdf").string(), (folder.records() / "00000001.350").string()},
        {"FONTCONFIG_FILE=" + (folder / "fonts.conf").string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("DejaVu Sans Mono is not installed (Debian package "
                              "fonts-dejavu-core)"),
              std::string::npos)
        << result.err;
}

// Both command-line programs must answer alike, so each check builds its expected text from the
// program's own file name.
TEST(KadrixLabels, HelpVersionAndAnUnknownOption) {
    const RecordFolder folder;
    for (const char* program : {KADRIX_LABELS, KADRIX_PDF}) {
        const std::string name = fs::path(program).filename().string();
        const auto help = run_program({program, "--help"});
        EXPECT_EQ(help.status, 0) << name;
        EXPECT_TRUE(help.out.starts_with("Usage: " + name)) << help.out;
        // One side is made a std::string so that the characters are compared; two char pointers
        // would compare as addresses.
        if (program == std::string(KADRIX_LABELS)) {
            // The formats, from the format tables.
            namespace formats = labels::formats;
            const std::string words = words_of(help.out);
            for (const std::string& listed :
                 {"--list-sheets [--fits " + platform::listed(formats::program_names(), "|", "|") +
                      "]",
                  "Draws saved label data files (" +
                      platform::listed(formats::data_file_names("NAME"), ", ") + ") as PDF labels",
                  "--fits PROGRAM with --list-sheets, only the sheets whose labels hold every "
                  "label of " +
                      platform::listed(formats::program_names(), " or ") + " at full size"}) {
                EXPECT_NE(words.find(listed), std::string::npos) << listed;
            }
        }
        const auto version = run_program({program, "--version"});
        EXPECT_EQ(version.status, 0) << name;
        EXPECT_EQ(version.out, name + " " + std::string(kadrix::version) + "\n");
        const auto unknown = run_program({program, "--bogus"});
        EXPECT_EQ(unknown.status, 2) << name;
        EXPECT_EQ(unknown.out, "");
        // Exactly one line end: an unknown option is answered with a single line and not with the
        // whole help text.
        EXPECT_EQ(std::count(unknown.err.begin(), unknown.err.end(), '\n'), 1) << unknown.err;
        EXPECT_TRUE(unknown.err.starts_with(name + ": unknown option --bogus")) << unknown.err;
    }
}

// 200 records of 350, labels A and B each, as in a collection's folder.
void write_records(const fs::path& folder, int count) {
    // Writes the records 1 to count. Each asks for two labels in its 13th value, so the sheets
    // have to hold twice as many labels as there are records.
    fs::create_directories(folder);
    for (int n = 1; n <= count; ++n) {
        char accession[16];
        // The leading zeros make the order of the file names the same as the order of the numbers,
        // which the sheet test relies on when it names the first and last record of a page.
        std::snprintf(accession, sizeof accession, "%08d", n);
        write_file(folder / (std::string(accession) + ".350"),
                   std::string(accession) + ",LAKE " + std::to_string(n) +
                       ",SUMMER,ROLL 4,F5,F6,,,,,,,2,2,SET\r\n");
    }
}

// The accession numbers on a page, in the order of their positions.
std::vector<std::string> accessions_on(const PdfPage& page) {
    std::vector<PdfWord> words;
    // A word counts as an accession number if it is exactly eight digits, so the number in "LAKE
    // 12" is passed over. Label B does not carry the accession, which leaves one entry for each
    // record.
    for (const auto& word : page.words) {
        if (word.text.size() == 8 &&
            word.text.find_first_not_of("0123456789") == std::string::npos) {
            words.push_back(word);
        }
    }
    // Reading order: down the page, then from left to right. The height is rounded to whole points
    // so that words in one row compare equal although they differ by a fraction: 37.9 and 38.1
    // both count as 38, and x then decides.
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        return std::pair{std::lround(a.y_min), a.x_min} < std::pair{std::lround(b.y_min), b.x_min};
    });
    std::vector<std::string> texts;
    for (const auto& word : words) {
        texts.push_back(word.text);
    }
    return texts;
}

// 200 records with labels A and B make 400 labels on sheets of four columns and twenty rows.
TEST(KadrixLabels, OnASheetEveryLabelTakesThePositionsFromTheStartRowByRow) {
    const RecordFolder folder;
    write_records(folder / "set", 200);
    const std::string out = (folder / "sheet.pdf").string();
    const auto result = folder.run({"-q", "--sheet", "letter-80", "--start", "75", "--from",
                                    (folder / "set").string(), "-o", out});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto pages = read_pdf(out);
    // Starting at 75 leaves six places on the first sheet. The other 394 labels fill four sheets
    // of 80 and 74 places of a sixth.
    ASSERT_EQ(pages.size(), 6u);  // 5 of 80 positions used, then 400 labels
    for (const auto& page : pages) {
        EXPECT_NEAR(page.width_pt, 8.5 * pt, 0.01);
        EXPECT_NEAR(page.height_pt, 11 * pt, 0.01);
    }
    // Positions 75 to 80 of the first sheet: labels A and B of three records.
    EXPECT_EQ(accessions_on(pages[0]),
              (std::vector<std::string>{"00000001", "00000002", "00000003"}));
    const auto first = std::find_if(pages[0].words.begin(), pages[0].words.end(),
                                    [](const PdfWord& w) { return w.text == "00000001"; });
    ASSERT_NE(first, pages[0].words.end());
    // Position 75: row 19, column 3, the margin of the stock inside it, the
    // first line's top 1 mm below the label's.
    EXPECT_NEAR(first->x_min, (0.28125 + 2 * 2.0625 + 1.0 / 16) * pt, 0.5);
    // The 74 positions before this one are 18 full rows of four and two more, which gives row 19,
    // column 3. Eighteen rows of half an inch below the top margin of half an inch come to 9.5
    // inches or 684 points, and 1 mm more makes about 686.8.
    EXPECT_NEAR(first->y_min, (0.5 + 18 * 0.5) * pt + pt / 25.4, 0.1);
    EXPECT_EQ(accessions_on(pages[1]).size(), 40u);  // 80 labels, two a record
    EXPECT_EQ(accessions_on(pages[1]).front(), "00000004");
    // After the three records on the first sheet 197 are left. The four full sheets take 40 each,
    // 160 together, so 37 remain for the last.
    EXPECT_EQ(accessions_on(pages[5]).size(), 197u - 160u);
    EXPECT_EQ(accessions_on(pages[5]).back(), "00000200");
}

// --start next takes the position the PC's PDF printer keeps and keeps the
// one after the labels drawn, in one document or a file each; a position
// given by number leaves what is kept alone.
TEST(KadrixLabels, StartNextGoesOnFromTheKeptPositionAndKeepsTheOneAfter) {
    // The steps build on one another through the kept file: position 79 becomes 1, then 5, and
    // stays 5 until the file is replaced by a link. Their order matters.
    const RecordFolder folder;
    fs::create_directories(folder.sheet_positions().parent_path());
    // One line for each sheet, its name and its next free position. The second line is there to
    // show that a run on one sheet leaves the others' positions as they were.
    write_file(folder.sheet_positions(), "letter-80 79\na4-65 12\n");
    const std::string record_a_b = (folder.records() / "00000001.350").string();  // labels A, B
    const std::string out = (folder / "next.pdf").string();

    const auto drawn =
        folder.run({"--sheet", "letter-80", "--start", "next", record_a_b, "-o", out});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    // Two labels from position 79 take 79 and 80. The next would be 81, beyond the sheet's 80, so
    // counting starts again at 1 on a new sheet.
    EXPECT_EQ(drawn.out, "1 record drawn into " + out +
                             "; the next label on the sheet letter-80 goes on position 1\n");
    const auto pages = read_pdf(out);
    ASSERT_EQ(pages.size(), 1u);
    const auto first = std::find_if(pages[0].words.begin(), pages[0].words.end(),
                                    [](const PdfWord& w) { return w.text == "00000001"; });
    ASSERT_NE(first, pages[0].words.end());
    // Position 79: row 20, column 3, the first line 1 mm inside; label B
    // on 80, and the sheet is full.
    EXPECT_NEAR(first->x_min, (0.28125 + 2 * 2.0625 + 1.0 / 16) * pt, 0.5);
    // 78 positions come before, 19 rows of four and two more. Nineteen rows of half an inch and
    // the top margin make 10 inches, or 720 points, and 1 mm more about 722.8.
    EXPECT_NEAR(first->y_min, (0.5 + 19 * 0.5) * pt + pt / 25.4, 0.1);
    // The other sheet's line must survive unchanged, and the updated sheet's line must be the last
    // in the file.
    const std::string kept = read_file(folder.sheet_positions());
    EXPECT_NE(kept.find("\na4-65 12\n"), std::string::npos) << kept;
    EXPECT_TRUE(kept.ends_with("\nletter-80 1\n")) << kept;

    // A file each: positions 1 and 2, then 3 and 4 of the record again (a
    // 220 record's labels, 2 1/2 inches, are too large for letter-80's).
    const auto each = folder.run({"-q", "--sheet", "letter-80", "--start", "next", "--each",
                                  (folder / "each").string(), record_a_b, record_a_b});
    ASSERT_EQ(each.status, 0) << each.err;
    // The positions run on from one PDF to the next within a run and are not taken afresh for each
    // file: 1 and 2, then 3 and 4, leaving 5.
    EXPECT_TRUE(read_file(folder.sheet_positions()).ends_with("\nletter-80 5\n"));

    // A position by number, and no sheet at all, keep nothing.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--sheet", "letter-80", "--start", "40", record_a_b, "-o", out},
          std::vector<std::string>{"--start", "next", record_a_b, "-o", out}}) {
        const auto result = folder.run(arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(read_file(folder.sheet_positions()).ends_with("\nletter-80 5\n"));
    }

    // A link planted under the file's name is neither read nor replaced.
    write_file(folder / "elsewhere", "letter-80 60\n");
    // The name has to be free first, since create_symlink fails if something already stands there.
    fs::remove(folder.sheet_positions());
    fs::create_symlink(folder / "elsewhere", folder.sheet_positions());
    const auto linked =
        folder.run({"--sheet", "letter-80", "--start", "next", record_a_b, "-o", out});
    // Not being able to keep the position is told but is no failure, because the labels themselves
    // were drawn.
    ASSERT_EQ(linked.status, 0) << linked.err;
    EXPECT_EQ(linked.out, "1 record drawn into " + out + "\n");
    // The 3 shows that the link was not read: without a kept position the two labels start at 1.
    // Had the 60 behind the link counted, the next free position would be 62.
    EXPECT_NE(linked.err.find("the next free position of the sheet letter-80 is 3, but it could "
                              "not be kept in " +
                              folder.sheet_positions().string()),
              std::string::npos)
        << linked.err;
    EXPECT_TRUE(fs::is_symlink(folder.sheet_positions()));
    EXPECT_EQ(read_file(folder / "elsewhere"), "letter-80 60\n");
}

// The label sizes of the listing's lines, in millimetres, by sheet name.
std::map<std::string, std::pair<double, double>> listed_labels(const std::string& listing) {
    // Takes the first word of a line as the sheet's name and the two numbers after " label " as
    // its size. Lines that lack either are left out, so headings or notes in the listing do no
    // harm. The width limit of 127 leaves room in the buffer for the closing zero.
    std::map<std::string, std::pair<double, double>> labels;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        char name[128] = {};
        double width = 0;
        double height = 0;
        const auto at = line.find(" label ");
        if (at != std::string::npos && std::sscanf(line.c_str(), "%127s", name) == 1 &&
            std::sscanf(line.c_str() + at, " label %lf x %lf mm", &width, &height) == 2) {
            labels[name] = {width, height};
        }
    }
    return labels;
}

TEST(KadrixLabels, TheSheetsThatHoldAProgramsLabelsAreListed) {
    const RecordFolder folder;
    // The largest label of each program decides, as a sheet has to hold all of them. For 350 that
    // is 1 7/8 by 1/2 inch, so letter-80, with labels 44.45 mm wide, falls short of 47.625 and
    // must not be listed.
    const struct {
        const char* program;
        double width_mm;  // its largest label
        double height_mm;
        std::vector<std::string> built_in;  // the built-in sheets listed
    } cases[] = {
        {"350", 47.625, 12.7, {"a4-14", "a4-2", "a4-21", "letter-10", "letter-2", "letter-30"}},
        {"220", 63.5, 11.1125, {"a4-14", "a4-2", "a4-21", "letter-10", "letter-2", "letter-30"}},
        {"100", 127, 49.2125, {"a4-2", "letter-2"}},
    };
    // The full listing supplies the sizes that the filtered listings are checked against.
    const auto all = listed_labels(folder.run({"--list-sheets"}).out);
    for (const auto& c : cases) {
        const auto list = folder.run({"--list-sheets", "--fits", c.program});
        EXPECT_EQ(list.status, 0) << list.err;
        const auto listed = listed_labels(list.out);
        std::vector<std::string> built_in;
        for (const auto& [name, size] : all) {
            // Published sizes: 0.13 mm (0.005 in) less is still taken.
            const bool holds = size.first >= c.width_mm - 0.13 && size.second >= c.height_mm - 0.13;
            // Checks both directions: a sheet that is large enough must be listed, and one that is
            // too small must not.
            EXPECT_EQ(listed.count(name), holds ? 1u : 0u)
                << c.program << ": " << name << " " << size.first << " x " << size.second;
            // Just the sheets with a file in KADRIX_SHEET_DIR are compared by name; any others are
            // checked by size alone. The map hands out its names in text order, so the expected
            // lists are in that order too, with a4-14 before a4-2.
            if (listed.count(name) != 0 &&
                fs::exists(fs::path(KADRIX_SHEET_DIR) / (name + ".sheet"))) {
                built_in.push_back(name);
            }
        }
        EXPECT_EQ(built_in, c.built_in) << c.program;
    }
}

TEST(KadrixLabels, TheSheetsAreListedAndABadSheetOrStartExplained) {
    const RecordFolder folder;
    const auto list = folder.run({"--list-sheets"});
    EXPECT_EQ(list.status, 0) << list.err;
    // The line end put before both texts ties the match to the start of a line, the first one
    // included. The space after each name keeps a longer name with the same beginning from
    // matching.
    for (const char* line : {"letter-80 ", "a4-80 ", "a4-65 "}) {
        EXPECT_NE(("\n" + list.out).find("\n" + std::string(line)), std::string::npos) << list.out;
    }
    EXPECT_NE(list.out.find("letter-80                page 215.9 x 279.4 mm (8.5 x 11 in)"),
              std::string::npos)
        << list.out;
    EXPECT_NE(list.out.find("label 44.45 x 12.7 mm (1.75 x 0.5 in)"), std::string::npos);
    EXPECT_NE(list.out.find("65 a sheet"), std::string::npos);

    const std::string record = (folder.records() / "00000001.350").string();
    const std::string out = (folder / "never.pdf").string();
    // The escape byte and the letter c of one case are separate literals because a hex escape
    // takes in every hex digit that follows: written together, the c would become part of the
    // number.
    const struct {
        std::vector<std::string> arguments;
        const char* told;
    } cases[] = {
        {{"--sheet", "letter-81", record, "-o", out}, "--sheet: no sheet named \"letter-81\""},
        {{"--list-sheets", "--fits", "35"},
         "--fits takes a label program, 350, 220 or 100, not \"35\""},
        {{"--fits", "350", record, "-o", out}, "--fits goes with --list-sheets"},
        // The labels of 220 on the 1 3/4 inch labels of letter-80: refused,
        // nothing written.
        {{"--sheet", "letter-80", (folder.records() / "00000003.220").string(), "-o", out},
         "the sheet letter-80 is too small for the label: its labels are 44.45 x 12.7 mm, the "
         "label 63.5 x 11.11 mm (kadrix-labels --list-sheets --fits 220 names those that hold "
         "it)"},
        {{"--sheet", "a4-65", "--start", "66", record, "-o", out},
         "--start: the sheet a4-65 has 65 positions, not 66"},
        {{"--start", "0", record, "-o", out}, "--start: the start is next or the position"},
        {{"--code", "pdf417", record, "-o", out}, "--code: the code is datamatrix, qr"},
        // An argument quoted in the message has its controls shown by name.
        {{"--list-sheets", "--fits", "3\x1b[2J"},
         "--fits takes a label program, 350, 220 or 100, not \"3U+001B[2J\""},
        {{"-n",
          "\x1b"
          "c",
          record, "-o", out},
         "the copies are 1 to 9, not \"U+001Bc\""},
        {{"--bogus\x07", record, "-o", out}, "unknown option --bogusU+0007"},
        {{record, "-o", out, "--quiet=\x07"}, "--quiet=U+0007 takes no value"},
    };
    for (const auto& c : cases) {
        const auto result = folder.run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.told;
        EXPECT_NE(result.err.find(c.told), std::string::npos) << c.told << "\n" << result.err;
    }
    // Checked once after all the cases, since every one that names an output names this file. A
    // label too large for its sheet is thus refused before anything is written.
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace kadrix::test
