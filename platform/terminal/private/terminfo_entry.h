// The terminal's description in the terminfo database (libtinfo), read once
// at the start: the strings the drawing writes, without their padding, and
// the flags and numbers it looks at. Nothing of terminfo stays loaded after
// it, so the rest of the backend works on this plain record alone and the
// tests can give it any terminal.
#pragma once

#include "platform/private/host_side.h"

#include <string>
#include <string_view>

#include "platform/terminal/private/terminal_charset.h"

namespace kadrix::platform {

// Each string is the capability's text with its padding taken out ("$<5>"),
// empty where the terminal lacks it; parameterised ones (marked "(n)") are
// filled in by with_parameters.
struct TerminfoEntry {
    // The cursor, counted from row 0 and column 0.
    std::string move_to;         // cup (row, column)
    std::string move_home;       // home: to row 0, column 0
    std::string move_to_column;  // hpa (column)
    std::string right_one;       // cuf1
    std::string left_one;        // cub1
    std::string right_by;        // cuf (n)
    std::string left_by;         // cub (n)
    std::string to_column_0;     // cr
    std::string hide_cursor;     // civis
    std::string show_cursor;     // cnorm
    // The screen.
    std::string clear_all;             // clear: erases all, cursor to the top left
    std::string clear_line_end;        // el
    std::string erase_cells;           // ech (n): from the cursor, which stays
    std::string insert_one;            // ich1
    std::string insert_by;             // ich (n)
    std::string insert_on;             // smir
    std::string insert_off;            // rmir
    std::string wrap_off;              // rmam
    std::string wrap_on;               // smam
    std::string alternate_screen_on;   // smcup
    std::string alternate_screen_off;  // rmcup
    std::string keypad_off;            // rmkx: the keypad sends its local codes
    std::string ring;                  // bel
    std::string visible_bell;          // flash
    // The attributes.
    std::string attributes_off;       // sgr0
    std::string bold;                 // bold
    std::string reverse;              // rev
    std::string colours_off;          // op: the terminal's own colours
    std::string foreground;           // setaf (n), ANSI order
    std::string background;           // setab (n)
    std::string foreground_bgr;       // setf (n): blue 1, red 4
    std::string background_bgr;       // setb (n)
    std::string line_drawing_on;      // smacs
    std::string line_drawing_off;     // rmacs
    std::string enable_line_drawing;  // enacs
    std::string line_drawing_set;     // acsc: pairs of a letter and its character
    // How it behaves.
    bool auto_margins = false;          // am: a character in the last column wraps
    bool late_wrap = false;             // xenl: ... only at the next character
    bool erases_in_background = false;  // bce: erasing fills with the background colour
    bool moves_in_attributes = false;   // msgr: cursor motions are safe in any attribute
    int colours = 0;                    // colors
    int attributes_without_colour = 0;  // ncv: curses' attribute bits not shown in colour
};

// The terminal type TERM names. Throws TerminalError if it is unset or empty.
const char* terminal_type();

// The entry of terminal type `term`, looked up with the terminal `fd` (-1:
// none). Throws TerminalError, quoting `term` as `charset` can show it, if
// terminfo does not know the type or the terminal cannot place the cursor.
TerminfoEntry load_terminfo_entry(const char* term, int fd, const TerminalCharset& charset);

// A terminfo capability text without its padding ("$<5>"): the bytes to write.
std::string strip_padding(std::string_view capability);

// `capability` with its parameters filled in; empty if the capability is.
std::string with_parameters(const std::string& capability, int first, int second = 0);

// Curses' attribute bits, as ncv gives them.
inline constexpr int bold_attribute_bit = 32;

}  // namespace kadrix::platform
