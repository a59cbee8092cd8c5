// The painter: the clear, the rows, the runs of blanks, the bottom-right
// cell, and the cursor.
#include "platform/terminal/private/terminal_painter.h"

#include <algorithm>

#include "platform/cp437.h"

namespace kadrix::platform {

namespace {

// Unchanged cells rewritten instead of a motion over them, at most.
constexpr int most_rewritten = 4;

constexpr TerminalGlyph blank_glyph{L' ', false};

// Attributes (bold, reverse video, line drawing) make moving the cursor
// unsafe where the terminal does not say otherwise (msgr); colours never do.
bool moves_safely_in(const std::optional<Pen>& pen) {
    return pen && !pen->line_drawing && !pen->look.bold && !pen->look.reverse;
}

}  // namespace

TerminalPainter::TerminalPainter(const TerminfoEntry& entry, bool utf8)
    : m_entry(entry),
      m_pen_changes(entry),
      m_motion(entry),
      m_erase_cells(entry.erase_cells),
      m_utf8(utf8) {}

void TerminalPainter::forget_screen() {
    m_clear_first = true;
    m_cursor.reset();
}

void TerminalPainter::forget_after_stop() {
    forget_screen();
    m_pen.reset();
    m_cursor_visible = true;
}

void TerminalPainter::paint(const TerminalFrame& frame, std::string& out) {
    if (frame.rows != m_rows || frame.cols != m_cols) {
        m_rows = frame.rows;
        m_cols = frame.cols;
        forget_screen();
    }
    if (!frame.cursor) {
        set_cursor_visible(false, out);  // before drawing, so it does not run along
    }
    if (m_clear_first) {
        clear(frame, out);
    }
    for (int row = 0; row < m_rows; ++row) {
        paint_row(frame, row, out);
    }
    place_cursor(frame, out);
}

// Clears in the look of the blank cells; where the terminal's erase gives
// exactly those, every cell that is to be blank is already drawn.
void TerminalPainter::clear(const TerminalFrame& frame, std::string& out) {
    m_shown.assign(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_cols),
                   std::nullopt);
    m_clear_first = false;
    m_cursor.reset();
    if (m_entry.clear_all.empty()) {
        return;
    }
    m_pen_changes.change_look(m_pen, frame.blank.look, out);
    out += m_entry.clear_all;
    m_cursor = TerminalPoint{0, 0};
    if (frame.blank.glyph == blank_glyph && erases_to(frame.blank.look)) {
        std::fill(m_shown.begin(), m_shown.end(), frame.blank);
    }
}

void TerminalPainter::paint_row(const TerminalFrame& frame, int row, std::string& out) {
    int col = 0;
    while (col < m_cols) {
        if (!changed(frame, row, col)) {
            ++col;
            continue;
        }
        const int erased = erase_run(frame, row, col, out);
        if (erased > 0) {
            col += erased;
            continue;
        }
        write_cell(frame, TerminalPoint{row, col}, out);
        ++col;
    }
}

// A run of changed cells that are all the same blank, erased in one sequence
// where that and the motion past it are shorter than the blanks themselves.
// The cells erased (0: written instead).
int TerminalPainter::erase_run(const TerminalFrame& frame, int row, int col, std::string& out) {
    const DrawnCell& cell = frame.at(row, col);
    if (!(cell.glyph == blank_glyph) || !erases_to(cell.look)) {
        return 0;
    }
    int n = 0;
    while (col + n < m_cols && frame.at(row, col + n) == cell && changed(frame, row, col + n)) {
        ++n;
    }
    std::string erase = m_erase_cells(n);
    const bool to_end = col + n == m_cols;
    if (to_end && !m_entry.clear_line_end.empty() &&
        (erase.empty() || m_entry.clear_line_end.size() <= erase.size())) {
        erase = m_entry.clear_line_end;
    }
    if (erase.empty()) {
        return 0;
    }
    const TerminalPoint start{row, col};
    std::size_t cost = erase.size();
    if (changed_after(frame, row, col + n)) {
        cost += m_motion.to(start, TerminalPoint{row, col + n}).size();
    }
    if (cost >= static_cast<std::size_t>(n)) {
        return 0;
    }
    move_for_write(frame, start, out);
    m_pen_changes.change_look(m_pen, cell.look, out);
    out += erase;
    for (int i = 0; i < n; ++i) {
        m_shown[index(row, col + i)] = cell;
    }
    return n;
}

void TerminalPainter::write_cell(const TerminalFrame& frame, TerminalPoint at, std::string& out) {
    if (at.row == m_rows - 1 && at.col == m_cols - 1 && m_entry.auto_margins) {
        write_corner(frame, out);
    } else {
        put_cell(frame, at, out);
    }
}

// The bottom-right cell, where a character would wrap and scroll the screen:
// written with the margins off where the terminal can turn them off, as any
// other where its wrap waits for the next character, else pushed into the
// corner by an insertion. A terminal that can do none of these keeps the
// cell as it is.
void TerminalPainter::write_corner(const TerminalFrame& frame, std::string& out) {
    const TerminalPoint corner{m_rows - 1, m_cols - 1};
    if (!m_entry.wrap_off.empty() && !m_entry.wrap_on.empty()) {
        put_cell(frame, corner, out, m_entry.wrap_off, m_entry.wrap_on);
    } else if (m_entry.late_wrap) {
        put_cell(frame, corner, out);
    } else if (m_cols >= 2 && (!m_entry.insert_one.empty() || !m_entry.insert_by.empty() ||
                               (!m_entry.insert_on.empty() && !m_entry.insert_off.empty()))) {
        insert_corner(frame, out);
    }
}

