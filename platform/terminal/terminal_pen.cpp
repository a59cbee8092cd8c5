// Pen changes: resets, attributes, colours and the line-drawing set, and
// plain SGRs joined into one.
#include "platform/terminal/private/terminal_pen.h"

#include <string_view>

namespace kadrix::platform {

namespace {

// setf and setb number the colours blue 1, red 4 (and cyan 3, brown 6).
int bgr_colour(int n) {
    return (n & ~5) | (n & 1) << 2 | (n & 4) >> 2;
}

// ESC [ then digits and semicolons only, then m.
bool is_plain_sgr(std::string_view s) {
    if (s.size() < 3 || s[0] != '\x1b' || s[1] != '[' || s.back() != 'm') {
        return false;
    }
    return s.substr(2, s.size() - 3).find_first_not_of("0123456789;") == std::string_view::npos;
}

// Where the plain SGR that ends `out` begins, at `from` or later; npos if
// `out` does not end with one.
std::size_t trailing_sgr(const std::string& out, std::size_t from) {
    if (out.size() < from + 3 || out.back() != 'm') {
        return std::string::npos;
    }
    const std::size_t start = out.rfind("\x1b[");
    if (start == std::string::npos || start < from ||
        !is_plain_sgr(std::string_view(out).substr(start))) {
        return std::string::npos;
    }
    return start;
}

// An attribute that goes off, or a colour that goes back to the terminal's
// own, needs a reset: terminfo has no portable way to undo one alone.
bool needs_reset(const CellLook& from, const CellLook& to) {
    return (from.bold && !to.bold) || (from.reverse && !to.reverse) ||
           (to.fg < 0 && from.fg >= 0) || (to.bg < 0 && from.bg >= 0);
}

}  // namespace

void append_sgr(std::string& out, std::size_t joinable_from, const std::string& piece) {
    const std::size_t tail = trailing_sgr(out, joinable_from);
    if (tail == std::string::npos || !is_plain_sgr(piece)) {
        out += piece;
        return;
    }
    out.pop_back();  // the 'm'
    if (out.size() == tail + 2) {
        out.push_back('0');  // ESC [ m is ESC [ 0 m
    }
    out.push_back(';');
    const std::string_view parameters = std::string_view(piece).substr(2, piece.size() - 3);
    out += parameters.empty() ? std::string_view("0") : parameters;
    out.push_back('m');
}

// The colours of setaf and setab where the terminal has both, else of setf
// and setb.
PenChanges::PenChanges(const TerminfoEntry& entry)
    : m_off(entry.attributes_off),
      m_bold(entry.bold),
      m_reverse(entry.reverse),
      m_line_drawing_on(entry.line_drawing_on),
      m_line_drawing_off(entry.line_drawing_off),
      m_bgr(entry.foreground.empty() || entry.background.empty()) {
    m_foreground = FilledCapability(m_bgr ? entry.foreground_bgr : entry.foreground);
    m_background = FilledCapability(m_bgr ? entry.background_bgr : entry.background);
}

void PenChanges::change(std::optional<Pen>& pen, const Pen& wanted, std::string& out) const {
    if (pen == wanted) {
        return;
    }
    const std::size_t start = out.size();
    if (!pen || needs_reset(pen->look, wanted.look)) {
        reset(pen, out);
    }
    if (wanted.look.bold && !pen->look.bold) {
        append_sgr(out, start, m_bold);
    }
    if (wanted.look.reverse && !pen->look.reverse) {
        append_sgr(out, start, m_reverse);
    }
    colours(*pen, wanted.look, out, start);
    pen->look = wanted.look;
    line_drawing(*pen, wanted.line_drawing, out);
}

// The line-drawing set stays selected unless a reset ends it anyway.
void PenChanges::change_look(std::optional<Pen>& pen, const CellLook& wanted,
                             std::string& out) const {
    const bool keeps_line_drawing = pen && pen->line_drawing && !needs_reset(pen->look, wanted);
    change(pen, Pen{wanted, keeps_line_drawing}, out);
}

// Line drawing goes off by its own sequence first where sgr0 does not hold
// it: sgr0 does not end it on every terminal (the Linux console keeps its
// font selection).
void PenChanges::reset(std::optional<Pen>& pen, std::string& out) const {
    if ((!pen || pen->line_drawing) && m_off.find(m_line_drawing_off) == std::string::npos) {
        out += m_line_drawing_off;
    }
    out += m_off;
    pen = Pen{};
}

void PenChanges::colours(const Pen& from, const CellLook& to, std::string& out,
                         std::size_t start) const {
    if (to.fg >= 0 && to.fg != from.look.fg) {
        append_sgr(out, start, foreground(to.fg));
    }
    if (to.bg >= 0 && to.bg != from.look.bg) {
        append_sgr(out, start, background(to.bg));
    }
}

const std::string& PenChanges::foreground(int colour) const {
    return m_foreground(m_bgr ? bgr_colour(colour) : colour);
}

const std::string& PenChanges::background(int colour) const {
    return m_background(m_bgr ? bgr_colour(colour) : colour);
}

void PenChanges::line_drawing(Pen& pen, bool wanted, std::string& out) const {
    if (pen.line_drawing != wanted) {
        out += wanted ? m_line_drawing_on : m_line_drawing_off;
        pen.line_drawing = wanted;
    }
}

}  // namespace kadrix::platform
