// Brings the terminal from what it shows to a frame, with its own terminfo
// strings. What the terminal shows, its pen and its cursor are kept between
// frames, so only the cells that differ are written; the cursor is moved
// only where the next cell to write is not where it stands (or the cells
// between are rewritten, where that is shorter), the pen is changed only
// where the look does, and a run of blanks is erased (ech, el) where that is
// shorter than writing it. Whatever is not known is set before it is relied
// on: after forget_screen() the terminal is cleared and every cell drawn.
#pragma once

#include "platform/private/host_side.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/private/cursor_motion.h"
#include "platform/terminal/private/terminal_frame.h"
#include "platform/terminal/private/terminal_pen.h"
#include "platform/terminal/private/terminfo_entry.h"

namespace kadrix::platform {

class TerminalPainter {
public:
    // `utf8`: glyphs are written in UTF-8, else as one byte each.
    TerminalPainter(const TerminfoEntry& entry, bool utf8);

    // What the terminal shows is unknown (just taken over, or resized): the
    // next paint clears it first and draws every cell.
    void forget_screen();
    // The same after a stop, whose restore also reset the pen and showed the
    // cursor.
    void forget_after_stop();

    // Appends what makes the terminal show `frame`.
    void paint(const TerminalFrame& frame, std::string& out);

private:
    void clear(const TerminalFrame& frame, std::string& out);
    void paint_row(const TerminalFrame& frame, int row, std::string& out);
    int erase_run(const TerminalFrame& frame, int row, int col, std::string& out);
    void write_cell(const TerminalFrame& frame, TerminalPoint at, std::string& out);
    void write_corner(const TerminalFrame& frame, std::string& out);
    void insert_corner(const TerminalFrame& frame, std::string& out);
    void put_cell(const TerminalFrame& frame, TerminalPoint at, std::string& out,
                  std::string_view before = {}, std::string_view after = {});
    void move_for_write(const TerminalFrame& frame, TerminalPoint to, std::string& out);
    std::string rewritten_gap(const TerminalFrame& frame, TerminalPoint to) const;
    void move(TerminalPoint to, std::string& out);
    void place_cursor(const TerminalFrame& frame, std::string& out);
    void set_cursor_visible(bool visible, std::string& out);
    void append_glyph(TerminalGlyph glyph, std::string& out) const;
    bool erases_to(const CellLook& look) const;
    bool changed(const TerminalFrame& frame, int row, int col) const;
    bool changed_after(const TerminalFrame& frame, int row, int col) const;
    std::size_t index(int row, int col) const;

    TerminfoEntry m_entry;
    PenChanges m_pen_changes;
    CursorMotion m_motion;
    FilledCapability m_erase_cells;
    bool m_utf8 = true;
    int m_rows = 0;
    int m_cols = 0;
    std::vector<std::optional<DrawnCell>> m_shown;  // nothing: not known
    bool m_clear_first = true;
    std::optional<Pen> m_pen;
    std::optional<TerminalPoint> m_cursor;
    std::optional<bool> m_cursor_visible;
};

}  // namespace kadrix::platform