// The corner's glyph is written one column to its left, where the cursor
// stays on the row; the cell that belongs there is then inserted before it.
void TerminalPainter::insert_corner(const TerminalFrame& frame, std::string& out) {
    const TerminalPoint corner{m_rows - 1, m_cols - 1};
    const TerminalPoint left{m_rows - 1, m_cols - 2};
    const DrawnCell& last = frame.at(corner.row, corner.col);
    const DrawnCell& before = frame.at(left.row, left.col);
    move_for_write(frame, left, out);
    m_pen_changes.change(m_pen, Pen{last.look, last.glyph.line_drawing}, out);
    append_glyph(last.glyph, out);
    m_cursor = corner;
    move(left, out);
    m_pen_changes.change(m_pen, Pen{before.look, before.glyph.line_drawing}, out);
    if (!m_entry.insert_one.empty() || !m_entry.insert_by.empty()) {
        out += !m_entry.insert_one.empty() ? m_entry.insert_one
                                           : with_parameters(m_entry.insert_by, 1);
        append_glyph(before.glyph, out);
    } else {
        out += m_entry.insert_on;
        append_glyph(before.glyph, out);
        out += m_entry.insert_off;
    }
    m_shown[index(left.row, left.col)] = before;
    m_shown[index(corner.row, corner.col)] = last;
    m_cursor.reset();
}

// Writes one cell (between `before` and `after`, with the pen set). After
// the last column the cursor is not known: it wraps now, or at the next
// character, or stays, as the terminal does.
void TerminalPainter::put_cell(const TerminalFrame& frame, TerminalPoint at, std::string& out,
                               std::string_view before, std::string_view after) {
    const DrawnCell& cell = frame.at(at.row, at.col);
    move_for_write(frame, at, out);
    m_pen_changes.change(m_pen, Pen{cell.look, cell.glyph.line_drawing}, out);
    out += before;
    append_glyph(cell.glyph, out);
    out += after;
    m_shown[index(at.row, at.col)] = cell;
    m_cursor.reset();
    if (at.col + 1 < m_cols && before.empty()) {
        m_cursor = TerminalPoint{at.row, at.col + 1};
    }
}

void TerminalPainter::move_for_write(const TerminalFrame& frame, TerminalPoint to,
                                     std::string& out) {
    if (m_cursor == to) {
        return;
    }
    std::string gap = rewritten_gap(frame, to);
    if (!gap.empty() && gap.size() < m_motion.to(m_cursor, to).size()) {
        out += gap;
        m_cursor = to;
    } else {
        move(to, out);
    }
}

// The glyphs of the few cells between the cursor and `to`, where they are
// shown as they should be and in the pen the terminal has: writing them
// again moves the cursor too. Empty where that cannot be done.
std::string TerminalPainter::rewritten_gap(const TerminalFrame& frame, TerminalPoint to) const {
    if (!m_cursor || !m_pen || m_cursor->row != to.row || m_cursor->col >= to.col ||
        to.col - m_cursor->col > most_rewritten) {
        return {};
    }
    std::string gap;
    for (int col = m_cursor->col; col < to.col; ++col) {
        const DrawnCell& cell = frame.at(to.row, col);
        if (changed(frame, to.row, col) || !(Pen{cell.look, cell.glyph.line_drawing} == *m_pen)) {
            return {};
        }
        append_glyph(cell.glyph, gap);
    }
    return gap;
}

void TerminalPainter::move(TerminalPoint to, std::string& out) {
    if (m_cursor == to) {
        return;
    }
    if (!m_entry.moves_in_attributes && !moves_safely_in(m_pen)) {
        m_pen_changes.reset(m_pen, out);
    }
    out += m_motion.to(m_cursor, to);
    m_cursor = to;
}

void TerminalPainter::place_cursor(const TerminalFrame& frame, std::string& out) {
    if (!frame.cursor) {
        return;  // hidden: left wherever the drawing ended
    }
    move(*frame.cursor, out);
    set_cursor_visible(true, out);
}

void TerminalPainter::set_cursor_visible(bool visible, std::string& out) {
    if (m_cursor_visible != visible) {
        out += visible ? m_entry.show_cursor : m_entry.hide_cursor;
        m_cursor_visible = visible;
    }
}

void TerminalPainter::append_glyph(TerminalGlyph glyph, std::string& out) const {
    if (m_utf8) {
        append_utf8(out, static_cast<char32_t>(glyph.ch));
    } else {
        out.push_back(static_cast<char>(glyph.ch));
    }
}

// Whether erasing in `look` leaves blanks that look like it: in the
// terminal's own background, or in any where it erases in the background
// colour (bce); never in reverse video. Bold makes no difference to a blank.
bool TerminalPainter::erases_to(const CellLook& look) const {
    return !look.reverse && (look.bg < 0 || m_entry.erases_in_background);
}

bool TerminalPainter::changed(const TerminalFrame& frame, int row, int col) const {
    const std::optional<DrawnCell>& shown = m_shown[index(row, col)];
    return !shown || !(*shown == frame.at(row, col));
}

bool TerminalPainter::changed_after(const TerminalFrame& frame, int row, int col) const {
    for (; col < m_cols; ++col) {
        if (changed(frame, row, col)) {
            return true;
        }
    }
    return false;
}

std::size_t TerminalPainter::index(int row, int col) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_cols) +
           static_cast<std::size_t>(col);
}

}  // namespace kadrix::platform
