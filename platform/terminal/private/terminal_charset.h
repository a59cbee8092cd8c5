// The character set the terminal is taken to show and send, as the locale's
// character type (LC_CTYPE) names it: UTF-8, or one byte a character in any
// other set (ASCII in "C" and "POSIX", ISO 8859-1, KOI8-R, ...). The screen
// is drawn in Unicode on the first; on the others only in ASCII and the
// terminal's own line-drawing set (see TerminalGlyphs), and the keys are
// decoded by the set's own characters.
#pragma once

#include "platform/private/host_side.h"

#include <string>
#include <string_view>

#include "platform/key_decoder.h"

namespace kadrix::platform {

struct TerminalCharset {
    bool utf8 = true;
    // Where not UTF-8: what the bytes above 127 the terminal sends are.
    HighByteCharacters high_bytes{};

    // Outside text (the terminal type, a device) made safe to quote in a
    // message on this terminal: visible_text(), and on a terminal that is
    // not UTF-8 every byte above 127 shown by its value as well.
    std::string visible(std::string_view text) const;
};

// Sets the locale's character type from the environment and tells which set
// it is. The width of each glyph (wcwidth) is judged in that type, so a
// locale that names UTF-8 without being installed, as "en_US.UTF-8" on a host
// that lacks it, is replaced by C.UTF-8; where even that is missing, no
// glyph's width can be told, nothing but ASCII is written, and the set counts
// as one byte a character.
TerminalCharset take_locale_charset();

// Whether a locale name (language_TERRITORY.codeset@modifier) names UTF-8 as
// its codeset, in any of its spellings: "en_US.UTF-8", "C.utf8", "de_DE.UTF-8@euro".
bool names_utf8(std::string_view locale_name);

}  // namespace kadrix::platform
