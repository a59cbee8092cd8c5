// The terminal's pen: the look characters are written in and whether the
// line-drawing set is selected, and the least that changes it, from the
// terminal's terminfo strings.
#pragma once

#include "platform/private/host_side.h"

#include <optional>
#include <string>

#include "platform/terminal/private/cell_look.h"
#include "platform/terminal/private/filled_capability.h"
#include "platform/terminal/private/terminfo_entry.h"

namespace kadrix::platform {

struct Pen {
    CellLook look{};
    bool line_drawing = false;
    friend bool operator==(const Pen&, const Pen&) = default;
};

class PenChanges {
public:
    explicit PenChanges(const TerminfoEntry& entry);

    // Appends what takes the terminal's pen from `pen` (nothing: unknown) to
    // `wanted`, and makes `pen` that. A colour is set only where it changes,
    // bold and reverse where they come on; an attribute going off, or an
    // unknown pen, costs a reset (line drawing off, then sgr0) and what stays
    // on is set again. Where the sequences of one change are plain SGRs
    // (ESC [ ... m) they go as one.
    void change(std::optional<Pen>& pen, const Pen& wanted, std::string& out) const;
    // The same for the look alone: the line-drawing set stays as it is.
    void change_look(std::optional<Pen>& pen, const CellLook& wanted, std::string& out) const;
    // Appends the reset and makes `pen` the terminal's plain one.
    void reset(std::optional<Pen>& pen, std::string& out) const;

private:
    void colours(const Pen& from, const CellLook& to, std::string& out, std::size_t start) const;
    void line_drawing(Pen& pen, bool wanted, std::string& out) const;
    const std::string& foreground(int colour) const;
    const std::string& background(int colour) const;

    std::string m_off;
    std::string m_bold;
    std::string m_reverse;
    std::string m_line_drawing_on;
    std::string m_line_drawing_off;
    bool m_bgr = false;  // setf and setb, which number the colours their own way
    FilledCapability m_foreground;
    FilledCapability m_background;
};

// Appends `piece` to `out`; where both the end of `out` from `joinable_from`
// on and `piece` are one plain SGR each, as one SGR. `joinable_from` is where
// the current change began in `out`, so that nothing written before it is
// taken for a sequence.
void append_sgr(std::string& out, std::size_t joinable_from, const std::string& piece);

}  // namespace kadrix::platform
