// What a character printer puts on paper for one print run's bytes: each
// printed character at its place, in the printer's own units.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kadrix::platform {

inline constexpr double pica_pitch_in = 1.0 / 10;         // 10 characters an inch
inline constexpr double condensed_pitch_in = 1.0 / 17.1;  // 17.1 in condensed print
inline constexpr double line_pitch_in = 1.0 / 6;          // 6 lines an inch

struct PrintedChar {
    int line = 0;           // 0 is the first line of the run
    double column_in = 0;   // from the left margin to the character's left edge
    std::uint8_t byte = 0;  // code page 437, 32 to 255
    bool condensed = false;
    friend bool operator==(const PrintedChar&, const PrintedChar&) = default;
};

struct PrintedRun {
    std::vector<PrintedChar> chars;  // blanks included, in the order printed
    // The lines the run took: every line feed, and a last line not ended.
    int lines = 0;
    double widest_in = 0;  // the right edge of the rightmost character
    // The printable bytes of each line in the order printed, blanks included.
    std::vector<std::string> texts;
};

// Interprets bytes as an Epson- or IBM-compatible dot-matrix printer does at
// its defaults: bytes 32 to 255 print at the current pitch (DEL, 127, prints
// nothing and takes no room); CR returns to the left margin; LF feeds one
// line and keeps the column; 15 (SI) switches condensed print on, 18 (DC2)
// off, for the characters that follow, also within a line. Every other
// control byte is ignored. The run starts at the left margin of line 0 in
// pica, whatever the last run left.
PrintedRun interpret_run(std::string_view bytes);

// True when the run is an alignment pattern of rows of "X" (350, 220): it
// prints something, and every line it prints is made of X alone.
bool is_alignment_pattern(const PrintedRun& run);

}  // namespace kadrix::platform
