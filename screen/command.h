// Screen commands for the display service, built from names and positions so
// that no program spells a "~X:" string itself, and sent through the
// console's command channel, never printed as text.
#pragma once

#include <string>
#include <string_view>

#include "platform/cell_grid.h"
#include "platform/console.h"
#include "screen/rect.h"

namespace kadrix::screen {

// One screen command, ready to send. Built only by the functions below, so
// every Command is well formed. Library and screen names are upper-case
// letters and digits ("KADRIX", "350A", "003"); a builder given anything else,
// or a rectangle the service would refuse, throws std::invalid_argument: that
// is a programming error, never an operator's.
class Command {
public:
    // The command string, without a line end: "~X:S=KADRIX/".
    const std::string& text() const { return m_text; }
    friend bool operator==(const Command&, const Command&) = default;

private:
    explicit Command(std::string text) : m_text(std::move(text)) {}
    friend Command load_library(std::string_view library);
    friend Command show_screen(std::string_view screen);
    friend Command copy_rect(std::string_view screen, Rect source, platform::Position destination);
    friend Command save_buffer();
    friend Command restore_buffer();

    std::string m_text;
};

// "~X:L=LIB/": makes `library` the one in force for every program until the
// next load. Draws nothing.
Command load_library(std::string_view library);

// "~X:S=SCREEN/": draws the whole screen (all 25 rows) from the library in
// force.
Command show_screen(std::string_view screen);

// "~X:S=SCREEN,(r1,c1),(r2,c2),(r3,c3)/": copies the cells of `source` from
// that screen so that its top-left corner lands on `destination`, size
// unchanged; no other cell changes. `source` and the area it lands on must lie
// within rows 1 to 24 and columns 1 to 80, corners in order.
Command copy_rect(std::string_view screen, Rect source, platform::Position destination);

// "~X:B=#1/": saves the whole screen, characters and colours, in buffer 1.
Command save_buffer();

// "~X:S=#1/": puts buffer 1 back exactly as saved, text the program printed
// over the artwork included.
Command restore_buffer();

// Sends `command` to the display service; it has taken full effect when this
// returns, so text printed afterwards lands on top of it. The cursor does not
// move.
void send(platform::Console& console, const Command& command);

}  // namespace kadrix::screen
