// TerminalFrame: the PC's screen centred on the terminal, and the message
// that asks for a larger one.
#include "platform/terminal/private/terminal_frame.h"

#include <gtest/gtest.h>

#include <string>

namespace kadrix::platform {
namespace {

CellDrawing unicode_drawing() {
    return cell_drawing(terminal_glyphs(true, ""), ColourDepth::sixteen, 0);
}

std::string row_text(const TerminalFrame& frame, int row) {
    std::string text;
    for (int col = 0; col < frame.cols; ++col) {
        text.push_back(static_cast<char>(frame.at(row, col).glyph.ch));
    }
    return text;
}

TEST(TerminalFrame, TheScreenIsCentredInBlackWithTheCursorOnIt) {
    CellGrid grid;
    grid.at(1, 1) = Cell{'A', colours(15, 1)};
    grid.at(25, 80) = Cell{'Z', colours(14, 4)};
    TerminalFrame frame;
    const CellDrawing drawing = unicode_drawing();
    compose_screen(grid, CursorState{Position{12, 20}, true}, drawing, 28, 85, frame);
    EXPECT_EQ(frame.at(1, 2), drawing.drawn(grid.at(1, 1)));
    EXPECT_EQ(frame.at(25, 81), drawing.drawn(grid.at(25, 80)));
    EXPECT_EQ(frame.at(0, 0), frame.blank);
    EXPECT_EQ(frame.at(27, 84), frame.blank);
    EXPECT_EQ(frame.blank.look, (CellLook{0, 0, false, false}));
    ASSERT_TRUE(frame.cursor.has_value());
    EXPECT_EQ(*frame.cursor, (TerminalPoint{12, 21}));
    compose_screen(grid, CursorState{Position{12, 20}, false}, drawing, 28, 85, frame);
    EXPECT_FALSE(frame.cursor.has_value());
}

TEST(TerminalFrame, TheSizeMessageIsCentredAndCutAtTheRightEdge) {
    TerminalFrame frame;
    const CellDrawing drawing = unicode_drawing();
    compose_size_message(drawing, 20, 60, frame);
    EXPECT_EQ(row_text(frame, 9),
              std::string(17, ' ') + "This terminal is 60 x 20." + std::string(18, ' '));
    EXPECT_EQ(row_text(frame, 10),
              std::string(14, ' ') + "Please make it at least 80 x 25." + std::string(14, ' '));
    EXPECT_EQ(frame.at(10, 14).look, (CellLook{7, 0, false, false}));
    EXPECT_FALSE(frame.cursor.has_value());
    // One row of ten: both lines on it, the second over the first.
    compose_size_message(drawing, 1, 10, frame);
    EXPECT_EQ(row_text(frame, 0), "Please mak");
    // Large enough again: the screen, with nothing of the message left.
    compose_screen(CellGrid{}, CursorState{}, drawing, 25, 80, frame);
    EXPECT_EQ(row_text(frame, 12), std::string(80, ' '));
}

// Where the terminal cannot show bold in colour (ncv), the eight-colour
// stand-ins lose their bold; without colour they keep it.
TEST(TerminalFrame, BoldIsLeftOutWhereTheTerminalCannotShowItInColour) {
    const TerminalGlyphs glyphs = terminal_glyphs(true, "");
    const Cell bright{'x', colours(15, 1)};
    EXPECT_TRUE(cell_drawing(glyphs, ColourDepth::eight, 0).drawn(bright).look.bold);
    EXPECT_FALSE(cell_drawing(glyphs, ColourDepth::eight, 32).drawn(bright).look.bold);
    EXPECT_TRUE(cell_drawing(glyphs, ColourDepth::none, 32).drawn(bright).look.bold);
}

}  // namespace
}  // namespace kadrix::platform
