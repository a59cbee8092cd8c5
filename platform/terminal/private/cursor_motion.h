// Moving the terminal's cursor with the fewest bytes its terminfo strings
// allow: cup (or home) from anywhere, and from a known place in the same row
// a step (cuf1, cub1, repeated for a few columns), a count (cuf, cub), the
// column alone (hpa) or the carriage return.
#pragma once

#include "platform/private/host_side.h"

#include <optional>
#include <string>

#include "platform/terminal/private/filled_capability.h"
#include "platform/terminal/private/terminal_frame.h"
#include "platform/terminal/private/terminfo_entry.h"

namespace kadrix::platform {

class CursorMotion {
public:
    explicit CursorMotion(const TerminfoEntry& entry);

    // The bytes that take the cursor from `from` (nothing: unknown) to `to`;
    // empty if it is there.
    std::string to(std::optional<TerminalPoint> from, TerminalPoint to) const;

private:
    std::string m_move_to;
    std::string m_move_home;
    FilledCapability m_move_to_column;
    std::string m_right_one;
    std::string m_left_one;
    FilledCapability m_right_by;
    FilledCapability m_left_by;
    std::string m_to_column_0;
};

}  // namespace kadrix::platform
