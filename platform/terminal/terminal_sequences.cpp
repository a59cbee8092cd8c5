// The leave and enter sequences and the line-drawing set, from the entry.
#include "platform/terminal/private/terminal_sequences.h"

namespace kadrix::platform {

namespace {

constexpr char cancel = '\x18';  // CAN: aborts an escape sequence cut short by a signal

}  // namespace

TerminalSequences terminal_sequences(const TerminfoEntry& entry, int rows) {
    TerminalSequences s;
    s.enter = entry.alternate_screen_on + entry.enable_line_drawing;
    s.leave.push_back(cancel);
    s.leave += entry.line_drawing_off + entry.attributes_off + entry.colours_off +
               entry.show_cursor + entry.keypad_off;
    s.leave += !entry.alternate_screen_off.empty()
                   ? entry.alternate_screen_off
                   : with_parameters(entry.move_to, rows - 1, 0) + entry.clear_line_end;
    return s;
}

std::string line_drawing_set(const TerminfoEntry& entry) {
    const bool selectable = !entry.line_drawing_on.empty() && !entry.line_drawing_off.empty();
    return selectable ? entry.line_drawing_set : std::string();
}

}  // namespace kadrix::platform
