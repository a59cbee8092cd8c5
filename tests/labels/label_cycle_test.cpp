// The whole record cycle of the three label programs on the virtual PC: a
// record typed, printed and saved (the printer bytes and the data file byte
// for byte), the another-record question, the load screen, and a saved
// record loaded back into a fresh run and printed again.
#include <gtest/gtest.h>

#include <set>

#include "tests/labels/label_session.h"

namespace kadrix::labels::testing {
namespace {

using platform::colours;
namespace fs = std::filesystem;

// Plays whole sessions of the three label programs on a virtual PC and compares the printer's
// bytes, the data files, the screen and the program state with what is expected. A Session joins a
// format table to its own PC and data folder; to_form() and to_load() supply the keys that lead to
// the form or the load screen, and each test appends field texts and answers. Later runs of the
// same Session carry on from the state of the earlier ones, starting at the step they are given,
// while a new Session begins afresh.
const std::string printing_notice = "~X:S=350B,(9,1),(16,48),(13,18)/";
const std::string saving_box = "~X:S=350B,(17,1),(24,48),(13,28)/";
// Besides being looked for in the log, this command marks a moment: while it is the last one sent
// and a key is awaited, printing and saving must both be over.
const std::string another_record_box = "~X:S=350A,(1,49),(13,80),(10,25)/";
// Expected once per listing, so counting it tells how often the load screen was gone through.
const std::string listing_edge = "~X:S=LOAD100,(3,73),(18,80),(3,73)/";
const platform::Sound empty_name_tone = platform::tone_of(37, 20);

// A data file as it must be on the disk: the values, commas, CR LF.
std::string record_file(const std::vector<std::string>& values) {
    // A comma goes before each value but the first, so empty values leave bare commas: "A", "" and
    // "1" become "A,,1" and CR LF. Nothing is quoted, so the values passed in must hold no comma
    // or quote themselves.
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + values[i];
    return out + "\r\n";
}

// Printed lines, each ended by CR LF.
std::string printed(const std::vector<std::string>& lines) {
    // An empty string becomes a bare CR LF, which is how the expected blank lines on the labels
    // are written.
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

std::string times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// SI opens and DC2 closes the print run of 350 and 220. They stand outside times() in the cases
// because they are expected once per run, not once per copy; the 100 program sends neither.
const std::string si = "\x0f";
const std::string dc2 = "\x12";

Script fields_typed(const std::vector<std::string>& fields) {
    Script keys;
    // line() adds the Enter, so an empty string in the list stands for a field passed with Enter
    // alone.
    for (const auto& f : fields) keys = keys + line(f);
    return keys;
}

// A set is used because a directory is read in no fixed order. Comparing the whole set also shows
// up a stray file, not just a missing one.
std::set<std::string> files_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// The bytes with "  LEADING", the one value typed with leading blanks, read
// back as a file gives it.
std::string without_leading_blanks(std::string bytes) {
    // Loops because the value may be there several times, for example once per printed copy. Each
    // pass takes out the two blanks of one match, so the search comes to an end.
    for (auto at = bytes.find("  LEADING"); at != std::string::npos; at = bytes.find("  LEADING"))
        bytes.erase(at, 2);
    return bytes;
}

std::string extension_of(std::string_view program) {
    // The view is made into a string first, since a literal and a string_view cannot be joined
    // with a plus sign here.
    return "." + std::string(program);
}

// --- print and save -------------------------------------------------------------

struct CycleCase {
    const char* name;
    const char* program;
    // For 350 and 220 this is the print option. For 100 it is two digits, one each for width and
    // height, and they are menu choices, not measurements: "44" ends up as line width 38 and
    // height choice 4.
    const char* choice;
    // Counts for 350 alone. The other two programs save no label size, so their cases simply carry
    // '1'.
    char size;
    std::vector<std::string> fields;  // field 1 on, through the last of the layout
    char copies;
    std::string printer_bytes;
    std::string file_name;
    // The file holds all the fields of the program, even those the layout does not reach, then the
    // settings and the suffix. For 350 that is 12 fields, print option, label size and suffix: 15
    // values, however few were typed.
    std::string file_bytes;
};

const std::vector<CycleCase>& cycle_cases() {
    // Built on the first call and shared by the tests that go through it. In the first case option
    // 1 of size 1 ends at field 2, so one copy is the accession line with the suffix, the text
    // line and a blank line, and the two copies stand between one SI and one DC2.
    static const std::vector<CycleCase> cases{
        {"350 size 1, label A, 2 copies",
         "350",
         "1",
         '1',
         {"00000017", "MOUNTAIN LAKE"},
         '2',
         si + times(printed({"00000017 - SET 4", "MOUNTAIN LAKE", ""}), 2) + dc2,
         "00000017.350",
         record_file({"00000017", "MOUNTAIN LAKE", "", "", "", "", "", "", "", "", "", "", "1", "1",
                      "SET 4"})},
        {"350 size 2, all labels, a leading blank and a byte above 127",
         "350",
         "4",
         '2',
         {"00000018", "  HARBOUR", "F\x82TE", "4", "5", "6", "7", "8", "9", "10", "11", "12"},
         '1',
         si +
             printed({"00000018 - SET 4", "  HARBOUR", "F\x82TE", "4", "5", "6", "7", "8", "9",
                      "10", "11", "12"}) +
             dc2,
         "00000018.350",
         record_file({"00000018", "  HARBOUR", "F\x82TE", "4", "5", "6", "7", "8", "9", "10", "11",
                      "12", "4", "2", "SET 4"})},
        {"220 labels A and B, 3 copies",
         "220",
         "2",
         '1',
         {"00000019", "MOUNTAIN LAKE", "SUMMER", "KODACHROME"},
         '3',
         si +
             times(printed({"00000019 - SET 4", "MOUNTAIN LAKE", "", "SUMMER", "KODACHROME", ""}),
                   3) +
             dc2,
         "00000019.220",
         record_file(
             {"00000019", "MOUNTAIN LAKE", "SUMMER", "KODACHROME", "", "", "", "", "2", "SET 4"})},
        {"100 3 1/2 by 15/16, 2 copies, no control bytes",
         "100",
         "33",
         '1',
         {"00000020", "STREET MARKET", "SILVER PRINT", "1954", "16 X 20 INCH", "MOUNTED"},
         '2',
         times(printed({"00000020 - SET 4", "STREET MARKET", "SILVER PRINT", "1954", "16 X 20 INCH",
                        "MOUNTED"}),
               2),
         "00000020.100",
         record_file({"00000020", "STREET MARKET", "SILVER PRINT", "1954", "16 X 20 INCH",
                      "MOUNTED", "", "", "", "", "", "", "LL", "3", "33", "SET 4"})},
    };
    return cases;
}

TEST(LabelCycle, ATypedRecordPrintsItsCopiesThenSavesItsDataFile) {
    for (const auto& c : cycle_cases()) {
        SCOPED_TRACE(c.name);
        Session s(table_of(c.program));
        // Both flags start as false, so the test also fails if the another-record question is
        // never reached.
        bool printed_before_saving = false;
        bool saved_before_the_question = false;
        s.on_wait = [&](const Wait& w) {
            // The order of the tests matters: last_command() is asked only once the log is known
            // to hold something. Waits other than a key read at the another-record box are passed
            // over.
            if (w.kind != WaitKind::key_read || s.display.log().empty() ||
                s.last_command() != another_record_box)
                return;
            printed_before_saving =
                s.vpc.printer.runs().size() == 1 && s.vpc.printer.runs()[0].completed;
            saved_before_the_question = s.has_file(c.file_name);
        };
        // After the fields, "y" accepts the record for printing, the digit answers the copies
        // prompt and "n" declines another record. The hook above has to be in place before this
        // call.
        s.run(to_form(c.program, c.choice, c.size) + fields_typed(c.fields) + typed("y") +
              typed(std::string(1, c.copies)) + typed("n"));

        // Stops the test if there is no run or more than one, because the lines below use the
        // first entry directly.
        ASSERT_EQ(s.vpc.printer.runs().size(), 1u) << "one print run, one job";
        EXPECT_EQ(s.vpc.printer.runs()[0].bytes, c.printer_bytes);
        EXPECT_TRUE(s.vpc.printer.runs()[0].completed);
        EXPECT_EQ(s.file(c.file_name), c.file_bytes);
        EXPECT_EQ(files_in(s.data_folder()), std::set<std::string>{c.file_name})
            << "nothing else in the data directory";
        EXPECT_TRUE(printed_before_saving && saved_before_the_question);
        EXPECT_TRUE(s.sent(printing_notice) && s.sent(saving_box));
        EXPECT_EQ(s.drives.open_files(), 0u);
        // N: the accession numbers move on and the start menu comes back.
        EXPECT_EQ(s.state().previous_accession, c.fields[0]);
        EXPECT_EQ(s.state().record.field(1), "");
        EXPECT_EQ(s.program().step(), start_menu_step(table_of(c.program)));
        // The trap left behind differs: 350 is back on the general one, while 220 and 100 still
        // have the one for saving.
        EXPECT_EQ(s.state().trap,
                  c.program == std::string_view("350") ? ErrorTrap::general : ErrorTrap::save);
    }
}

TEST(LabelCycle, YStartsTheNextRecordFromTheLastOnesTextLines) {
    for (const auto& c : cycle_cases()) {
        SCOPED_TRACE(c.name);
        Session s(table_of(c.program));
        const Script first = to_form(c.program, c.choice, c.size) + fields_typed(c.fields) +
                             typed("y") + typed(std::string(1, c.copies)) + typed("Y");
        s.run(first);
        // The redraw for the next record.
        EXPECT_EQ(s.text(3, 20, 8), "********");
        const std::string prefix = c.program == std::string_view("100") ? "  " : "";
        EXPECT_EQ(s.text(3, 30, static_cast<int>(prefix.size() + 8)), prefix + c.fields[0]);
        EXPECT_EQ(s.text(4, 20, static_cast<int>(c.fields[1].size())), c.fields[1]);
        EXPECT_EQ(s.program().step(), LabelStep::field);
        EXPECT_EQ(s.state().field_number, 1);

        // Only the accession number is typed. Ins then skips the remaining fields and goes to the
        // print question, so the text lines come from the previous record.
        s.run(line("00000099") + Script{keys::ins} + typed("y1n"), LabelStep::field);
        ASSERT_EQ(s.vpc.printer.runs().size(), 2u);
        const std::string second_accession_line = "00000099 - SET 4\r\n";
        // The accession line starts at byte 0 for 100 and at byte 1 for the others, where SI comes
        // first.
        EXPECT_EQ(s.vpc.printer.runs()[1].bytes.find(second_accession_line),
                  c.program == std::string_view("100") ? 0u : 1u);
        std::string expected_second = c.file_bytes;
        // The accession number is the first eight bytes of the file. Everything after it must
        // match the first record, since the text, the settings and the suffix were carried over;
        // the number of copies is not saved.
        expected_second.replace(0, 8, "00000099");
        const std::string second_name = "00000099" + extension_of(c.program);
        EXPECT_EQ(s.file(second_name), expected_second);
        EXPECT_EQ(s.file(c.file_name), c.file_bytes) << "the first record stays as it was";
        EXPECT_EQ(s.state().previous_accession, "00000099");
        // 350 sends the form of the size in force four times: after the print
        // option, at the redraw, after Y, at the next redraw.
        const bool is_350 = c.program == std::string_view("350");
        EXPECT_EQ(s.count("~X:S=350/"), is_350 && c.size == '1' ? 4 : 0);
        EXPECT_EQ(s.count("~X:S=351/"), is_350 && c.size == '2' ? 4 : 0);
    }
}

TEST(LabelCycle, ASecondSaveOfTheSameAccessionNumberReplacesTheFile) {
    Session s(table_of("220"));
    // "y1y" prints and saves the first record and asks for another, which is then given the same
    // number. The file must end up with the second record alone, neither appended to nor left as
    // it was.
    s.run(to_form("220") + line("00000017") + line("FIRST") + typed("y1y") + line("00000017") +
          line("SECOND") + typed("y1n"));
    EXPECT_EQ(s.file("00000017.220"),
              record_file({"00000017", "SECOND", "", "", "", "", "", "", "1", "SET 4"}));
    EXPECT_EQ(files_in(s.data_folder()), std::set<std::string>{"00000017.220"});
}

// --- loading a saved record back ------------------------------------------------

struct LoadBackCase {
    const char* program;
    const char* choice;
    char size;
    std::vector<std::string> fields;
    LabelSettings settings;  // what the first run's choices make
    std::string form_screen;
    // The cell, as row and column, where the redraw with the loaded settings must put character
    // 0x10.
    platform::Position extent_pointer;
};

TEST(LabelCycle, ASavedRecordLoadsBackWholeIntoAFreshRunAndPrintsTheSame) {
    // The values test the edges of the format: a leading blank, a byte above 127, empty fields
    // between filled ones, and in the 100 case a text of exactly 38 characters for a field 38
    // wide.
    const LoadBackCase cases[] = {
        {"350",
         "3",
         '2',
         {"00000017", "MOUNTAIN LAKE", "SUMMER", "  LEADING", "F\x82TE", "", "6", "7", "8"},
         {"3", "2", "", "", ""},
         "~X:S=351/",
         {11, 17}},
        {"220",
         "4",
         '1',
         {"00000018", "HARBOUR", "", "6 X 6", "GIFT", "1954", "X", "LAST"},
         {"4", "", "", "", ""},
         "~X:S=220/",
         {11, 17}},
        {"100",
         "44",
         '1',
         {"00000019", "STREET MARKET", "SILVER PRINT", "1954", "16 X 20", "MOUNTED", "",
          "38 CHARACTERS: THE MOST FOR THIS LABEL", "9"},
         {"", "", "4", "38", "LL"},
         "~X:S=100/",
         {11, 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const FormatTable& t = table_of(c.program);
        // The suffix "OWNER" is given to this session alone. When it turns up in the second one
        // later, it can only have come from the data file.
        Session first(t, {"B", "Y", "OWNER", "SLIDES"});
        first.run(to_form(c.program, c.choice, c.size) + fields_typed(c.fields) + typed("y2n"));
        const std::string name = c.fields[0] + extension_of(c.program);
        const std::string saved = first.file(name);
        // Without a saved file the rest would be loading an empty one, so the test stops here.
        ASSERT_FALSE(saved.empty());

        // A fresh run with other settings and suffix finds the file on its disk.
        Session s(t);
        s.put_file(name, saved);
        std::string stand_by;
        platform::Colours stand_by_colours{};
        s.on_wait = [&](const Wait& w) {
            // The notice is on the screen only for a while, so it is copied during the pause. The
            // check for an empty string keeps the first sight of it and ignores later pauses.
            if (w.kind == WaitKind::pause && s.program().step() == LabelStep::suffix_check &&
                stand_by.empty()) {
                stand_by = s.text(24, 30, 16);
                stand_by_colours = s.colours_at(24, 30);
            }
        };
        s.run(to_load(c.program) + line(c.fields[0]) + Script{keys::enter});
        EXPECT_EQ(stand_by, " PLEASE STAND BY");
        EXPECT_EQ(stand_by_colours, colours(15, 4));

        LabelRecord expected;
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            std::string v = c.fields[i];
            // Drops the leading blanks: "  LEADING" has its first other character at 2, so two are
            // erased. If there is none the search gives npos and the whole value goes, which also
            // covers the empty string.
            v.erase(0, v.find_first_not_of(' ') == std::string::npos ? v.size()
                                                                     : v.find_first_not_of(' '));
            expected.fields[i] = v;  // a leading blank is not read back
        }
        // Compares the whole record, so the fields past the end of the typed list must have stayed
        // empty too.
        EXPECT_EQ(s.state().record, expected);
        EXPECT_EQ(s.state().settings, c.settings);
        EXPECT_EQ(s.program().record().accessionSuffix, "OWNER") << "the loaded suffix";
        EXPECT_EQ(s.state().previous_accession, accession_placeholder) << "not changed by a load";
        EXPECT_EQ(s.state().trap, ErrorTrap::general);
        // The redraw with the loaded settings, without the menus.
        EXPECT_EQ(s.count(c.form_screen), c.program == std::string_view("100") ? 2 : 1);
        EXPECT_EQ(s.char_at(c.extent_pointer.row, c.extent_pointer.col), 0x10);
        EXPECT_EQ(s.text(3, 20, 8), c.fields[0]);
        EXPECT_EQ(s.program().step(), LabelStep::field);
        if (c.program == std::string_view("100")) {
            EXPECT_EQ(s.text(17, 57, 1), "4") << "the width text of 38";
            EXPECT_EQ(field_width_of(t, s.state().settings, 9), 38);
            EXPECT_EQ(s.text(11, 20, 1), "9") << "nine fields shown";
        }

        // Printed again as it was first printed, and saved as it was; only a
        // leading blank is gone.
        fs::remove(s.data_folder() / name);
        s.run(Script{keys::ins} + typed("y2n"), LabelStep::field);
        ASSERT_EQ(s.vpc.printer.runs().size(), 1u);
        EXPECT_EQ(s.vpc.printer.runs()[0].bytes,
                  without_leading_blanks(first.vpc.printer.runs()[0].bytes));
        EXPECT_EQ(s.file(name), without_leading_blanks(saved));
    }
}

TEST(LabelCycle, ALoadedValueLongerThanItsFieldIsKeptWholeAndShownOnItsRowOnly) {
    Session s(table_of("220"));
    const std::string long_value(100, 'L');
    // The value of 100 characters is far beyond the 41 a text field of this program is wide. The
    // empty values behind "NEXT ROW" fill fields 4 to 8, so that the 2 lands on the print option
    // and the last value on the suffix.
    s.put_file("00000017.220",
               "00000017," + long_value + ",NEXT ROW,,,,,,2," + std::string(20, 'S') + "\r\n");
    s.run(to_load("220") + line("00000017") + Script{keys::enter});
    EXPECT_EQ(s.state().record.field(2), long_value);
    EXPECT_EQ(s.program().record().accessionSuffix, std::string(20, 'S'));
    // From column 20 a row of 80 has 61 cells left, so 61 of the 100 letters show and the other 39
    // are cut off on the screen.
    EXPECT_EQ(s.text(4, 20, 61), std::string(61, 'L'));
    EXPECT_EQ(s.text(5, 20, 8), "NEXT ROW") << "nothing wrapped onto the next field";
    EXPECT_NE(s.text(5, 1, 19), std::string(19, 'L'));
    s.run(Script{keys::ins} + typed("y1n"), LabelStep::field);
    ASSERT_EQ(s.vpc.printer.runs().size(), 1u);
    // The cut applies to the display alone: the printer gets all 100 characters, and the suffix of
    // 20 is printed in full as well.
    EXPECT_NE(s.vpc.printer.runs()[0].bytes.find(long_value + "\r\n"), std::string::npos);
    EXPECT_NE(s.vpc.printer.runs()[0].bytes.find("00000017 - " + std::string(20, 'S')),
              std::string::npos);
}

TEST(LabelCycle, A100LineWidthOutsideTheListTakesTheWidestField) {
    Session s(table_of("100"));
    // After the 12 fields come "LL", height choice 2, line width 30 and the suffix. The width 30
    // is not one of the listed ones.
    s.put_file("00000017.100", "00000017,A,B,,,,,,,,,,LL,2,30,SET 4\r\n");
    s.run(to_load("100") + line("00000017") + Script{keys::enter});
    EXPECT_EQ(s.state().settings.line_width, "30") << "kept as the file holds it";
    // The fallback to 48 happens in the look-up and the stored setting is not altered.
    EXPECT_EQ(field_width_of(table_of("100"), s.state().settings, 2), 48);
    EXPECT_EQ(s.text(17, 67, 1), "5") << "the marker of the widest label";
    EXPECT_EQ(s.char_at(6, 19), 0xDF) << "height 2: the extent bar below field 3";
}

// --- the load screen ------------------------------------------------------------

TEST(LoadScreen, ProbesThenListsOnlyTheProgramsOwnFilesAndAsksForAName) {
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        Session s(table_of(program));
        for (const char* ext : {".350", ".220", ".100"}) {
            // Files of all three programs are put in the folder, so a listing that did not go by
            // extension would show the wrong ones.
            s.put_file(std::string("00000017") + ext, "x\r\n");
            s.put_file(std::string("INTAL") + ext, "old contents");
        }
        s.run(to_load(program));
        const std::string ext = extension_of(program);
        EXPECT_TRUE(s.sent("~X:S=LOAD" + std::string(program) + "/"));
        // The probe empties the INTAL file of the program's own extension, whatever it held
        // before, and the file then appears in the listing beside the real records.
        EXPECT_EQ(s.file("INTAL" + ext), "") << "the probe file, emptied";
        const std::string listed = s.listing();
        EXPECT_NE(listed.find("INTAL" + ext), std::string::npos) << listed;
        EXPECT_NE(listed.find("00000017" + ext), std::string::npos) << listed;
        for (const char* other : {".350", ".220", ".100"}) {
            if (other != ext) {
                EXPECT_EQ(listed.find(other), std::string::npos) << listed;
            }
        }
        EXPECT_TRUE(s.sent(listing_edge));
        // The window used for the listing must be closed again before the cursor goes to the place
        // where the name is asked for.
        EXPECT_FALSE(s.vpc.console.window_active());
        EXPECT_EQ(s.vpc.console.cursor(), (platform::Position{22, 58}));
        EXPECT_EQ(s.program().step(), LabelStep::load_listing);
        EXPECT_EQ(s.state().trap, ErrorTrap::general);
    }
}

TEST(LoadScreen, AnEmptyNameSoundsTheToneAndStartsTheLoadAgain) {
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        Session s(table_of(program));
        s.run(to_load(program) + Script{keys::enter});
        EXPECT_EQ(s.sounds(empty_name_tone), 1);
        // Two load screens are expected, one for the first entry and one after the tone. The
        // program then waits at the same step as before, with no limit reached.
        EXPECT_EQ(s.count("~X:S=LOAD" + std::string(program) + "/"), 2) << "the load screen again";
        EXPECT_EQ(s.count(listing_edge), 2);
        EXPECT_EQ(s.program().step(), LabelStep::load_listing);
    }
}

TEST(LoadScreen, QGivesUpAndEscAndEndLeaveAsEverywhere) {
    struct Case {
        const char* name;
        Script keys;
        // End is the one way out that also clears the record; Q in either case and Esc leave it as
        // it was.
        bool record_emptied;
    };
    const Case cases[] = {
        {"Q", line("Q"), false},
        {"q", line("q"), false},
        {"Esc", {keys::esc}, false},
        {"End", {keys::end}, true},
    };
    for (const char* program : programs) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(program) + " " + c.name);
            const FormatTable& t = table_of(program);
            Session s(t);
            // A record really named Q is on the disk. If the letter were taken as a file name,
            // field 2 would read "FROM THE FILE", which differs from both "KEPT" and the empty
            // string.
            s.put_file("Q" + extension_of(program), "Q,FROM THE FILE,,,,,,,,,,,,,,\r\n");
            s.state().record.field(2) = "KEPT";
            s.run(to_load(program) + c.keys);
            EXPECT_EQ(s.program().step(), start_menu_step(t));
            EXPECT_EQ(s.state().record.field(2), c.record_emptied ? "" : "KEPT") << "nothing read";
            EXPECT_EQ(s.sounds(empty_name_tone), 0);
        }
    }
}

