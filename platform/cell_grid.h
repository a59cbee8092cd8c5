// The 80 x 25 text screen as cells of (code page 437 byte, colours).
// All positions are 1-based (row 1 to 25, column 1 to 80), as the system counts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/colour.h"

namespace kadrix::platform {

inline constexpr int screen_rows = 25;
inline constexpr int screen_cols = 80;

struct Position {
    int row = 1;
    int col = 1;
    friend bool operator==(const Position&, const Position&) = default;
};

inline constexpr bool on_screen(Position p) {
    return p.row >= 1 && p.row <= screen_rows && p.col >= 1 && p.col <= screen_cols;
}

struct Cell {
    std::uint8_t ch = ' ';
    Colours colours{};
    friend bool operator==(const Cell&, const Cell&) = default;
};

class CellGrid {
public:
    // Precondition: on_screen(p). Out-of-range positions are a programming error.
    Cell& at(Position p) { return m_cells[index(p)]; }
    const Cell& at(Position p) const { return m_cells[index(p)]; }
    Cell& at(int row, int col) { return at(Position{row, col}); }
    const Cell& at(int row, int col) const { return at(Position{row, col}); }

    void fill_rows(int first_row, int last_row, Cell blank);

    // Copies rows first+1..last one row up and blanks the last.
    void scroll_up(int first_row, int last_row, Cell blank);

    // CP437 bytes of `length` cells from p (clipped at the end of the row).
    std::string bytes_at(Position p, int length) const;
    // The same cells as UTF-8, for tests and golden screens.
    std::string text_at(Position p, int length) const;
    // One row as UTF-8 text, trailing blanks kept (80 glyphs).
    std::string row_text(int row) const;
    // The whole screen as 25 lines of UTF-8 text, each ended by '\n'.
    std::string screen_text() const;

    friend bool operator==(const CellGrid&, const CellGrid&) = default;

private:
    static constexpr std::size_t index(Position p) {
        return static_cast<std::size_t>(p.row - 1) * static_cast<std::size_t>(screen_cols) +
               static_cast<std::size_t>(p.col - 1);
    }
    std::array<Cell, static_cast<std::size_t>(screen_rows* screen_cols)> m_cells{};
};

}  // namespace kadrix::platform
