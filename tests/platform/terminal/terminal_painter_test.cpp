// TerminalPainter: the bytes that bring a terminal from one frame to the
// next, with the terminfo entries of real terminal types (xterm-256color,
// the Linux console, vt100, and some older ones that wrap at the last
// column or erase without the background colour).
#include "platform/terminal/private/terminal_painter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kadrix::platform {
namespace {

// Terminal colours: 0 black, 1 red, 4 blue, 7 white; 9 bright red.
constexpr CellLook black{0, 0, false, false};
constexpr CellLook white_on_blue{7, 4, false, false};
constexpr CellLook red_on_blue{1, 4, false, false};
constexpr CellLook bold_white_on_blue{7, 4, true, false};
constexpr CellLook black_on_white{0, 7, false, false};
constexpr CellLook plain{-1, -1, false, false};

TerminfoEntry entry_of(const char* term) {
    return load_terminfo_entry(term, -1, TerminalCharset{});
}

// A terminal of rows x cols, painted frame after frame; cells are set by
// text, the rest stays blank (black, or the terminal's own colours).
class Scene {
public:
    Scene(const TerminfoEntry& entry, int rows, int cols, CellLook blank = black)
        : m_painter(entry, true) {
        m_frame.rows = rows;
        m_frame.cols = cols;
        m_frame.blank = DrawnCell{TerminalGlyph{L' ', false}, blank};
        m_frame.cells.assign(static_cast<std::size_t>(rows * cols), m_frame.blank);
    }