TEST(LoadScreen, Only350TakesTheLastNameAgainForEnterAlone) {
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        const bool remembers = program == std::string_view("350");
        Session s(table_of(program));
        const std::string name = "00000017" + extension_of(program);
        // There are enough commas for the program with the most values, so the same line can be
        // loaded by all three.
        s.put_file(name, "00000017,FROM THE FILE,,,,,,,,,,,,,,,,\r\n");
        s.run(to_load(program) + line("00000017") + Script{keys::enter});
        ASSERT_EQ(s.state().record.field(2), "FROM THE FILE");
        // Changes the record in memory, so that a second reading of the file can be told from no
        // reading at all.
        s.state().record.field(2) = "CHANGED";
        s.run({keys::enter}, LabelStep::load);
        EXPECT_EQ(s.state().record.field(2), remembers ? "FROM THE FILE" : "CHANGED");
        EXPECT_EQ(s.sounds(empty_name_tone), remembers ? 0 : 1);
        // The name stays stored in each of the programs, though 350 alone takes it up again when
        // Enter is pressed by itself.
        EXPECT_EQ(s.state().load_name, "00000017");
    }
    // After Q, Enter alone gives up again.
    Session s(table_of("350"));
    s.run(to_load("350") + line("q"));
    s.run({keys::enter}, LabelStep::load);
    EXPECT_EQ(s.program().step(), LabelStep::label_size_menu);
    EXPECT_EQ(s.sounds(empty_name_tone), 0);
}

