// The record form of the three label programs on the virtual PC: the
// accession prompt, the redraw and its markers, the fields and their command
// keys, clear-and-skip, field help, the confirmation, the copies prompt, the
// another-record question and the suffix check.
#include <gtest/gtest.h>

#include "tests/labels/label_session.h"

namespace kadrix::labels::testing {
namespace {

using platform::colours;
using platform::Sound;

// Feeds key scripts to fresh sessions and compares what the virtual screen, speaker, printer and
// program state hold when the keys run out. A plain run starts at the beginning, with to_form
// typing the way to field 1; a run that names a step enters there, either to go on in the same
// session or to skip the menus with state set by hand. Loops over the programs hold shared
// behaviour, and tables of cases hold what differs. What shows for just a moment, such as the
// re-entry notice, is read from the on_wait hook during its pause.
const Sound refusal = platform::tone_of(37, 10);
// Heard for a key the confirmation does not know; the refusal tone above is for a character that
// no longer fits in a field.
const Sound wrong_key = platform::tone_of(40, 20);
const std::string accession_box = "~X:S=350A,(11,1),(23,48),(8,25)/";
const std::string copies_box = "~X:S=350B,(1,1),(8,48),(13,5)/";
const std::string printing_notice = "~X:S=350B,(9,1),(16,48),(13,18)/";

// The position comes from the program's own table, while the rest of the command is the same for
// the three programs.
std::string confirmation_box(std::string_view program) {
    const FormatTable& t = table_of(program);
    const auto& d = t.confirmation_box.destination;
    return "~X:S=350B,(1,49),(6,80),(" + std::to_string(d.row) + "," + std::to_string(d.col) + ")/";
}

std::string form_screen(std::string_view program) {
    return program == "350" ? "~X:S=350/" : "~X:S=" + std::string(program) + "/";
}

// The line is printed from column 30. In 100 it begins with two blanks, so its number stands at
// column 32.
const char* previous_line(std::string_view program) {
    if (program == "350")
        return "00000000 = PREV. ACC. #";
    if (program == "220")
        return "00000000 = PREVIOUS ACCESSION NO.**";
    return "  00000000 = PREVIOUS ACCESSION NUMBER...******";
}

// Glyphs such as the half block take several bytes in UTF-8, so the string is built by appending
// and not from a repeated char.
std::string bar_of(int n, const char* glyph) {
    std::string s;
    for (int i = 0; i < n; ++i) s += glyph;
    return s;
}

// --- the accession prompt and the redraw ----------------------------------------

Script to_accession_prompt(std::string_view program) {
    Script keys = to_form(program);
    keys.pop_back();  // the Enter that accepts the prompt's value
    return keys;
}

TEST(LabelForm, TheAccessionPromptOffersEightZerosAndTheFormShowsThem) {
    for (const char* program : programs) {
        Session at_prompt(table_of(program));
        at_prompt.run(to_accession_prompt(program));
        EXPECT_EQ(at_prompt.last_command(), accession_box) << program;
        EXPECT_EQ(at_prompt.text(16, 44, 8), "00000000") << program;

        Session s(table_of(program));
        s.run(to_form(program));
        const std::string line = previous_line(program);
        EXPECT_EQ(s.text(3, 30, static_cast<int>(line.size())), line) << program;
        EXPECT_EQ(s.colours_at(3, 30), colours(15, 1)) << program;
        // The accepted zeros become the previous number; field 1 itself starts with the
        // placeholder of eight stars.
        EXPECT_EQ(s.text(3, 20, 8), "********") << program;
        EXPECT_EQ(s.colours_at(3, 20), colours(15, 0)) << program;
        // Field n stands on row n + 2, so the pointer on row 3 belongs to field 1.
        EXPECT_EQ(s.char_at(3, 17), 16) << program;
        EXPECT_EQ(s.state().field_number, 1);
    }
}

TEST(LabelForm, OnlyEightCharactersGetPastTheAccessionPrompt) {
    for (const char* program : programs) {
        Session short_number(table_of(program));
        short_number.run(to_accession_prompt(program) + line("1234"));
        EXPECT_EQ(short_number.beeps(), 1) << program;
        // Four of eight characters leave four full stops: the prompt keeps the typed part and
        // waits for more.
        EXPECT_EQ(short_number.text(16, 44, 8), "1234....") << program;
        EXPECT_EQ(short_number.state().field_number, 0) << program << ": no field yet";

        Session s(table_of(program));
        s.run(to_accession_prompt(program) + line("1234") + line("12345678"));
        EXPECT_EQ(s.beeps(), 1) << program;
        EXPECT_EQ(s.count(accession_box), 1) << program << ": the box is not drawn again";
        EXPECT_EQ(s.state().previous_accession, "12345678");
        EXPECT_EQ(s.state().field_number, 1) << program << ": on the form";
    }
}

TEST(LabelForm, TheAccessionPromptComesOncePerRun) {
    // Esc on field 1 to the start menu, and back to the form by the menus.
    const std::pair<const char*, Script> cases[] = {
        {"350", {keys::enter, keys::enter, keys::enter}},
        {"220", {keys::enter}},
        {"100", Script{keys::enter, keys::enter, keys::enter} + typed("y")},
    };
    for (const auto& [program, back] : cases) {
        Session s(table_of(program));
        // If the prompt came again, the menu keys would run out at it and the form would not be
        // reached.
        s.run(to_form(program) + line("00000017") + Script{keys::esc} + back);
        EXPECT_EQ(s.count(accession_box), 1) << program;
        // 350 and 220 send their form screen when the option is chosen as well,
        // 100 at the accession prompt
        EXPECT_EQ(s.count(form_screen(program)), program == std::string_view("100") ? 3 : 4)
            << program;
        EXPECT_EQ(s.text(3, 20, 8), "00000017") << program << ": the record stayed";
        EXPECT_EQ(s.state().field_number, 1);
    }
}

TEST(LabelForm, The350SizeTwoOptionTwoAsksSixFieldsAndMarksThem) {
    Session at_field_1(table_of("350"));
    at_field_1.run(to_form("350", "2", '2'));
    EXPECT_TRUE(at_field_1.sent("~X:S=351/"));
    // The pointer marks the last field of the size: six fields end on row 8, as field 6 stands on
    // row 6 + 2.
    EXPECT_EQ(at_field_1.char_at(8, 17), 16);
    EXPECT_EQ(at_field_1.colours_at(8, 17), colours(15, 1));
    // The bar covers 32 cells, columns 19 to 50, so column 51 must be free of it. 223 is the
    // character code of the same glyph.
    EXPECT_EQ(at_field_1.text(9, 19, 32), bar_of(32, "▀"));
    EXPECT_EQ(at_field_1.colours_at(9, 50), colours(15, 1));
    EXPECT_NE(at_field_1.char_at(9, 51), 223);

    Session s(table_of("350"));
    // After the number, four Enters lead from field 2 to field 6 without a confirmation. One more,
    // sent in a second run on the same session, brings it.
    s.run(to_form("350", "2", '2') + line("00000017") + repeat({keys::enter}, 4));
    EXPECT_EQ(s.state().field_number, 6);
    EXPECT_NE(s.last_command(), confirmation_box("350"));
    s.run({keys::enter}, LabelStep::field);
    EXPECT_EQ(s.last_command(), confirmation_box("350"));
}

TEST(LabelForm, The100MarkersShowTheChosenSize) {
    // The expected markers of one size. bar_col is the column of the vertical width bar, with 0
    // for a label that has none.
    struct Case {
        const char* choice;  // width item, height item: "33" is 3 1/2 by 15/16
        int width;
        platform::Position pointer;
        bool extent_bar;
        const char* width_text;
        platform::Position text_at;
        int bar_col;
        int last_field;
    };
    // Fields start at column 20 and the bar leaves one cell free after them: a width of 33 fills
    // columns 20 to 52, so the bar is at 54, and a width of 23 puts it at 44. The pointer row is
    // last_field + 2, which gives 8, 14 and 4.
    const Case cases[] = {
        {"33", 33, {8, 17}, true, "3.5", {17, 51}, 54, 6},
        {"55", 48, {14, 17}, false, "5", {17, 67}, 0, 12},
        {"11", 23, {4, 17}, true, "2.5", {17, 41}, 44, 2},
    };
    for (const auto& c : cases) {
        Session s(table_of("100"));
        // One X more than the width is typed, so the last is refused with a tone and the field
        // holds exactly the width.
        s.run(to_form("100", c.choice) + line("00000017") +
              typed(std::string(static_cast<std::size_t>(c.width) + 1, 'X')));
        EXPECT_EQ(s.char_at(c.pointer.row, c.pointer.col), 16) << c.choice;
        if (c.extent_bar) {  // crossed by the width bar, drawn after it
            // Columns 19 to 68 on the row under the pointer. The vertical bar replaces one cell,
            // so that column must show 221 and the others 223.
            for (int col = 19; col < 19 + 50; ++col) {
                EXPECT_EQ(s.char_at(c.pointer.row + 1, col), col == c.bar_col ? 221 : 223)
                    << c.choice << " column " << col;
            }
        } else {
            EXPECT_NE(s.char_at(c.pointer.row + 1, 19), 223) << c.choice;
        }
        const std::string width_text = c.width_text;
        EXPECT_EQ(s.text(c.text_at.row, c.text_at.col, static_cast<int>(width_text.size())),
                  width_text);
        EXPECT_EQ(s.colours_at(c.text_at.row, c.text_at.col), colours(0, 1)) << c.choice;
        for (int row = 4; row <= 14; ++row) {
            if (c.bar_col != 0) {
                EXPECT_EQ(s.char_at(row, c.bar_col), 221) << c.choice << " row " << row;
                EXPECT_EQ(s.colours_at(row, c.bar_col), colours(15, 1));
            }
        }
        EXPECT_EQ(s.sounds(refusal), 1) << c.choice << ": field 2 takes " << c.width;
        EXPECT_EQ(s.text(4, 20, c.width), std::string(static_cast<std::size_t>(c.width), 'X'));
        EXPECT_EQ(layout_of(table_of("100"), s.state().settings).last_field, c.last_field);
    }
}

TEST(LabelForm, TheWideLabelHasNoWidthBar) {
    Session s(table_of("100"));
    s.run(to_form("100", "55"));
    for (int row = 4; row <= 14; ++row) {
        // 44 and 54 are the bar columns of the narrower sizes checked above. A cell counts as a
        // bar only if glyph and colours both match, so the same glyph in other colours is allowed.
        for (int col : {44, 49, 54, 59}) {
            EXPECT_FALSE(s.char_at(row, col) == 221 && s.colours_at(row, col) == colours(15, 1))
                << row << "," << col;
        }
    }
}

// --- fields and their command keys -----------------------------------------------

TEST(LabelForm, EnterAloneOnFieldOneBeepsEvenWhenItHoldsANumber) {
    for (const char* program : programs) {
        Session s(table_of(program));
        // A number in field 1, back to field 1 by N at the confirmation.
        s.run(to_form(program) + line("00000017") + Script{keys::ins} + typed("n") +
              Script{keys::enter});
        EXPECT_EQ(s.beeps(), 1) << program;
        EXPECT_EQ(s.state().field_number, 1) << program;
        EXPECT_EQ(s.state().record.field(1), "00000017");
        // suffix prompt, redraw, N, redraw; then 350's pause before the new attempt
        std::vector<int> expected{1, 1, 3, 1};
        if (program == std::string_view("350"))
            expected.push_back(1);
        EXPECT_EQ(s.pauses(), expected) << program;
    }
}

TEST(LabelForm, AShortAccessionNumberIsKeptButAskedForAgain) {
    Session s(table_of("220"));
    // Three characters are stored in field 1 but do not let the entry move on to field 2.
    s.run(to_form("220") + line("123"));
    EXPECT_EQ(s.beeps(), 1);
    EXPECT_EQ(s.state().record.field(1), "123");
    EXPECT_EQ(s.state().field_number, 1);
}

TEST(LabelForm, DelEmptiesEveryFieldAndRedraws) {
    for (const char* program : programs) {
        const FormatTable& t = table_of(program);
        Session s(t);
        // Filled up to the highest field of the program, so that fields the chosen layout might
        // not ask are covered too.
        for (int n = 1; n <= t.highest_field; ++n) s.state().record.field(n) = "OLD";
        s.run(to_form(program, program == std::string_view("100") ? "55" : "4") + line("00000017") +
              line("LAKE") + Script{keys::del});
        // Field 1 is left out of the loop because it goes back to the placeholder, not to an empty
        // value.
        for (int n = 2; n <= t.highest_field; ++n) {
            EXPECT_EQ(s.state().record.field(n), "") << program << " field " << n;
        }
        EXPECT_EQ(s.text(3, 20, 8), "********") << program;
        EXPECT_EQ(s.text(4, 20, 3), "   ") << program;
        EXPECT_EQ(s.state().field_number, 1);
    }
}

TEST(LabelForm, EndEmptiesTheRecordAndGoesToTheStartMenu) {
    for (const char* program : programs) {
        const FormatTable& t = table_of(program);
        Session s(t);
        s.state().settings.print_option = "3";
        // LAKE is typed without Enter, so End comes with an entry half done; nothing of it may
        // stay in the record.
        s.run(to_form(program) + line("00000017") + typed("LAKE") + Script{keys::end});
        EXPECT_EQ(s.state().record, LabelRecord{}) << program;
        EXPECT_EQ(s.state().settings.print_option.empty(), t.end_empties_print_option) << program;
        EXPECT_EQ(s.state().settings.height_choice, program == std::string_view("100") ? "1" : "");
        // The table tells which menu the program starts with. Its first item must be lit, whatever
        // was chosen on the way to the form.
        EXPECT_EQ(s.lit_item(t.start_menu == StartMenu::label_size_menu ? t.label_size_menu
                             : t.start_menu == StartMenu::entry_menu    ? t.entry_menu
                                                                        : t.print_option_menu),
                  1)
            << program;
    }
}

TEST(LabelForm, InsOnFieldTwoGoesStraightToTheConfirmation) {
    for (const char* program : programs) {
        Session s(table_of(program));
        // A value in a field that is jumped over, to show that Ins leaves it alone.
        s.state().record.field(3) = "SUMMER";
        s.run(to_form(program, program == std::string_view("100") ? "55" : "4") + line("00000017") +
              Script{keys::ins});
        EXPECT_EQ(s.last_command(), confirmation_box(program)) << program;
        EXPECT_EQ(s.state().field_number, 2);
        EXPECT_EQ(s.state().record.field(3), "SUMMER");
    }
}

TEST(LabelForm, HomeOnFieldOneKeepsTheAccessionNumber) {
    for (const char* program : programs) {
        Session s(table_of(program));
        s.run(to_form(program) + line("00000017") + Script{keys::ins} + typed("n") +
              Script{keys::home});
        const bool beeps = program != std::string_view("220");
        EXPECT_EQ(s.beeps(), beeps ? 1 : 0) << program;
        EXPECT_EQ(s.state().record.field(1), "00000017") << program;
        EXPECT_EQ(s.state().field_number, 1) << program;
        // 220 prints the number back over the full stops; the others leave them.
        EXPECT_EQ(s.text(3, 20, 8), beeps ? "........" : "00000017") << program;
    }
}

TEST(LabelForm, HomeEmptiesTheFieldAndSkipsToTheNext) {
    struct Case {
        const char* program;
        const char* choice;
        char size;
        int skip_to;  // fields 2 to skip_to - 1 entered, Home on skip_to
        int next;     // the field asked next, 0 for the confirmation
    };
    const Case cases[] = {
        {"350", "4", '2', 10, 11}, {"350", "4", '2', 11, 12}, {"350", "4", '2', 12, 0},
        {"350", "1", '1', 2, 0},   {"220", "4", '1', 8, 0},   {"220", "2", '1', 3, 4},
        {"100", "13", '1', 5, 6},  {"100", "13", '1', 6, 0},
    };
    for (const auto& c : cases) {
        Session s(table_of(c.program));
        // Distinct values show which field Home emptied and that the one before it kept its text.
        for (int n = 2; n <= 12; ++n) s.state().record.field(n) = "F" + std::to_string(n);
        // From field 2, skip_to - 2 Enters reach the wanted field: eight of them for field 10,
        // none for field 2.
        s.run(to_form(c.program, c.choice, c.size) + line("00000017") +
              repeat({keys::enter}, c.skip_to - 2) + Script{keys::home});
        EXPECT_EQ(s.state().record.field(c.skip_to), "") << c.program << " " << c.skip_to;
        EXPECT_EQ(s.state().record.field(c.skip_to - 1),
                  c.skip_to > 2 ? "F" + std::to_string(c.skip_to - 1) : "00000017");
        // Field 10 is read on row 12. The emptied field must show full stops, not its old text.
        EXPECT_EQ(s.text(c.skip_to + 2, 20, 3), "...");
        if (c.next == 0) {
            EXPECT_EQ(s.last_command(), confirmation_box(c.program)) << c.program;
        } else {
            EXPECT_EQ(s.state().field_number, c.next) << c.program;
        }
    }
}

// Keeps a copy of the screen as it was when the program saved it to buffer 1.
class SnapshotDisplay : public platform::ScreenCommandHandler {
public:
    // Keeps a reference only, so the inner handler must outlive this one.
    explicit SnapshotDisplay(platform::ScreenCommandHandler& inner) : m_inner(inner) {}
    // The copy is made before the command is passed on, so it holds the screen as the program had
    // drawn it up to then. A later save to the same buffer replaces it.
    void execute(std::string_view command, platform::CellGrid& grid) noexcept override {
        if (command.starts_with("~X:B=#1/"))
            saved = grid;
        m_inner.execute(command, grid);
    }
    platform::CellGrid saved;

private:
    platform::ScreenCommandHandler& m_inner;
};

TEST(LabelForm, FieldHelpBringsTheFormBackExactly) {
    struct Case {
        const char* program;
        const char* choice;
        int field;
    };
    const Case cases[] = {{"350", "4", 5}, {"220", "4", 8}, {"100", "55", 11}, {"350", "1", 1}};
    for (const auto& c : cases) {
        Session s(table_of(c.program));
        SnapshotDisplay snapshot(s.display);
        // Takes the place of the session's own display, which still gets the commands through
        // snapshot, so the checks on sent commands below keep working.
        s.vpc.console.attach_display(&snapshot);
        for (int n = 2; n <= 12; ++n) s.state().record.field(n) = "VALUE " + std::to_string(n);
        // to_form already ends on field 1. For field 5 it takes the number and then three Enters
        // from field 2.
        const Script to_field =
            c.field == 1 ? Script{} : line("00000017") + repeat({keys::enter}, c.field - 2);
        // Help must ignore the four keys before Esc without a sound. If one reached the form, the
        // field number or the grid could differ at the end.
        s.run(to_form(c.program, c.choice) + to_field + Script{keys::alt_h} +
              Script{keys::enter, keys::up, keys::home} + typed("q") + Script{keys::esc});
        EXPECT_TRUE(s.sent("~X:S=HELP1/")) << c.program;
        EXPECT_EQ(s.last_command(), "~X:S=#1/");
        EXPECT_EQ(s.state().field_number, c.field);
        // The saved form shows the field as full stops; the value comes back over them.
        platform::CellGrid expected = snapshot.saved;
        const std::string& value = s.state().record.field(c.field);
        // For field 5 the seven characters of VALUE 5 go to row 7, columns 20 to 26.
        for (std::size_t i = 0; i < value.size(); ++i) {
            expected.at(c.field + 2, 20 + static_cast<int>(i)) =
                platform::Cell{static_cast<std::uint8_t>(value[i]), colours(15, 0)};
        }
        EXPECT_EQ(s.vpc.console.grid().screen_text(), expected.screen_text()) << c.program;
        EXPECT_TRUE(s.vpc.console.grid() == expected) << c.program << ": colours";
        EXPECT_EQ(s.sounds(refusal) + s.beeps(), 0) << c.program;
    }
}

// --- the confirmation and the copies prompt ---------------------------------------

TEST(LabelForm, YOnThePlaceholderRedrawsAndBeepsIn350And100) {
    for (const char* program : programs) {
        Session s(table_of(program));
        // Ins on field 1 leaves the placeholder in the record. x gets the wrong-key tone and the
        // confirmation goes on waiting; y is then refused because no number was given.
        s.run(to_form(program) + Script{keys::ins} + typed("xy"));
        EXPECT_EQ(s.sounds(wrong_key), 1) << program;
        EXPECT_EQ(s.beeps(), program == std::string_view("220") ? 0 : 1) << program;
        EXPECT_FALSE(s.sent(copies_box)) << program;
        EXPECT_EQ(s.state().field_number, 1) << program;
        EXPECT_EQ(s.pauses().back(), 1) << program << ": the redraw";
    }
}

TEST(LabelForm, NShowsTheReentryNoticeWithTheAccessionNumber) {
    // The number stands 3 rows below and 13 columns to the right of the position in the command:
    // (15,20) gives (18,33) in 350.
    const std::tuple<const char*, const char*, platform::Position> cases[] = {
        {"350", "~X:S=350B,(7,49),(12,80),(15,20)/", {18, 33}},
        {"220", "~X:S=350B,(7,49),(12,80),(11,27)/", {14, 40}},
        {"100", "~X:S=350B,(7,49),(12,80),(15,25)/", {18, 38}},
    };
    for (const auto& [program, notice, at] : cases) {
        Session s(table_of(program));
        std::string on_notice;
        platform::Colours notice_colours{};
        // The redraw follows the 3-second pause, so the notice has to be read during it. at is a
        // structured binding, so the lambda takes its own copy by name.
        s.on_wait = [&, at = at](const Wait& w) {
            if (w.kind != WaitKind::pause || w.seconds != 3)
                return;
            on_notice = s.text(at.row, at.col, 8);
            notice_colours = s.colours_at(at.row, at.col);
        };
        s.run(to_form(program) + line("00000017") + Script{keys::ins} + typed("N"));
        EXPECT_TRUE(s.sent(notice)) << program;
        EXPECT_EQ(on_notice, "00000017") << program;
        EXPECT_EQ(notice_colours, colours(0, 15)) << program;
        EXPECT_EQ(s.pauses(), (std::vector<int>{1, 1, 3, 1})) << program;
        EXPECT_EQ(s.text(3, 20, 8), "00000017") << program << ": redrawn with its values";
        EXPECT_EQ(s.state().field_number, 1) << program;
    }
}

TEST(LabelForm, TheCopiesPromptTakesOnlyDigitsOneToNineAndHome) {
    for (const char* program : programs) {
        Session s(table_of(program));
        // 0, a letter, Enter and F1 are dropped without a sound, and the prompt stays as it was.
        s.run(to_form(program) + line("00000017") + Script{keys::ins} + typed("y") + typed("0A") +
              Script{keys::enter, keys::f(1)});
        EXPECT_EQ(s.last_command(), copies_box) << program;
        // The trap in force at this prompt decides how a failed alignment pattern would be
        // handled.
        EXPECT_EQ(s.state().trap,
                  program == std::string_view("220") ? ErrorTrap::general : ErrorTrap::none);
        // Goes on in the same session at the waiting prompt. The pattern counts as a printer run
        // of its own, so the copies that follow are the second run, index 1.
        s.run({keys::home}, LabelStep::copies_keys);
        EXPECT_EQ(s.vpc.printer.runs().size(), 1u) << program << ": the alignment pattern";
        EXPECT_EQ(s.last_command(), copies_box) << program << ": still waiting";
        s.run(typed("3"), LabelStep::copies_keys);
        EXPECT_TRUE(s.sent(printing_notice)) << program;
        EXPECT_EQ(s.state().copies, 3);
        ASSERT_EQ(s.vpc.printer.runs().size(), 2u) << program;
        EXPECT_TRUE(s.vpc.printer.runs()[1].completed) << program;
        EXPECT_TRUE(s.sent("~X:S=350A,(1,49),(13,80),(10,25)/")) << program << ": saved, asked";
        EXPECT_EQ(s.sounds(refusal) + s.sounds(wrong_key) + s.beeps(), 0) << program;
    }
}

// --- after the save and after a load ------------------------------------------------

TEST(LabelForm, TheAnotherRecordQuestionMovesTheAccessionNumbersOn) {
    struct Case {
        const char* program;
        const char* answer;
        bool next_record;
        // The default lets most cases leave it out; the last one sets 2 to bring up the second
        // form of 350.
        const char* label_size = "1";
    };
    // xY shows two things at once: a key that is no answer is passed over, and a capital letter
    // counts.
    const Case cases[] = {{"350", "xY", true},    {"220", "y", true},  {"100", "y", true},
                          {"350", "n", false},    {"220", "N", false}, {"100", "n", false},
                          {"350", "y", true, "2"}};
    for (const auto& c : cases) {
        const FormatTable& t = table_of(c.program);
        Session s(t);
        // The run enters at the question itself, so the state that a finished save would leave is
        // set by hand.
        s.state().drive_spec = "B:";
        s.state().settings = {"1", c.label_size, "1", "23", "LL"};
        s.state().record.field(1) = "00000017";
        s.state().record.field(2) = "MOUNTAIN LAKE";
        s.state().previous_accession = "00000016";
        s.run(typed(c.answer), LabelStep::another_record_question);
        const bool large_350 = c.label_size == std::string_view("2");
        EXPECT_TRUE(s.sent("~X:S=350A,(1,49),(13,80),(10,25)/"));
        // Moved on from 16 to the record's own 17, whether the answer was y or n.
        EXPECT_EQ(s.state().previous_accession, "00000017") << c.program;
        EXPECT_EQ(s.state().record.field(2), "MOUNTAIN LAKE");
        if (c.next_record) {
            EXPECT_EQ(s.state().record.field(1), accession_placeholder) << c.program;
            EXPECT_EQ(s.text(3, 20, 8), "********") << c.program;
            const std::string prev =
                (c.program == std::string_view("100") ? "  " : "") + std::string("00000017 = P");
            EXPECT_EQ(s.text(3, 30, static_cast<int>(prev.size())), prev) << c.program;
            EXPECT_EQ(s.text(4, 20, 13), "MOUNTAIN LAKE");
            // 350 clears and sends the form of the size in force, then redraws it:
            // the other size's form never shows in between.
            const bool is_350 = c.program == std::string_view("350");
            EXPECT_EQ(s.count("~X:S=350/"), is_350 && !large_350 ? 2 : 0) << c.label_size;
            EXPECT_EQ(s.count("~X:S=351/"), is_350 && large_350 ? 2 : 0) << c.label_size;
        } else {
            // With n the number is emptied instead of being replaced by the stars, and no form may
            // be sent.
            EXPECT_EQ(s.state().record.field(1), "") << c.program;
            EXPECT_FALSE(s.sent(form_screen(c.program))) << c.program;
        }
    }
}

TEST(LabelForm, TheSuffixCheckConfirmsOrReplacesTheLoadedSuffix) {
    struct Case {
        const char* program;
        Script keys;
        const char* suffix;
        const char* box;
    };
    const Case cases[] = {
        {"350", {keys::enter}, "SET 4", "~X:S=CHECK,(1,1),(8,55),(10,15)/"},
        {"220", line("OWNER"), "OWNER", "~X:S=CHECK,(1,1),(8,55),(10,15)/"},
        {"100", line("OWNER"), "OWNER", "~X:S=MISC,(17,1),(24,55),(10,15)/"},
    };
    for (const auto& c : cases) {
        Session s(table_of(c.program));
        s.state().settings = {"2", "1", "3", "38", "LL"};
        s.vpc.console.set_colours(14, 0);
        s.run(c.keys, LabelStep::suffix_check);
        EXPECT_TRUE(s.sent(c.box)) << c.program;
        // Enter alone keeps the suffix on offer, and a typed line replaces it.
        EXPECT_EQ(s.program().record().accessionSuffix, c.suffix) << c.program;
        EXPECT_EQ(s.pauses().front(), 1);
        EXPECT_EQ(s.count("~X:S=100/"), c.program == std::string_view("100") ? 2 : 0)
            << c.program << ": 100 sends its form after a clear, then the redraw";
        EXPECT_EQ(s.state().field_number, 1) << c.program << ": the redraw asks field 1";
    }
}

TEST(LabelForm, TheSuffixCheckShowsTheLoadedSuffixInTheLoadsColours) {
    Session s(table_of("350"));
    // The prompt uses the colours that are current instead of setting its own, so they are set
    // before the run.
    s.vpc.console.set_colours(14, 0);
    // No keys are sent, so the run stops at the suffix prompt with the offered value still on the
    // screen.
    s.run({}, LabelStep::suffix_check);
    EXPECT_EQ(s.text(16, 21, 5), "SET 4");
    EXPECT_EQ(s.colours_at(16, 21), colours(14, 0));
}

}  // namespace
}  // namespace kadrix::labels::testing
