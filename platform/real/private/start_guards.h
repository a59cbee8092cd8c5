// What a program makes sure of before it touches anything: the standard
// descriptors are open, and the shell's terminal modes that a hand-over
// value brings are modes a shell can work in.
#pragma once

#include "platform/private/host_side.h"

#include <termios.h>

#include <optional>
#include <string_view>

namespace kadrix::platform {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no descriptor the program opens later (the terminal's event pipe, a data
// file) lands there and receives what is written to standard output or
// error. Never fails: without /dev/null the descriptors stay as they were.
void open_missing_standard_descriptors() noexcept;

// The shell's terminal modes as a hand-over value carries them (the bytes
// of a termios). Nothing if the size is wrong. Modes no shell works in (no
// receiver, a character size other than 7 or 8 bits, the hang-up speed 0,
// raw input without line editing, echo or signal keys, output without its
// processing; an all-zero set is all of them) are replaced by the usual
// cooked modes, so the terminal is left usable when the system ends.
std::optional<termios> shell_modes_from(std::string_view bytes);

// The usual cooked modes of a terminal, as `stty sane` sets them.
termios sane_shell_modes();

}  // namespace kadrix::platform
