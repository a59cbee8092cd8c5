// Composing the terminal's frame: the screen centred, or the size message.
#include "platform/terminal/private/terminal_frame.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/terminal/private/terminfo_entry.h"

namespace kadrix::platform {

namespace {

// Turns a grid of character cells, or a two-line notice about the terminal's size, into the frame
// that is to be shown. A CellDrawing is built first, holding a glyph for each byte and a look for
// each colour pair, so drawing a cell is two table lookups. Both composers write into a frame the
// caller keeps, and its message flag tells the next compose_screen whether the notice has to be
// cleared away.
constexpr Colours surround = colours(0, 0);
constexpr Colours message_colours = colours(7, 0);

// Must match the split in cell_drawing: 7 on 0 gives 112, which 112 / 16 and 112 % 16 take apart
// again.
std::size_t colour_index(Colours c) {
    return static_cast<std::size_t>(number(c.fg)) * 16 + static_cast<std::size_t>(number(c.bg));
}

// Every cell blank, at the size given.
void start_frame(const CellDrawing& drawing, int rows, int cols, TerminalFrame& frame) {
    frame.rows = rows;
    frame.cols = cols;
    frame.blank = drawing.drawn(Cell{' ', surround});
    frame.cells.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols),
                       frame.blank);
    frame.cursor.reset();
    frame.message = false;
}

std::string size_line(int rows, int cols) {
    return "This terminal is " + std::to_string(cols) + " x " + std::to_string(rows) + ".";
}
constexpr std::string_view size_request = "Please make it at least 80 x 25.";

}  // namespace

DrawnCell CellDrawing::drawn(Cell cell) const {
    return DrawnCell{glyphs[cell.ch], looks[colour_index(cell.colours)]};
}

CellDrawing cell_drawing(const TerminalGlyphs& glyphs, ColourDepth depth,
                         int attributes_without_colour) {
    CellDrawing drawing;
    drawing.glyphs = glyphs;
    // Without colours bold cannot clash with them, so the terminal's restriction counts only when
    // colours are in use.
    const bool keeps_bold =
        depth == ColourDepth::none || (attributes_without_colour & bold_attribute_bit) == 0;
    for (int pair = 0; pair < 256; ++pair) {
        CellLook look = look_of(colours(pair / 16, pair % 16), depth);
        look.bold = look.bold && keeps_bold;
        drawing.looks[static_cast<std::size_t>(pair)] = look;
    }
    return drawing;
}

void compose_screen(const CellGrid& grid, CursorState cursor, const CellDrawing& drawing, int rows,
                    int cols, TerminalFrame& frame) {
    // Otherwise the surround is still blank from an earlier call, and only the screen's own cells
    // are rewritten.
    if (frame.rows != rows || frame.cols != cols || frame.message) {
        start_frame(drawing, rows, cols, frame);
    }
    // The terminal must be at least the screen's size, or these go negative. At 100 x 30 the
    // screen starts at row 2, column 10, counted from 0.
    const int top = (rows - screen_rows) / 2;
    const int left = (cols - screen_cols) / 2;
    for (int row = 1; row <= screen_rows; ++row) {
        for (int col = 1; col <= screen_cols; ++col) {
            frame.at(top + row - 1, left + col - 1) = drawing.drawn(grid.at(row, col));
        }
    }
    frame.cursor.reset();
    if (cursor.visible) {
        frame.cursor = TerminalPoint{top + cursor.position.row - 1, left + cursor.position.col - 1};
    }
}

void compose_size_message(const CellDrawing& drawing, int rows, int cols, TerminalFrame& frame) {
    start_frame(drawing, rows, cols, frame);
    // Set after start_frame, which clears it.
    frame.message = true;
    const std::string lines[2] = {size_line(rows, cols), std::string(size_request)};
    for (int i = 0; i < 2; ++i) {
        const int length = static_cast<int>(lines[i].size());
        // In a single row both lines land on row 0 and the request overwrites the size.
        const int row = std::clamp(rows / 2 - 1 + i, 0, rows - 1);
        const int first = std::max(0, (cols - length) / 2);
        for (int col = first; col < cols && col - first < length; ++col) {
            const auto ch =
                static_cast<std::uint8_t>(lines[i][static_cast<std::size_t>(col - first)]);
            frame.at(row, col) = drawing.drawn(Cell{ch, message_colours});
        }
    }
}

}  // namespace kadrix::platform
