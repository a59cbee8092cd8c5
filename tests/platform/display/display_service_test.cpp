/*
 * Sends text commands to a display service, mostly through a console, and compares the resulting
 * cell grid with screens read straight from the fixture files. An L command puts a library in
 * force, an S command draws a whole screen, a rectangle of one or the saved buffer #1, and a B
 * command saves the current grid into that buffer. A named screen draws only once its library is
 * in force, so the tests load before they draw. A command that cannot be carried out has to leave
 * the grid as it was. Where a test needs a new service or its own library root, it calls execute
 * on a grid directly.
 */
#include "platform/display/display_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_data.h"

namespace kadrix::platform {
namespace {

// The expected image comes from read_screen_file and not from the service under test. If the file
// cannot be read, the failure is recorded and a default image returned, so the missing file is not
// dereferenced. EXPECT is needed here because the ASSERT macros work only in functions returning
// void.
ScreenImage fixture(const std::string& library, const std::string& screen) {
    const auto result =
        read_screen_file(test::fixture_libraries() / library / (screen + ".screen"));
    EXPECT_TRUE(result.ok()) << result.error.text();
    return result.ok() ? result.file->image : ScreenImage{};
}

// A console with the service attached, every cell first set to a glyph and
// colour pair that no fixture uses, so any cell a command touches shows.
class DisplayTest : public ::testing::Test {
protected:
    DisplayTest() {
        console.attach_display(&service);
        fill_with_sentinel();
        // Taken after the fill, so tests of commands that draw nothing can compare the whole grid
        // with it.
        before = console.grid();
    }

    // Prints one string of rows times columns characters from the top left corner, relying on
    // print to run on from row to row. It leaves the sentinel's colours set, so a test that prints
    // afterwards sets its own first if the colours matter.
    void fill_with_sentinel() {
        console.set_colours(sentinel.colours);
        console.locate(1, 1);
        console.print(std::string(static_cast<std::size_t>(screen_rows * screen_cols),
                                  static_cast<char>(sentinel.ch)));
    }

