// The control sequences the terminal backend writes itself, outside ncurses'
// updates, read from the terminal's terminfo entry.
#pragma once

#include "platform/private/host_side.h"

#include <string>
#include <string_view>

namespace kadrix::platform {

// A terminfo capability text without its padding ("$<5>"): the bytes to write.
std::string strip_padding(std::string_view capability);

struct TerminalSequences {
    // Leaves the terminal as a shell expects it: cancels any half-sent
    // sequence, attributes and colours off, cursor normal, keypad local, and
    // the alternate screen left (or, without one, the cursor to the bottom row).
    std::string leave;
    // Takes the terminal again after a stop: enters the alternate screen.
    std::string enter;
    // ncurses' own entry into the alternate screen, which a program that was
    // handed the terminal already in it must not send again.
    std::string enter_alternate_screen;
};

// The sequences of the current ncurses terminal of `rows` lines. Capabilities
// the terminal lacks are left out.
TerminalSequences terminal_sequences(int rows);

// The current terminal's line-drawing set (acsc: pairs of a letter and the
// character drawn for it); empty where it has none or no way to select it
// (smacs).
std::string line_drawing_set();

}  // namespace kadrix::platform
