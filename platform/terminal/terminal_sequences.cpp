// Terminfo look-ups for the leave and enter sequences and the line-drawing set.
#include "platform/terminal/private/terminal_sequences.h"

#include <curses.h>

namespace kadrix::platform {

namespace {

constexpr char cancel = '\x18';  // CAN: aborts an escape sequence cut short by a signal

std::string capability(const char* name) {
    const char* text = tigetstr(name);
    // terminfo's "not a string capability" is the pointer (char*)-1.
    if (text == nullptr ||
        text == reinterpret_cast<const char*>(-1)) {  // NOLINT(performance-no-int-to-ptr)
        return {};
    }
    return strip_padding(text);
}

std::string cursor_to_row(int row) {
    const std::string cup = capability("cup");
    if (cup.empty()) {
        return {};
    }
    const char* moved = tiparm(cup.c_str(), row, 0);
    return moved != nullptr ? std::string(moved) : std::string();
}

}  // namespace

std::string strip_padding(std::string_view capability) {
    std::string out;
    out.reserve(capability.size());
    for (std::size_t i = 0; i < capability.size(); ++i) {
        if (capability[i] == '$' && i + 1 < capability.size() && capability[i + 1] == '<') {
            const auto close = capability.find('>', i + 2);
            if (close != std::string_view::npos) {
                i = close;
                continue;
            }
        }
        out.push_back(capability[i]);
    }
    return out;
}

TerminalSequences terminal_sequences(int rows) {
    TerminalSequences s;
    s.enter_alternate_screen = capability("smcup");
    s.enter = s.enter_alternate_screen;
    s.leave.push_back(cancel);
    s.leave += capability("sgr0") + capability("op") + capability("cnorm") + capability("rmkx");
    const std::string rmcup = capability("rmcup");
    s.leave += !rmcup.empty() ? rmcup : cursor_to_row(rows - 1) + capability("el");
    return s;
}

std::string line_drawing_set() {
    return capability("smacs").empty() ? std::string() : capability("acsc");
}

}  // namespace kadrix::platform
