// The 16 colours of the PC's text palette and the pair a cell is drawn in.
#pragma once

#include <cstdint>

namespace kadrix::platform {

enum class Colour : std::uint8_t {
    black = 0,
    blue = 1,
    green = 2,
    cyan = 3,
    red = 4,
    magenta = 5,
    brown = 6,
    white = 7,
    dark_grey = 8,
    light_blue = 9,
    light_green = 10,
    light_cyan = 11,
    light_red = 12,
    light_magenta = 13,
    yellow = 14,
    bright_white = 15,
};

// Foreground first, as the system writes colour pairs.
struct Colours {
    Colour fg = Colour::white;
    Colour bg = Colour::black;
    friend bool operator==(const Colours&, const Colours&) = default;
};

// Builds a pair from palette numbers (0 to 15; higher bits are dropped).
constexpr Colours colours(int fg, int bg) {
    return Colours{static_cast<Colour>(fg & 15), static_cast<Colour>(bg & 15)};
}

constexpr int number(Colour c) {
    return static_cast<int>(c);
}

}  // namespace kadrix::platform