    static constexpr Cell sentinel{'z', colours(1, 2)};
    // Declared before the console that is given its address, so that it is destroyed after it.
    DisplayService service{test::fixture_libraries()};
    Console console;
    CellGrid before;
};

// A whole screen includes row 25, which a rectangle may not touch.
TEST_F(DisplayTest, AWholeScreenDrawsAll25Rows) {
    console.command("~X:L=TESTLIB/");
    EXPECT_EQ(console.grid(), before);  // loading draws nothing
    console.command("~X:S=FULL/");
    EXPECT_EQ(console.grid(), fixture("TESTLIB", "FULL"));
}

TEST_F(DisplayTest, ALineEndIsSwallowedAndTheCursorStaysWhereItWas) {
    for (const std::string end : {"", "\n", "\r\n"}) {
        // Each pass starts over the last one's screen. Drawing FULL covers both the AB printed
        // here and the Q left at (7,11), so no refill is needed between passes. After AB the
        // cursor is at column 9 + 2 = 11, and neither command may move it.
        console.locate(7, 9);
        console.print("AB");
        console.command("~X:L=TESTLIB/" + end);
        console.command("~X:S=FULL/" + end);
        EXPECT_EQ(console.grid(), fixture("TESTLIB", "FULL")) << end.size();
        EXPECT_EQ(console.cursor(), (Position{7, 11}));
        // The command took full effect: what is printed next lands on it.
        console.print("Q");
        EXPECT_EQ(console.grid().at(7, 11).ch, 'Q');
    }
}

// Positions count from 1 and both corners belong to the rectangle. The destination is where its
// top left cell lands.
struct RectCase {
    Position top_left;
    Position bottom_right;
    Position destination;
};

// For the corners (2,3) and (8,30) and the destination (15,25) this gives
// "~X:S=FULL,(2,3),(8,30),(15,25)/".
std::string rect_command(const RectCase& c) {
    auto corner = [](Position p) {
        return "(" + std::to_string(p.row) + "," + std::to_string(p.col) + ")";
    };
    return "~X:S=FULL," + corner(c.top_left) + "," + corner(c.bottom_right) + "," +
           corner(c.destination) + "/";
}

// Checks every cell of the grid, not just the copied ones, so a cell drawn outside the rectangle
// fails too. The expected cells come from the screen's image, so a destination overlapping the
// source area must not change what is copied.
TEST_F(DisplayTest, ARectangleChangesOnlyItsCellsAtItsSize) {
    const ScreenImage full = fixture("TESTLIB", "FULL");
    const std::vector<RectCase> cases = {
        {{1, 1}, {1, 1}, {24, 80}},  // one cell, to the last cell it may reach
        {{24, 80}, {24, 80}, {1, 1}},
        {{1, 1}, {24, 80}, {1, 1}},   // the whole area; row 25 stays
        {{3, 1}, {3, 80}, {24, 1}},   // one row
        {{1, 40}, {24, 40}, {1, 1}},  // one column
        {{2, 3}, {8, 30}, {15, 25}},  // a box, twice
        {{2, 3}, {8, 30}, {11, 27}},
        {{5, 10}, {12, 20}, {6, 12}},  // overlapping its own source area
    };
    for (const auto& c : cases) {
        // Wipes out the previous case's rectangle, which would otherwise count as cells drawn
        // outside this one.
        fill_with_sentinel();
        console.command("~X:L=TESTLIB/");
        console.command(rect_command(c));
        // Both corners are included, hence the + 1: rows 2 to 8 and columns 3 to 30 make 7 rows of
        // 28 columns, which at (15,25) cover rows 15 to 21 and columns 25 to 52.
        const int rows = c.bottom_right.row - c.top_left.row + 1;
        const int cols = c.bottom_right.col - c.top_left.col + 1;
        for (int row = 1; row <= screen_rows; ++row) {
            for (int col = 1; col <= screen_cols; ++col) {
                // Offsets from the destination's corner, negative above or left of it. With the
                // box at (15,25), cell (16,27) has the offsets 1 and 2 and must equal cell (3,5)
                // of the screen.
                const int r = row - c.destination.row;
                const int k = col - c.destination.col;
                const bool inside = r >= 0 && r < rows && k >= 0 && k < cols;
                const Cell expected =
                    inside ? full.at(c.top_left.row + r, c.top_left.col + k) : sentinel;
                // Stops at the first wrong cell, since one misplaced rectangle could otherwise
                // report hundreds.
                ASSERT_EQ(console.grid().at(row, col), expected)
                    << rect_command(c) << " at " << row << "," << col;
            }
        }
    }
}

TEST_F(DisplayTest, ARectangleOutsideRows1To24OrColumns1To80DrawsNothing) {
    console.command("~X:L=TESTLIB/");
    // An offending rectangle is refused whole, not clipped. The first two take in source row 25;
    // ten rows placed at row 16 would end on row 25, and ten columns placed at column 72 would end
    // on column 81; the last has its corners the wrong way round.
    for (const char* command : {"~X:S=FULL,(1,1),(25,80),(1,1)/", "~X:S=FULL,(20,1),(25,1),(1,1)/",
                                "~X:S=FULL,(1,1),(10,10),(16,1)/", "~X:S=FULL,(1,1),(1,10),(1,72)/",
                                "~X:S=FULL,(3,3),(2,2),(1,1)/"}) {
        console.command(command);
        EXPECT_EQ(console.grid(), before) << command;
    }
}

// A value printed after a box copied to (15,25) or to (11,27) lands 3 rows
// and 13 columns inside the box's corner in both places.
TEST_F(DisplayTest, AValueLandsAtTheSameOffsetInsideABoxWhereverTheBoxIsCopied) {
    for (const Position corner : {Position{15, 25}, Position{11, 27}}) {
        fill_with_sentinel();
        console.command("~X:L=TESTLIB/");
        console.command("~X:S=BOX,(2,3),(8,30),(" + std::to_string(corner.row) + "," +
                        std::to_string(corner.col) + ")/");
        // For the box at (15,25) this is (18,38), just after the NAME: label that the screen
        // itself supplies.
        console.locate(corner.row + 3, corner.col + 13);
        console.set_colours(15, 1);
        console.print("ABC123");

        const CellGrid& g = console.grid();
        EXPECT_EQ(g.text_at(corner, 28), "┌──────────────────────────┐");
        EXPECT_EQ(g.text_at({corner.row + 3, corner.col}, 28), "│     NAME:  ABC123        │");
        // The N of NAME: keeps the screen's own colours, although the value beside it was printed
        // in others.
        EXPECT_EQ(g.at(corner.row + 3, corner.col + 6).colours, colours(14, 1));
        EXPECT_EQ(g.text_at({corner.row + 6, corner.col}, 28), "└──────────────────────────┘");
        // The cell left of the corner and the one under the last of the box's 7 rows must still be
        // untouched.
        EXPECT_EQ(g.at(corner.row, corner.col - 1), sentinel);
        EXPECT_EQ(g.at(corner.row + 7, corner.col), sentinel);
    }
}

// The buffer holds the grid as it stood, not the name of a screen, so text printed over the box
// comes back with it.
TEST_F(DisplayTest, Buffer1BringsBackExactlyWhatWasSavedPrintedTextIncluded) {
    console.command("~X:L=TESTLIB/");
    console.command("~X:S=BOX/");
    console.locate(5, 15);
    console.set_colours(0, 15);
    console.print("SMITH");
    const CellGrid saved = console.grid();
    console.command("~X:B=#1/");

    console.command("~X:S=FULL/");
    console.command("~X:L=SECOND/");  // another library does not touch the buffer
    console.command("~X:S=003/");
    console.print("OTHER TEXT");
    console.command("~X:S=#1/");
    EXPECT_EQ(console.grid(), saved);

    // The buffer stays until the next save, which replaces it.
    console.clear_screen();
    console.command("~X:S=#1/");
    EXPECT_EQ(console.grid(), saved);
    console.command("~X:S=003/");
    const CellGrid second = console.grid();
    console.command("~X:B=#1/");
    // Without clearing, the grid would already equal the saved one and the restore would prove
    // nothing.
    console.clear_screen();
    console.command("~X:S=#1/\r\n");
    EXPECT_EQ(console.grid(), second);
}

// With an empty buffer the grid must stay as it is, not be blanked.
TEST_F(DisplayTest, RestoringWithNothingSavedDrawsNothing) {
    console.command("~X:S=#1/");
    EXPECT_EQ(console.grid(), before);
}

TEST_F(DisplayTest, TheLibraryInForceDecidesWhichScreenIsDrawn) {
    EXPECT_EQ(service.library_in_force(), "");
    console.command("~X:L=TESTLIB/");
    console.command("~X:S=003/");
    EXPECT_EQ(console.grid().text_at({1, 1}, 21), "SCREEN 003 OF TESTLIB");

    console.command("~X:L=SECOND/");
    EXPECT_EQ(service.library_in_force(), "SECOND");
    console.command("~X:S=003/");
    EXPECT_EQ(console.grid().text_at({1, 1}, 20), "SCREEN 003 OF SECOND");

    // As after a program switch: the PC state brings the library back.
    DisplayService next{test::fixture_libraries()};
    // Sets the name without a load command. The new service has drawn nothing yet, so it has to
    // find the screen from this name alone.
    next.set_library_in_force("TESTLIB");
    CellGrid grid;
    next.execute("~X:S=003/", grid);
    EXPECT_EQ(grid.text_at({1, 1}, 21), "SCREEN 003 OF TESTLIB");
}

TEST_F(DisplayTest, UnknownOrMalformedScreensDrawNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {"~X:S=FULL/"},  // no library loaded yet
        {"~X:L=NOSUCH/", "~X:S=FULL/"},
        {"~X:L=TESTLIB/", "~X:S=NOSUCH/"},
        {"~X:L=TESTLIB/", "~X:S=NOSUCH,(1,1),(2,2),(3,3)/"},
        {"~X:L=TESTLIB/", "~X:S=full/"},
        {"~X:L=testlib/", "~X:S=FULL/"},  // refused, so no library is in force
        {"~X:L=BROKEN/", "~X:S=NOLEGEND/"},
        {"~X:L=BROKEN/", "~X:S=SHORT/"},
        {"~X:L=BROKEN/", "~X:S=WIDE/"},
        {"~X:L=BROKEN/", "~X:S=BADKEY/"},
        {"~X:L=BROKEN/", "~X:S=BADKEY,(1,1),(2,2),(3,3)/"},
    };
    // A new service for each case keeps a library loaded by one case from being in force in the
    // next. Only the last command could draw, so it labels a failure.
    for (const auto& commands : cases) {
        DisplayService fresh{test::fixture_libraries()};
        CellGrid grid = before;
        for (const auto& command : commands) {
            fresh.execute(command, grid);
        }
        EXPECT_EQ(grid, before) << commands.back();
    }
}

TEST_F(DisplayTest, NamesFromThePcStateNeverLeaveTheLibraryRoot) {
    // The root is the SECOND folder itself, so the names could lead to real files: joined to the
    // path as it stands, "../TESTLIB" would reach TESTLIB's FULL screen and "." would reach the
    // 003 screen in the root. The names are set directly, so the check cannot rest on the parsing
    // of L commands.
    DisplayService inside_second{test::fixture_libraries() / "SECOND"};
    CellGrid grid = before;
    for (const char* name : {"../TESTLIB", "..", ".", "/", ""}) {
        inside_second.set_library_in_force(name);
        inside_second.execute("~X:S=FULL/", grid);
        inside_second.execute("~X:S=003/", grid);
        EXPECT_EQ(grid, before) << name;
    }
}

// Only command() carries out commands; print() puts the same characters into cells. Both the grid
// and the library in force are checked, because a load that took effect would draw nothing.
TEST_F(DisplayTest, PrintedTextThatLooksLikeACommandStaysText) {
    console.command("~X:L=TESTLIB/");
    console.command("~X:S=BOX/");
    console.set_colours(15, 1);
    console.locate(5, 15);
    console.print("~X:S=FULL/");
    console.locate(6, 5);
    console.print("~X:L=SECOND/\r\n");

    CellGrid expected = fixture("TESTLIB", "BOX");
    const std::string first = "~X:S=FULL/";
    const std::string second = "~X:L=SECOND/\r\n";
    for (std::size_t i = 0; i < first.size(); ++i) {
        expected.at(5, 15 + static_cast<int>(i)) =
            Cell{static_cast<std::uint8_t>(first[i]), colours(15, 1)};
    }
    // The carriage return and line feed are expected as two cells of their own, so the 14
    // characters fill columns 5 to 18 of row 6 and the cursor does not jump to a new line.
    for (std::size_t i = 0; i < second.size(); ++i) {
        expected.at(6, 5 + static_cast<int>(i)) =
            Cell{static_cast<std::uint8_t>(second[i]), colours(15, 1)};
    }
    EXPECT_EQ(console.grid(), expected);
    EXPECT_EQ(service.library_in_force(), "TESTLIB");
}

// Copies a fixture library into a scratch root, so files can change under
// the service.
class ScratchDisplayTest : public ::testing::Test {
protected:
    // Overwriting is allowed so that a test can replace a screen already copied under the same
    // name. The text inside still names the library it came from, which shows which version was
    // drawn.
    void copy_fixture(const std::string& library, const std::string& screen,
                      const std::string& to_library) {
        std::filesystem::create_directories(scratch.path() / to_library);
        std::filesystem::copy_file(test::fixture_libraries() / library / (screen + ".screen"),
                                   scratch.path() / to_library / (screen + ".screen"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    test::TempDir scratch;
};

TEST_F(ScratchDisplayTest, ScreensAreReadOnFirstUseAndKept) {
    DisplayService service{scratch.path()};
    CellGrid grid;
    service.execute("~X:L=LATE/", grid);  // the library need not exist yet
    EXPECT_EQ(service.library_in_force(), "LATE");

    copy_fixture("TESTLIB", "003", "LATE");
    service.execute("~X:S=003/", grid);
    EXPECT_EQ(grid.text_at({1, 1}, 21), "SCREEN 003 OF TESTLIB");

    // The file now holds SECOND's text, but the same service must go on drawing the version it
    // read first. The new grid makes sure that the text comes from this draw and not from the
    // earlier one.
    copy_fixture("SECOND", "003", "LATE");
    CellGrid again;
    service.execute("~X:S=003/", again);
    EXPECT_EQ(again.text_at({1, 1}, 21), "SCREEN 003 OF TESTLIB");
}

TEST_F(ScratchDisplayTest, AnUnreadableFileDrawsNothing) {
    // A folder bearing a screen file's name: the path exists but cannot be read as a file. Both
    // the whole screen and the rectangle form must cope with that.
    std::filesystem::create_directories(scratch.path() / "LIB" / "DIR.screen");
    DisplayService service{scratch.path()};
    CellGrid grid;
    const CellGrid blank = grid;
    service.execute("~X:L=LIB/", grid);
    service.execute("~X:S=DIR/", grid);
    service.execute("~X:S=DIR,(1,1),(1,1),(1,1)/", grid);
    EXPECT_EQ(grid, blank);
}

// Loading only records the name, so it takes effect even though the root does not exist; the draw
// that follows finds no file and leaves the grid blank.
TEST(DisplayService, AMissingLibraryRootDrawsNothing) {
    DisplayService service{"/nonexistent/kadrix/libraries"};
    CellGrid grid;
    const CellGrid blank = grid;
    service.execute("~X:L=KADRIX/", grid);
    service.execute("~X:S=KADRIX/", grid);
    EXPECT_EQ(service.library_in_force(), "KADRIX");
    EXPECT_EQ(grid, blank);
}

}  // namespace
}  // namespace kadrix::platform
