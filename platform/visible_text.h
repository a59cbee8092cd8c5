// Outside text (a file name, a table's value, a print server's words) made
// safe to quote in a message on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace kadrix::platform {

// `text` with every character a terminal would act on shown by its name, so
// that a message quoting it cannot move the cursor, retitle the window or
// clear the screen:
// - the C0 controls, DEL and the C1 controls (U+0080 to U+009F) become
//   "U+001B" and so on, tab and line ends included;
// - a byte that is no part of well-formed UTF-8 (a stray continuation byte,
//   an overlong or surrogate form, a lead byte cut short) becomes "<9B>", its
//   value in hex, since a terminal in an 8-bit code page would read 0x9B as
//   the start of a control sequence;
// - every other character, ASCII or not, stays as it is.
std::string visible_text(std::string_view text);

// The same for a terminal that shows only ASCII (a locale whose character set
// is not UTF-8, where bytes above 127 are no UTF-8 either): the controls as
// above, and every byte above 127 as "<E9>".
std::string visible_ascii_text(std::string_view text);

}  // namespace kadrix::platform
