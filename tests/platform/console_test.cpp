/*
 * Drives a text console of 25 rows and 80 columns and reads back its cells, colours and cursor.
 * Each test makes its own Console, so no state passes between them and their order is free.
 * Positions are row first, then column, both counted from 1. Much of the expected behaviour rests
 * on two rules: a wrap at column 80 waits for the next glyph, and a line end on the last row of
 * the window, or of the screen when none is set, scrolls. Two small recording classes take the
 * place of the display service and the screen output.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

namespace kadrix::platform {
namespace {

std::string row(const Console& c, int r) {
    return c.grid().row_text(r);
}
// For a row of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole string
// is erased and the result is empty.
std::string trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

TEST(Console, PrintPlacesTextInTheCurrentColoursAndMovesTheCursor) {
    Console c;
    c.set_colours(15, 4);
    c.locate(16, 7);
    c.print("  2 X 2");
    EXPECT_EQ(c.grid().text_at({16, 7}, 7), "  2 X 2");
    EXPECT_EQ(c.grid().at(16, 9).colours, colours(15, 4));
    // The 7 characters fill columns 7 to 13. Column 14 is where the cursor stops, and it keeps the
    // default colours 7 on 0.
    EXPECT_EQ(c.grid().at(16, 14).colours, colours(7, 0));  // untouched
    EXPECT_EQ(c.cursor(), (Position{16, 14}));
}

TEST(Console, EveryByteIsAGlyphNeverAControlCode) {
    Console c;
    // The length is given, so only the first 17 bytes are printed, ending with HELP. Each takes
    // one cell, including CR, LF and escape, which puts the cursor in column 18.
    c.print(std::string("\x10\r\n\x07\x1B[2J~X:S=HELP1/", 17));
    EXPECT_EQ(c.grid().at(1, 1).ch, 16);
    EXPECT_EQ(c.grid().at(1, 2).ch, 13);
    EXPECT_EQ(c.grid().at(1, 3).ch, 10);
    EXPECT_EQ(c.grid().bytes_at({1, 6}, 12), "[2J~X:S=HELP");
    EXPECT_EQ(c.cursor(), (Position{1, 18}));
}

TEST(Console, LineEndIsColumnOneOfTheNextRow) {
    Console c;
    c.locate(16, 21);
    c.print_line("AB");
    EXPECT_EQ(c.cursor(), (Position{17, 1}));
}

TEST(Console, WrapAtColumn80IsDeferredUntilTheNextGlyph) {
    Console c;
    // X goes to column 79 and Y to column 80. The cursor stays at 80 until Z forces the wrap, so Z
    // lands in column 1 of row 6.
    c.locate(5, 79);
    c.print("XY");
    EXPECT_EQ(c.cursor(), (Position{5, 80}));  // still on the row
    c.print("Z");
    EXPECT_EQ(c.grid().at(6, 1).ch, 'Z');
    EXPECT_EQ(c.cursor(), (Position{6, 2}));

    // A full row followed by a line end takes one row, not two.
    Console d;
    d.locate(3, 1);
    // The line end uses up the waiting wrap. If both counted, the cursor would be on row 5.
    d.print_line(std::string(80, 'A'));
    EXPECT_EQ(d.cursor(), (Position{4, 1}));
}

TEST(Console, TheLastCellOfTheScreenCanBeWrittenWithoutScrolling) {
    Console c;
    c.locate(1, 1);
    c.print("TOP");
    c.locate(25, 80);
    // A wrap made at once would scroll here and push TOP off the screen.
    c.print("X");
    EXPECT_EQ(trimmed(row(c, 1)), "TOP");
    EXPECT_EQ(c.grid().at(25, 80).ch, 'X');
}

TEST(Console, LineEndOnRow25ScrollsTheWholeScreenWhenNoWindowIsSet) {
    Console c;
    c.locate(1, 1);
    c.print("FIRST");
    c.locate(2, 1);
    c.print("SECOND");
    c.locate(25, 1);
    // LAST is written on row 25 first, then its line end moves everything up one row: FIRST is
    // lost and LAST ends on row 24.
    c.print_line("LAST");
    EXPECT_EQ(trimmed(row(c, 1)), "SECOND");
    EXPECT_EQ(trimmed(row(c, 24)), "LAST");
    EXPECT_EQ(trimmed(row(c, 25)), "");
    EXPECT_EQ(c.cursor(), (Position{25, 1}));
}

TEST(Console, TheTextWindowScrollsOnlyItsOwnRows) {
    Console c;
    c.locate(2, 1);
    c.print("ABOVE");
    c.locate(19, 1);
    c.print("BELOW");
    // Setting the window also moves the cursor to its first row. Without that the loop would go on
    // from row 19, where BELOW was printed.
    c.set_window(3, 18);
    EXPECT_EQ(c.cursor(), (Position{3, 1}));
    for (int i = 1; i <= 20; ++i) {
        c.print_line("LINE " + std::to_string(i));
    }
    // 20 lines in a 16-row window: lines 5 to 20 remain, the last row blank
    // after the final line end.
    EXPECT_EQ(trimmed(row(c, 2)), "ABOVE");
    EXPECT_EQ(trimmed(row(c, 3)), "LINE 6");
    EXPECT_EQ(trimmed(row(c, 17)), "LINE 20");
    EXPECT_EQ(trimmed(row(c, 18)), "");
    EXPECT_EQ(trimmed(row(c, 19)), "BELOW");
    EXPECT_EQ(c.cursor(), (Position{18, 1}));
}

TEST(Console, WrapInsideTheWindowScrollsTheWindow) {
    Console c;
    c.set_window(3, 4);
    // Three full rows in a window of two: the first glyph of the third row scrolls once. The wrap
    // after the last glyph is still waiting, so row 4 stays full.
    c.print(std::string(80 * 3, 'W'));
    EXPECT_EQ(c.grid().at(2, 1).ch, ' ');
    EXPECT_EQ(c.grid().at(3, 80).ch, 'W');
    EXPECT_EQ(c.grid().at(4, 80).ch, 'W');
    EXPECT_EQ(c.grid().at(5, 1).ch, ' ');
}

TEST(Console, OutputBelowTheWindowNeverScrolls) {
    Console c;
    c.locate(1, 1);
    c.print("TOP");
    c.set_window(3, 18);
    c.locate(25, 1);
    c.print_line("X");
    // Row 25 lies outside the window, so the line end after X only returns to column 1, and Y
    // overwrites X.
    c.print_line("Y");
    EXPECT_EQ(trimmed(row(c, 1)), "TOP");
    EXPECT_EQ(c.grid().at(25, 1).ch, 'Y');
}

TEST(Console, ClearWindowAndClearScreenUseTheCurrentColours) {
    Console c;
    c.locate(2, 1);
    c.print("KEEP");
    c.locate(10, 1);
    c.print("GONE");
    // Set before clearing, because the blank cells take the colours that are current at that
    // moment.
    c.set_colours(14, 0);
    c.set_window(3, 18);
    c.clear_window();
    EXPECT_EQ(trimmed(row(c, 2)), "KEEP");
    EXPECT_EQ(trimmed(row(c, 10)), "");
    EXPECT_EQ(c.grid().at(10, 1).colours, colours(14, 0));
    EXPECT_EQ(c.cursor(), (Position{3, 1}));

    // With the window lifted, the clearing below covers all 25 rows and puts the cursor at row 1,
    // column 1 instead of the window's top.
    c.lift_window();
    EXPECT_FALSE(c.window_active());
    c.set_colours(7, 1);
    c.clear_screen();
    EXPECT_EQ(trimmed(row(c, 2)), "");
    EXPECT_EQ(c.grid().at(25, 80).colours, colours(7, 1));
    EXPECT_EQ(c.cursor(), (Position{1, 1}));
}

TEST(Console, LocateClampsToTheScreen) {
    Console c;
    // Row and column are limited separately: row 0 becomes 1 and column 90 becomes 80.
    c.locate(0, 90);
    EXPECT_EQ(c.cursor(), (Position{1, 80}));
    c.locate(30, -5);
    EXPECT_EQ(c.cursor(), (Position{25, 1}));
}

class RecordingHandler : public ScreenCommandHandler {
public:
    void execute(std::string_view command, CellGrid& grid) override {
        // Copied, because a string_view may not outlive the call. The mark in the cell shows that
        // the handler was given the console's own grid.
        last = std::string(command);
        grid.at(1, 1).ch = '#';
    }
    std::string last;
};

class CountingSink : public ConsoleSink {
public:
    // Counts the calls and keeps the last cursor state, so a test can tell a skipped present from
    // one that was shown.
    void show(const CellGrid&, CursorState cursor) override {
        ++shows;
        last_cursor = cursor;
    }
    int shows = 0;
    CursorState last_cursor{};
};

TEST(Console, CommandsGoToTheDisplayServiceAndLeaveTheCursor) {
    Console c;
    RecordingHandler handler;
    c.locate(7, 7);
    c.command("~X:S=KADRIX/");  // no service attached: nothing happens
    EXPECT_EQ(c.grid().at(1, 1).ch, ' ');
    c.attach_display(&handler);
    c.command("~X:S=KADRIX/\r\n");
    // The line end arrives as part of the command; the console neither strips nor prints it.
    EXPECT_EQ(handler.last, "~X:S=KADRIX/\r\n");
    EXPECT_EQ(c.grid().at(1, 1).ch, '#');
    EXPECT_EQ(c.cursor(), (Position{7, 7}));
}

TEST(Console, PresentShowsOnlyWhenSomethingChanged) {
    Console c;
    CountingSink sink;
    c.attach_sink(&sink);
    // A new console counts as changed, so the first present shows it and the second has nothing to
    // show.
    c.present();
    c.present();
    EXPECT_EQ(sink.shows, 1);
    // No cell changes here: moving and showing the cursor is enough, and both changes together
    // make one more show.
    c.locate(3, 4);
    c.show_cursor(true);
    c.present();
    EXPECT_EQ(sink.shows, 2);
    EXPECT_EQ(sink.last_cursor.position, (Position{3, 4}));
    EXPECT_TRUE(sink.last_cursor.visible);
}

}  // namespace
}  // namespace kadrix::platform
