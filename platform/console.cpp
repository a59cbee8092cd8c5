// Text output on the cell grid: deferred wrap at column 80, scrolling inside
// the scroll region (the text window, or all 25 rows when none is set).
#include "platform/console.h"

#include <algorithm>

namespace kadrix::platform {

void Console::locate(int row, int col) {
    m_cursor = Position{std::clamp(row, 1, screen_rows), std::clamp(col, 1, screen_cols)};
    m_wrap_pending = false;
    m_dirty = true;
}

void Console::show_cursor(bool visible) {
    m_cursor_visible = visible;
    m_dirty = true;
}

void Console::print(std::string_view cp437) {
    for (char c : cp437) {
        put_glyph(static_cast<std::uint8_t>(c));
    }
}

void Console::print_line(std::string_view cp437) {
    print(cp437);
    line_end();
}

void Console::line_end() {
    m_wrap_pending = false;
    m_cursor.col = 1;
    next_row();
    m_dirty = true;
}

void Console::put_glyph(std::uint8_t byte) {
    if (m_wrap_pending) {
        m_wrap_pending = false;
        m_cursor.col = 1;
        next_row();
    }
    m_grid.at(m_cursor) = Cell{byte, m_colours};
    m_dirty = true;
    if (m_cursor.col == screen_cols) {
        m_wrap_pending = true;  // the cursor stays on column 80 until the next glyph
    } else {
        ++m_cursor.col;
    }
}

// Moves the cursor one row down. Inside the scroll region the region scrolls
// at its bottom; below it the cursor stops at row 25 and nothing scrolls, so
// output outside the window never moves the artwork.
void Console::next_row() {
    const bool in_region = m_cursor.row >= m_window_top && m_cursor.row <= m_window_bottom;
    if (in_region && m_cursor.row == m_window_bottom) {
        m_grid.scroll_up(m_window_top, m_window_bottom, blank());
    } else if (m_cursor.row < screen_rows) {
        ++m_cursor.row;
    }
}

void Console::set_window(int top, int bottom) {
    top = std::clamp(top, 1, screen_rows);
    bottom = std::clamp(bottom, top, screen_rows);
    m_window_top = top;
    m_window_bottom = bottom;
    locate(top, 1);
}

void Console::lift_window() {
    m_window_top = 1;
    m_window_bottom = screen_rows;
}

void Console::clear_window() {
    m_grid.fill_rows(m_window_top, m_window_bottom, blank());
    locate(m_window_top, 1);
}

void Console::clear_screen() {
    m_grid.fill_rows(1, screen_rows, blank());
    locate(1, 1);
}

void Console::command(std::string_view command) {
    if (m_display != nullptr) {
        m_display->execute(command, m_grid);
        m_dirty = true;
    }
}

void Console::present() {
    if (m_sink != nullptr && m_dirty) {
        m_sink->show(m_grid, CursorState{m_cursor, m_cursor_visible});
        m_dirty = false;
    }
}

void Console::attach_sink(ConsoleSink* sink) {
    m_sink = sink;
    m_dirty = true;
}

}  // namespace kadrix::platform
