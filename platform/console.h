// The PC's text console: the cell grid, the cursor, the current colours, text
// output with wrap and scroll, the rows 3 to 18 text window, and the screen
// command channel to the display service. Both backends share this class; the
// real one attaches a ConsoleSink that shows the grid on the terminal.
#pragma once

#include <string_view>

#include "platform/cell_grid.h"
#include "platform/colour.h"

namespace kadrix::platform {

// Takes screen commands out of the output path and draws them into the grid
// (the display service). It must never throw and never touch cells that the
// command does not cover.
class ScreenCommandHandler {
public:
    virtual ~ScreenCommandHandler() = default;
    virtual void execute(std::string_view command, CellGrid& grid) = 0;
};

struct CursorState {
    Position position{};
    bool visible = false;
};

// Shows the grid somewhere (the terminal). Called by present(), which the real
// backends call before they wait for anything, so the user sees every
// change before a key, a pause or a tone, and never a half-drawn screen.
class ConsoleSink {
public:
    virtual ~ConsoleSink() = default;
    virtual void show(const CellGrid& grid, CursorState cursor) = 0;
};

class Console {
public:
    // Cursor: any on-screen position; positions outside the screen are
    // clamped to it.
    void locate(int row, int col);
    Position cursor() const { return m_cursor; }
    void show_cursor(bool visible);
    bool cursor_visible() const { return m_cursor_visible; }

    void set_colours(Colours c) { m_colours = c; }
    void set_colours(int fg, int bg) { m_colours = colours(fg, bg); }
    Colours current_colours() const { return m_colours; }

    // Prints CP437 bytes at the cursor in the current colours. Every byte is a
    // glyph: nothing printed is ever taken as a control code or a command.
    // After column 80 the next glyph wraps to column 1 of the next row
    // (scrolling at the bottom of the scroll region).
    void print(std::string_view cp437);
    // print(), then a line end (CR LF): column 1 of the next row.
    void print_line(std::string_view cp437 = {});
    void line_end();

    // Confines scrolling to rows top..bottom (1 <= top <= bottom <= 25) and
    // puts the cursor at (top, 1); lift_window() makes all 25 rows the scroll
    // region again. A row outside the window is not scrolled by output.
    void set_window(int top, int bottom);
    void lift_window();
    bool window_active() const { return m_window_top != 1 || m_window_bottom != screen_rows; }
    int window_top() const { return m_window_top; }
    int window_bottom() const { return m_window_bottom; }

    // Blanks the window's rows in the current colours, cursor to (top, 1).
    void clear_window();
    // Blanks all 25 rows in the current colours, cursor to (1, 1). The window
    // stays as set.
    void clear_screen();

    // The command channel: `command` is one screen command, optionally
    // followed by a line end, which the service swallows. The text never
    // reaches the grid as text, and the cursor does not move.
    void command(std::string_view command);
    void attach_display(ScreenCommandHandler* handler) { m_display = handler; }

    // Shows the grid on the attached sink if anything changed since the last
    // call. Cheap when nothing changed.
    void present();
    void attach_sink(ConsoleSink* sink);
    // Marks the whole screen changed (after a terminal resize, for instance).
    void touch() { m_dirty = true; }

    const CellGrid& grid() const { return m_grid; }

private:
    void put_glyph(std::uint8_t byte);
    void next_row();
    Cell blank() const { return Cell{' ', m_colours}; }

    CellGrid m_grid{};
    Position m_cursor{};
    bool m_wrap_pending = false;  // the last glyph filled column 80
    bool m_cursor_visible = false;
    Colours m_colours{};
    int m_window_top = 1;
    int m_window_bottom = screen_rows;
    ScreenCommandHandler* m_display = nullptr;
    ConsoleSink* m_sink = nullptr;
    bool m_dirty = true;
};

}  // namespace kadrix::platform