// Files written on the DOS system, or by hand: any case of the name, an
// LF-only line end, values in double quotes.
TEST(LoadScreen, FindsANameInAnyCaseAndTakesLfAndQuotedValues) {
    Session s(table_of("220"));
    // The comma inside the quotes belongs to the value, so "SUMMER, 1962" is one field without its
    // quotes. The blanks before LAKE are dropped, the empty values fill fields 4 to 8, and 3 and
    // "SET 9" follow as print option and suffix.
    s.put_file("oldfile.220", "OLDFILE,\"SUMMER, 1962\",  LAKE,,,,,,3,SET 9\n");
    s.run(to_load("220") + line("OldFile") + Script{keys::enter});
    // The accession number comes from the file's first value, so it reads "OLDFILE" although the
    // name was typed as "OldFile" and the file is called "oldfile.220".
    EXPECT_EQ(s.state().record.field(1), "OLDFILE");
    EXPECT_EQ(s.state().record.field(2), "SUMMER, 1962");
    EXPECT_EQ(s.state().record.field(3), "LAKE");
    EXPECT_EQ(s.state().settings.print_option, "3");
    EXPECT_EQ(s.program().record().accessionSuffix, "SET 9");
    EXPECT_EQ(s.program().step(), LabelStep::field);
}

}  // namespace
}  // namespace kadrix::labels::testing
