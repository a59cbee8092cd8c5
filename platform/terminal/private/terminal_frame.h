// What the whole terminal is to show, cell by cell as it is drawn there (a
// glyph and a look), and where its cursor stands: the PC's 80 x 25 screen
// centred on the terminal, or the message that asks for a larger one. The
// positions count from row 0 and column 0 of the terminal, as terminfo does.
#pragma once

#include "platform/private/host_side.h"

#include <array>
#include <optional>
#include <vector>

#include "platform/cell_grid.h"
#include "platform/console.h"
#include "platform/terminal/private/cell_look.h"
#include "platform/terminal/private/terminal_glyphs.h"

namespace kadrix::platform {

struct TerminalPoint {
    int row = 0;
    int col = 0;
    friend bool operator==(const TerminalPoint&, const TerminalPoint&) = default;
};

struct DrawnCell {
    TerminalGlyph glyph{};
    CellLook look{};
    friend bool operator==(const DrawnCell&, const DrawnCell&) = default;
};

struct TerminalFrame {
    int rows = 0;
    int cols = 0;
    std::vector<DrawnCell> cells;         // rows x cols, row by row
    std::optional<TerminalPoint> cursor;  // shown there; nothing: hidden
    DrawnCell blank{};                    // what the cells around the PC's screen show
    bool message = false;                 // the size message, not the screen

    DrawnCell& at(int row, int col) { return cells[index(row, col)]; }
    const DrawnCell& at(int row, int col) const { return cells[index(row, col)]; }

private:
    std::size_t index(int row, int col) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) +
               static_cast<std::size_t>(col);
    }
};

// How the PC's cells are drawn on this terminal: the glyph of each CP437 byte
// and the look of each pair of colours (by foreground * 16 + background).
struct CellDrawing {
    TerminalGlyphs glyphs{};
    std::array<CellLook, 256> looks{};

    DrawnCell drawn(Cell cell) const;
};

// The drawing of a terminal whose glyphs are `glyphs`, in colour `depth`.
// Bold is left out in colour where the terminal cannot show it with colours
// (`attributes_without_colour`, terminfo's ncv).
CellDrawing cell_drawing(const TerminalGlyphs& glyphs, ColourDepth depth,
                         int attributes_without_colour);

// `grid` centred on a terminal of rows x cols (at least 80 x 25), black
// around it, the cursor where `cursor` has it if it is visible.
void compose_screen(const CellGrid& grid, CursorState cursor, const CellDrawing& drawing, int rows,
                    int cols, TerminalFrame& frame);

// A terminal of rows x cols smaller than 80 x 25: its size and what it must
// be, in two lines in its middle, cut at its right edge; no cursor.
void compose_size_message(const CellDrawing& drawing, int rows, int cols, TerminalFrame& frame);

}  // namespace kadrix::platform
