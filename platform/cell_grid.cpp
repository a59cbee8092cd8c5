// Cell grid storage and its text views.
#include "platform/cell_grid.h"

#include <algorithm>

#include "platform/cp437.h"

namespace kadrix::platform {

// Fills and scrolls whole rows of the grid and reads cells back as text; the UTF-8 views are built
// on bytes_at(), so they share its clipping at column 80.
void CellGrid::fill_rows(int first_row, int last_row, Cell blank) {
    for (int row = first_row; row <= last_row; ++row) {
        for (int col = 1; col <= screen_cols; ++col) {
            at(row, col) = blank;
        }
    }
}

void CellGrid::scroll_up(int first_row, int last_row, Cell blank) {
    // Goes from the top down so that a row is copied before it is overwritten; when both rows are
    // the same, nothing is copied and the row is just blanked.
    for (int row = first_row; row < last_row; ++row) {
        for (int col = 1; col <= screen_cols; ++col) {
            at(row, col) = at(row + 1, col);
        }
    }
    fill_rows(last_row, last_row, blank);
}

std::string CellGrid::bytes_at(Position p, int length) const {
    std::string out;
    // Five cells from column 78 give min(80, 82) = 80, so three bytes come back.
    const int last = std::min(screen_cols, p.col + length - 1);
    for (int col = p.col; col <= last; ++col) {
        out.push_back(static_cast<char>(at(p.row, col).ch));
    }
    return out;
}

std::string CellGrid::text_at(Position p, int length) const {
    return cp437_to_utf8(bytes_at(p, length));
}

std::string CellGrid::row_text(int row) const {
    return text_at(Position{row, 1}, screen_cols);
}

std::string CellGrid::screen_text() const {
    std::string out;
    for (int row = 1; row <= screen_rows; ++row) {
        out += row_text(row);
        out.push_back('\n');
    }
    return out;
}

}  // namespace kadrix::platform
