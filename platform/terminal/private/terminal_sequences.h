// The control sequences that take the terminal and give it back, outside the
// drawing: what the first drawing and a continue after a stop begin with,
// and what the end of the program and every restore handler write.
#pragma once

#include "platform/private/host_side.h"

#include <string>

#include "platform/terminal/private/terminfo_entry.h"

namespace kadrix::platform {

struct TerminalSequences {
    // Leaves the terminal as a shell expects it: cancels any half-sent
    // sequence, line drawing, attributes and colours off, cursor normal,
    // keypad local, and the alternate screen left (or, without one, the
    // cursor to the bottom row, which is cleared).
    std::string leave;
    // Takes the terminal: enters the alternate screen and enables the
    // line-drawing set where the terminal needs that.
    std::string enter;
};

// The sequences of a terminal of `rows` lines. Capabilities the terminal
// lacks are left out.
TerminalSequences terminal_sequences(const TerminfoEntry& entry, int rows);

// The terminal's line-drawing set (acsc: pairs of a letter and the character
// drawn for it); empty where it has none or no way to select it and back
// (smacs, rmacs).
std::string line_drawing_set(const TerminfoEntry& entry);

}  // namespace kadrix::platform