    Scene& put(int row, int col, std::wstring_view text, CellLook look, bool line_drawing = false) {
        for (wchar_t ch : text) {
            m_frame.at(row, col++) = DrawnCell{TerminalGlyph{ch, line_drawing}, look};
        }
        return *this;
    }
    Scene& cursor(int row, int col) {
        m_frame.cursor = TerminalPoint{row, col};
        return *this;
    }
    Scene& no_cursor() {
        m_frame.cursor.reset();
        return *this;
    }
    std::string paint() {
        std::string out;
        m_painter.paint(m_frame, out);
        return out;
    }
    TerminalPainter& painter() { return m_painter; }

private:
    TerminalPainter m_painter;
    TerminalFrame m_frame;
};

// A field of 10 cells at row 1, column 2, with "ab" typed; the cursor after it.
Scene typed_ab(const TerminfoEntry& entry) {
    Scene s(entry, 3, 20);
    s.put(1, 2, L"ab        ", black_on_white).cursor(1, 4);
    s.paint();
    return s;
}

// After the first character the pen is the field's (where the terminal has
// no bce, the first paint ended in the black of the blanks drawn after it).
TEST(TerminalPainter, ACharacterTypedCostsOneByteAndABackspaceThree) {
    for (const char* term : {"xterm-256color", "linux", "vt100", "screen"}) {
        SCOPED_TRACE(term);
        Scene s = typed_ab(entry_of(term));
        EXPECT_EQ(s.paint(), "") << "nothing changed";
        s.put(1, 4, L"c", black_on_white).cursor(1, 5);
        EXPECT_EQ(s.paint().back(), 'c');
        s.put(1, 5, L"d", black_on_white).cursor(1, 6);
        EXPECT_EQ(s.paint(), "d");
        s.put(1, 5, L" ", black_on_white).cursor(1, 5);
        EXPECT_EQ(s.paint(), "\b \b");
    }
}

TEST(TerminalPainter, TheFirstPaintSetsTheUnknownPenClearsAndDrawsWhatTheClearLeft) {
    Scene s(entry_of("xterm-256color"), 1, 6);
    s.put(0, 0, L"ab", white_on_blue);
    EXPECT_EQ(s.paint(),
              "\x1b[?25l"            // the cursor hidden before anything is drawn
              "\x1b(B\x1b[0;30;40m"  // sgr0, then the blanks' colours in one SGR
              "\x1b[H\x1b[2J"        // cleared in them (bce): the blanks are drawn
              "\x1b[37;44mab");
    s.painter().forget_screen();
    EXPECT_EQ(s.paint(), "\x1b[30;40m\x1b[H\x1b[2J\x1b[37;44mab") << "the pen is still known";
    s.painter().forget_after_stop();
    EXPECT_EQ(s.paint(), "\x1b[?25l\x1b(B\x1b[0;30;40m\x1b[H\x1b[2J\x1b[37;44mab")
        << "a stop's restore reset the pen and showed the cursor";
}

struct ChangeCase {
    const char* name;
    std::wstring_view text;  // written at row 0, column 1, over "abc" in white on blue
    CellLook look;
    std::string expected;
};

TEST(TerminalPainter, ThePenChangesOnlyWhereTheLookDoes) {
    const ChangeCase cases[] = {
        {"same look", L"x", white_on_blue, "\bx"},
        {"the foreground alone", L"x", red_on_blue, "\b\x1b[31mx"},
        {"both colours in one SGR", L"x", black_on_white, "\b\x1b[30;47mx"},
        {"bold comes on", L"x", bold_white_on_blue, "\b\x1b[1mx"},
        {"the terminal's own colours need a reset", L"x", plain, "\b\x1b(B\x1b[mx"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(entry_of("xterm-256color"), 1, 10);
        s.put(0, 0, L"abc", white_on_blue).cursor(0, 2);
        s.paint();
        s.put(0, 1, c.text, c.look).cursor(0, 2);
        EXPECT_EQ(s.paint(), c.expected);
    }
}

// setf and setb number blue 1 and red 4: xterm's own setf turns them back
// into the ANSI SGRs.
TEST(TerminalPainter, ColoursGoThroughSetfAndSetbWhereTheTerminalHasNoSetaf) {
    TerminfoEntry entry = entry_of("xterm");
    ASSERT_FALSE(entry.foreground_bgr.empty());
    entry.foreground.clear();
    entry.background.clear();
    Scene s(entry, 1, 10);
    s.put(0, 0, L"a", white_on_blue).put(0, 1, L"b", red_on_blue);
    const std::string out = s.paint();
    EXPECT_EQ(out.substr(out.find("\x1b[37")), "\x1b[37;44ma\x1b[31mb");
}

TEST(TerminalPainter, AnAttributeGoingOffIsAResetAndWhatStays) {
    Scene s(entry_of("xterm-256color"), 1, 10);
    s.put(0, 0, L"ab", bold_white_on_blue).cursor(0, 2);
    s.paint();
    s.put(0, 2, L"c", white_on_blue).cursor(0, 3);
    EXPECT_EQ(s.paint(), "\x1b(B\x1b[0;37;44mc");
}

struct MotionCase {
    const char* name;
    std::vector<int> changed;  // columns of row 2 that change, left to right
    std::string expected;
};

// Row 2 holds "abcdefghij" and the cursor stands after "b" (row 2, column 2)
// before each case.
TEST(TerminalPainter, TheCursorMovesOnlyWhereTheNextCellIsNotWhereItStands) {
    const MotionCase cases[] = {
        {"the cell under the cursor, then the next", {2, 3}, "CD"},
        {"a gap of two unchanged cells is written again", {2, 5}, "CdeF"},
        {"one step left", {1}, "\bB"},
        {"far along the row: a count",
         {2, 75},
         "C\x1b[72C"
         "Z"},
        {"the start of the row", {0}, "\rA"},
    };
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(entry_of("xterm-256color"), 4, 80);
        s.put(2, 0, L"abcdefghij", white_on_blue).put(2, 75, L"z", white_on_blue).cursor(2, 2);
        s.paint();
        for (int col : c.changed) {
            const wchar_t upper[2] = {col == 75 ? L'Z' : static_cast<wchar_t>(L'A' + col), 0};
            s.put(2, col, upper, white_on_blue);
        }
        s.no_cursor();
        EXPECT_EQ(s.paint(), "\x1b[?25l" + c.expected);
    }
}

TEST(TerminalPainter, AnotherRowIsReachedByCupAndTheTopLeftByHome) {
    Scene s(entry_of("xterm-256color"), 4, 20);
    s.put(1, 1, L"a", white_on_blue).cursor(1, 2);
    s.paint();
    s.put(3, 5, L"b", white_on_blue).put(0, 0, L"c", white_on_blue).cursor(3, 6);
    EXPECT_EQ(s.paint(), "\x1b[Hc\x1b[4;6Hb");
}

TEST(TerminalPainter, ARunOfBlanksIsErasedWhereThatIsShorter) {
    const struct {
        const char* term;
        std::string expected;
    } cases[] = {
        // erased in the background colour (bce): ech and a motion past it,
        // then el to the end of the row
        {"xterm-256color", "\x1b[18X\x1b[18Cz\x1b[K\x1b[2G"},
        // no bce: the blanks are written (and the first paint ended in the
        // black of the blanks after the text); after the last column the
        // cursor's place is not known
        {"tmux-256color",
         "\x1b[37;44m" + std::string(18, ' ') + "z" + std::string(20, ' ') + "\x1b[1;2H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        Scene s(entry_of(c.term), 2, 40);
        s.put(0, 0, L"x" + std::wstring(29, L'y'), white_on_blue).cursor(0, 1);
        s.paint();
        s.put(0, 1, std::wstring(18, L' ') + L"z" + std::wstring(20, L' '), white_on_blue);
        EXPECT_EQ(s.paint(), c.expected);
    }
}

TEST(TerminalPainter, BlanksInTheTerminalsOwnColoursAreErasedWithoutBce) {
    Scene s(entry_of("tmux-256color"), 2, 40, plain);
    s.put(0, 0, std::wstring(40, L'y'), plain).cursor(0, 0);
    s.paint();
    s.put(0, 0, std::wstring(40, L' '), plain);
    EXPECT_EQ(s.paint(), "\x1b[K");
}

TEST(TerminalPainter, TheLineDrawingSetIsSelectedAroundItsPieces) {
    const struct {
        const char* term;
        std::string expected;
    } cases[] = {
        {"xterm-256color", "\x1b(0lqk\x1b(BAB\x1b(0x"},
        {"vt100",
         "\x0elqk\x0f"
         "AB\x0ex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        Scene s(entry_of(c.term), 1, 10, plain);
        s.cursor(0, 0);
        s.paint();
        s.put(0, 0, L"lqk", plain, true).put(0, 3, L"AB", plain).put(0, 5, L"x", plain, true);
        s.cursor(0, 6);
        EXPECT_EQ(s.paint(), c.expected);
    }
}

TEST(TerminalPainter, TheBottomRightCellNeverScrollsTheScreen) {
    const struct {
        const char* term;
        std::string expected;  // for "yz" in the last two cells of the last row
    } cases[] = {
        {"xterm-256color", "y\x1b[?7lz\x1b[?7h"},  // the margins off around it
        {"screen", "yz"},                          // the wrap waits for the next character
        {"ansi", "y\x1b[Dz\x1b[D\x1b[1@y"},        // z pushed into the corner
        {"mach-color", "y"},                       // no way: the corner is left
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        Scene s(entry_of(c.term), 2, 6, plain);
        s.cursor(1, 4);
        s.paint();
        s.put(1, 4, L"yz", plain).no_cursor();
        const std::string out = s.paint();
        EXPECT_EQ(out.substr(out.find('y')), c.expected);
    }
}

// Where the terminal does not say motions are safe in attributes (no msgr),
// bold and line drawing are reset before the cursor moves.
TEST(TerminalPainter, WithoutMsgrThePenIsResetBeforeAMove) {
    TerminfoEntry entry = entry_of("xterm-256color");
    entry.moves_in_attributes = false;
    Scene s(entry, 2, 20);
    s.put(0, 0, L"a", white_on_blue).cursor(0, 1);
    s.paint();
    s.put(0, 1, L"b", bold_white_on_blue).put(1, 5, L"c", bold_white_on_blue).cursor(0, 1);
    EXPECT_EQ(s.paint(), "\x1b[1mb\x1b(B\x1b[m\x1b[2;6H\x1b[1;37;44mc\x1b(B\x1b[m\x1b[1;2H");
}

TEST(TerminalPainter, TheCursorIsHiddenBeforeDrawingAndShownAfter) {
    Scene s(entry_of("xterm-256color"), 1, 10);
    s.put(0, 0, L"a", white_on_blue).no_cursor();
    s.paint();
    s.put(0, 1, L"b", white_on_blue).cursor(0, 5);
    EXPECT_EQ(s.paint(), "b\x1b[3C\x1b[?12l\x1b[?25h");
    s.no_cursor();
    EXPECT_EQ(s.paint(), "\x1b[?25l");
    EXPECT_EQ(s.paint(), "");
}

TEST(PenChanges, PlainSgrsOfOneChangeGoAsOne) {
    const struct {
        const char* written;
        std::size_t joinable_from;
        const char* piece;
        const char* expected;
    } cases[] = {
        {"\x1b[31m", 0, "\x1b[44m", "\x1b[31;44m"},
        {"\x1b(B\x1b[m", 0, "\x1b[1m", "\x1b(B\x1b[0;1m"},  // ESC [ m is SGR 0
        {"\x1b[1m", 0, "\x1b[m", "\x1b[1;0m"},
        {"\x1b[31m", 5, "\x1b[44m", "\x1b[31m\x1b[44m"},  // written before this change
        {"am", 0, "\x1b[1m", "am\x1b[1m"},                // text, not a sequence
        {"\x1b(0", 0, "\x1b[1m", "\x1b(0\x1b[1m"},
        {"\x1b[31m", 0, "\x1b[?25l", "\x1b[31m\x1b[?25l"},
        {"\x1b[38:5:1m", 0, "\x1b[44m", "\x1b[38:5:1m\x1b[44m"},
    };
    for (const auto& c : cases) {
        std::string out = c.written;
        append_sgr(out, c.joinable_from, c.piece);
        EXPECT_EQ(out, c.expected) << c.written << " + " << c.piece;
    }
}

}  // namespace
}  // namespace kadrix::platform
