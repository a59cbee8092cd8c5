// Trims ncurses' output before it reaches the terminal: attribute and colour
// changes that would not change what the terminal shows are dropped.
//
// ncurses puts the terminal back to normal attributes at the end of every
// update, so each update pays for a reset and a fresh colour set, even when
// its first character has the colours of the last one drawn (a character
// typed into a field: some 35 bytes instead of one). The filter holds
// attribute changes (SGR sequences, character set designations and shifts) back until
// something needs them, a character or an erase, and sends them only if they
// change the terminal's state, as one SGR from the state the terminal is in.
// Cursor motions pass while changes are held, since they draw nothing. Any
// sequence the filter does not model makes it send ncurses' bytes unchanged.
#pragma once

#include "platform/private/host_side.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kadrix::platform {

class OutputFilter {
public:
    // Filters the next bytes of ncurses' output. Attribute changes at the
    // end are held back; a sequence split across calls is completed by the
    // next one.
    std::string pass(std::string_view bytes);
    // Sends what is held back (before the terminal is handed on or left).
    std::string finish();
    // Someone else reset the terminal's attributes (sgr0 and G0 ASCII).
    void terminal_reset();

    // The terminal's graphic rendition as far as the filter knows it.
    struct Rendition {
        bool known = false;
        std::uint16_t flags = 0;  // bold, dim, italic, ... by SGR number
        std::uint32_t fg = 0;     // 0 default, 1 + index, or rgb | 1 << 24
        std::uint32_t bg = 0;
        std::uint8_t font = 0;  // SGR 10 to 19
        char g0 = 0;            // the set designated, 0 while unknown
        char g1 = 0;
        bool shifted = false;  // SO: G1 in use
        friend bool operator==(const Rendition&, const Rendition&) = default;
    };

private:
    enum class State : std::uint8_t { ground, escape, csi, charset, string, string_escape };

    void on_byte(char byte, std::string& out);
    void finish_sequence(std::string& out);
    void finish_csi(std::string& out);
    void hold();
    void apply(std::string& out);
    void pass_through(std::string& out, bool changes_rendition);

    State m_state = State::ground;
    std::string m_sequence;         // the escape sequence being read
    std::string m_held;             // attribute changes not sent yet
    std::vector<int> m_parameters;  // of the SGR being read, kept for its capacity
    Rendition m_shown{};            // what the terminal has
    Rendition m_target{};           // what it will have once m_held is sent
};

}  // namespace kadrix::platform
