// Screen command builders: the only place that spells "~X:".
#include "screen/command.h"

#include <algorithm>
#include <stdexcept>

namespace kadrix::screen {

namespace {

constexpr int last_rect_row = 24;
constexpr int last_rect_col = platform::screen_cols;

// Admits only A-Z and 0-9, so a name cannot carry the commas, slashes or brackets that delimit a
// command, nor the "#" of the buffer name. Lower case is refused, not converted.
std::string checked_name(std::string_view name) {
    const bool valid = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
    if (!valid) {
        throw std::invalid_argument("not a screen or library name: \"" + std::string{name} + "\"");
    }
    return std::string{name};
}

bool in_rect_area(platform::Position p) {
    return p.row >= 1 && p.row <= last_rect_row && p.col >= 1 && p.col <= last_rect_col;
}

std::string corner(platform::Position p) {
    return "(" + std::to_string(p.row) + "," + std::to_string(p.col) + ")";
}

void check_rect(Rect source, platform::Position destination) {
    // The last cell the copy would cover. Three rows placed at row 23 end at 23 + 3 - 1 = 25,
    // which is outside the area and throws.
    const platform::Position last{destination.row + source.rows() - 1,
                                  destination.col + source.cols() - 1};
    // The size is tested too, because both corners can lie inside the area and still be in the
    // wrong order.
    if (!in_rect_area(source.top_left) || !in_rect_area(source.bottom_right) || source.rows() < 1 ||
        source.cols() < 1 || !in_rect_area(destination) || !in_rect_area(last)) {
        throw std::invalid_argument("rectangle " + corner(source.top_left) + "," +
                                    corner(source.bottom_right) + " to " + corner(destination) +
                                    " leaves rows 1-24, columns 1-80");
    }
}

}  // namespace

Command load_library(std::string_view library) {
    return Command{"~X:L=" + checked_name(library) + "/"};
}

Command show_screen(std::string_view screen) {
    return Command{"~X:S=" + checked_name(screen) + "/"};
}

// Copying (2,5)-(4,20) of MENU to (10,1) gives "~X:S=MENU,(2,5),(4,20),(10,1)/". Name and
// rectangle are checked before any text is built.
Command copy_rect(std::string_view screen, Rect source, platform::Position destination) {
    std::string name = checked_name(screen);
    check_rect(source, destination);
    return Command{"~X:S=" + name + "," + corner(source.top_left) + "," +
                   corner(source.bottom_right) + "," + corner(destination) + "/"};
}

Command save_buffer() {
    return Command{"~X:B=#1/"};
}

// Uses the same S= form as show_screen(), but with the name "#1" that save_buffer() writes, which
// checked_name() would reject.
Command restore_buffer() {
    return Command{"~X:S=#1/"};
}

void send(platform::Console& console, const Command& command) {
    console.command(command.text());
}

}  // namespace kadrix::screen
