// The field line editor's rules, run through the settings of the label
// programs and of the main menu program.
#include "ui/field_editor.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/scenario.h"

namespace kadrix::ui {
namespace {

using kadrix::testing::line;
using kadrix::testing::Scenario;
using kadrix::testing::Script;
using kadrix::testing::typed;
using platform::Key;
using platform::Sound;
namespace keys = platform::keys;

// The tone that counts as a refusal in these tests. It must equal the one the editor plays:
// otherwise the counts drop to 0 and the check of all sounds in run fails too.
const Sound refusal = platform::tone_of(37, 10);

// In the expected field a full stop is an unfilled cell, while a typed blank shows as a blank. A
// typed full stop looks like an unfilled cell, so for "X." only the text tells the two apart.
struct Case {
    const char* name;
    Script keys;
    ExitKey exit;
    std::string text;   // the result, for Enter
    std::string field;  // what the field's cells show afterwards
    int refusals;
};

struct Outcome {
    EditResult result;
    std::string field;
    int refusals = 0;
};

// All keys are queued before the edit starts, so a script needs a key that ends the edit; when the
// keys run out first, the editor throws InputEnded. The old text fills the usual width of 8
// exactly, so an untouched field reads back as OLDVALUE.
Outcome run(const EditorSettings& settings, const Script& script, int width = 8,
            std::string_view shown = "OLDVALUE") {
    Scenario s{"C"};
    s.vpc.console.locate(3, 20);
    s.vpc.console.print(shown);
    s.type(script);
    FieldEditor editor(s.pc());
    Outcome r;
    r.result = editor.edit(3, 20, width, settings);
    r.field = s.text(3, 20, width);
    r.refusals = s.sounds(refusal);
    // The speaker's total must equal the refusals, so a sound of another kind fails here in
    // whichever test called run.
    EXPECT_EQ(s.vpc.speaker.sounds().size(), static_cast<std::size_t>(r.refusals));
    return r;
}

// Rules shared by every kind of program.
const Case common_cases[] = {
    {"Enter before any character keeps the old text", Script{keys::enter}, ExitKey::enter, "",
     "OLDVALUE", 0},
    {"the first character wipes the field", line("A"), ExitKey::enter, "A", "A.......", 0},
    {"eight characters fit, a ninth is refused", line("123456789"), ExitKey::enter, "12345678",
     "12345678", 1},
    {"Backspace and Enter still work when full",
     typed("12345678") + Script{keys::backspace, keys::enter}, ExitKey::enter, "1234567",
     "1234567.", 0},
    {"Backspace with nothing typed", Script{keys::backspace, keys::enter}, ExitKey::enter, "",
     "OLDVALUE", 1},
    {"Backspace after A B leaves A and a full stop",
     typed("AB") + Script{keys::backspace, keys::enter}, ExitKey::enter, "A", "A.......", 0},
    {"a first full stop is refused", line(".X"), ExitKey::enter, "X", "X.......", 1},
    {"a later full stop is taken", line("X."), ExitKey::enter, "X.", "X.......", 0},
    {"leading and inner blanks stay, trailing ones go", line(" A  B  "), ExitKey::enter, " A  B",
     " A  B  .", 0},
    {"A blank blank gives A", line("A  "), ExitKey::enter, "A", "A  .....", 0},
    {"Tab and Ctrl letters are refused", line("\t\x01Q"), ExitKey::enter, "Q", "Q.......", 2},
    {"arrows and function keys are refused",
     Script{keys::up, keys::left, keys::f(1), keys::page_down} + line("Z"), ExitKey::enter, "Z",
     "Z.......", 4},
    {"characters from 128 up are taken", line("\x82\xFF"), ExitKey::enter, "\x82\xFF",
     "\u00E9\u00A0......", 0},
    {"a character the PC cannot hold is refused, first or later",
     Script{keys::foreign_character} + typed("Z") + Script{keys::foreign_character, keys::enter},
     ExitKey::enter, "Z", "Z.......", 2},
    {"Esc ends the edit without a result", typed("AB") + Script{keys::esc}, ExitKey::esc, "",
     "AB......", 0},
    {"End ends the edit without a result", typed("AB") + Script{keys::end}, ExitKey::end, "",
     "AB......", 0},
};

// Sixteen cases under three settings make 48 runs, each on a fresh screen. A case belongs in the
// table if all three programs treat its keys alike; quotes, commas, Home, Ins, Del and Alt+H
// differ and have tests of their own.
TEST(FieldEditor, CommonRulesInEveryProgram) {
    for (const EditorSettings* settings :
         {&editor_settings::label_form, &editor_settings::label_prompt,
          &editor_settings::main_menu}) {
        for (const auto& c : common_cases) {
            Outcome r = run(*settings, c.keys);
            EXPECT_EQ(r.result.exit, c.exit) << c.name;
            EXPECT_EQ(r.result.text, c.text) << c.name;
            EXPECT_EQ(r.field, c.field) << c.name;
            EXPECT_EQ(r.refusals, c.refusals) << c.name;
        }
    }
}

// Every code below 32 that is not Backspace, Enter or Esc is refused and
// changes nothing, in every program: the field shows what it showed.
TEST(FieldEditor, ControlCodesAreRefusedEverywhere) {
    for (const EditorSettings* settings :
         {&editor_settings::label_form, &editor_settings::label_prompt,
          &editor_settings::main_menu}) {
        for (int code = 1; code < 32; ++code) {
            // Backspace, Enter and Esc, which the editor acts on. The other 28 codes are tried.
            if (code == 8 || code == 13 || code == 27) {
                continue;
            }
            const Key key = Key::character(static_cast<std::uint8_t>(code));
            // The first character that is taken wipes the field. A refused one must not count as
            // the first, so the old text is still there after Enter.
            Outcome first = run(*settings, {key, keys::enter});
            EXPECT_EQ(first.field, "OLDVALUE") << code;
            EXPECT_EQ(first.refusals, 1) << code;
            // The same code once more after a character was taken, when the field is already
            // wiped: the A must stay and nothing be added.
            Outcome later = run(*settings, typed("A") + Script{key, keys::enter});
            EXPECT_EQ(later.result.text, "A") << code;
            EXPECT_EQ(later.refusals, 1) << code;
        }
    }
}

TEST(FieldEditor, LabelProgramsRefuseQuotesAndCommasTheMainMenuTakesThem) {
    Outcome label = run(editor_settings::label_form, line("A,\"B"));
    // The comma and the quote are dropped one by one, with a sound for each, and the characters
    // around them close up.
    EXPECT_EQ(label.result.text, "AB");
    EXPECT_EQ(label.refusals, 2);
    Outcome menu = run(editor_settings::main_menu, line("A,\"B"));
    EXPECT_EQ(menu.result.text, "A,\"B");
    EXPECT_EQ(menu.refusals, 0);
}

TEST(FieldEditor, CommandKeysPerKindOfProgram) {
    struct KeyCase {
        Key key;
        ExitKey exit;
    };
    const KeyCase commands[] = {{keys::home, ExitKey::home}, {keys::alt_h, ExitKey::alt_h},
                                {keys::ins, ExitKey::ins},   {keys::del, ExitKey::del},
                                {keys::end, ExitKey::end},   {keys::esc, ExitKey::esc}};
    for (const auto& c : commands) {
        // The label form takes all six keys, the main menu three and the prompt two. A key missing
        // from a program's set is refused like any other character it cannot use.
        const bool in_menu =
            c.exit == ExitKey::alt_h || c.exit == ExitKey::end || c.exit == ExitKey::esc;
        const bool in_prompt = c.exit == ExitKey::end || c.exit == ExitKey::esc;
        // No Enter follows here: if the form did not take the key, the input would run out and the
        // edit would throw.
        Outcome form = run(editor_settings::label_form, {c.key});
        EXPECT_EQ(form.result.exit, c.exit);
        // The Enter behind the key ends the edit where the key is refused, giving ExitKey::enter
        // and one refusal. Where the key is taken, the edit is over before the Enter is read.
        Outcome menu = run(editor_settings::main_menu, {c.key, keys::enter});
        EXPECT_EQ(menu.result.exit, in_menu ? c.exit : ExitKey::enter);
        EXPECT_EQ(menu.refusals, in_menu ? 0 : 1);
        Outcome prompt = run(editor_settings::label_prompt, {c.key, keys::enter});
        EXPECT_EQ(prompt.result.exit, in_prompt ? c.exit : ExitKey::enter);
        EXPECT_EQ(prompt.refusals, in_prompt ? 0 : 1);
    }
}

TEST(FieldEditor, HomeAndAltHBlankTheFieldAtColumn20InTheLabelPrograms) {
    for (Key key : {keys::home, keys::alt_h}) {
        Scenario s{"C"};
        s.vpc.console.locate(5, 20);
        s.vpc.console.print("MOUNTAIN LAKE");
        s.type({key});
        FieldEditor(s.pc()).edit(5, 20, 30, editor_settings::label_form);
        // One cell more than the width of 30 is read. The full stops must cover the whole old text
        // and the rest of the field, and the blank after them shows that the wiping stops at the
        // field's end.
        EXPECT_EQ(s.text(5, 20, 31), std::string(30, '.') + " ");
    }
    // The main menu program's Alt+H leaves the field as it is.
    Outcome menu = run(editor_settings::main_menu, {keys::alt_h});
    EXPECT_EQ(menu.field, "OLDVALUE");
}

TEST(FieldEditor, TheEditIsInBrightWhiteOnBlackWithTheCursorOnTheNextCell) {
    Scenario s{"C"};
    s.type(typed("AB"));
    FieldEditor editor(s.pc());
    // The script has no key to end the edit, so the exception leaves the screen just as it stood
    // during typing. After a normal Enter the cursor would have moved on and be hidden.
    EXPECT_THROW(editor.edit(16, 44, 8, editor_settings::label_prompt), platform::InputEnded);
    // Two characters from column 44 on put the cursor at column 46.
    EXPECT_EQ(s.vpc.console.cursor(), (platform::Position{16, 46}));
    EXPECT_TRUE(s.vpc.console.cursor_visible());
    EXPECT_EQ(s.colours_at(16, 44), platform::colours(15, 0));
    // Column 51 is the last of the eight cells, 44 + 8 - 1. Nothing was typed there, so the
    // colours must come from setting up the whole field and not from the typed characters.
    EXPECT_EQ(s.colours_at(16, 51), platform::colours(15, 0));
}

TEST(FieldEditor, EnterPrintsTheResultAndEndsTheLine) {
    Scenario s{"C"};
    s.type(line("AB "));
    EditResult r = FieldEditor(s.pc()).edit(21, 28, 25, editor_settings::main_menu);
    EXPECT_EQ(r.text, "AB");
    // Printing the result ends the line, so the cursor goes from row 21 to the first column of row
    // 22, wherever in the row the field began.
    EXPECT_EQ(s.vpc.console.cursor(), (platform::Position{22, 1}));
    EXPECT_FALSE(s.vpc.console.cursor_visible());
}

}  // namespace
}  // namespace kadrix::ui
