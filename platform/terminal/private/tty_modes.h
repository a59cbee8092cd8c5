// The terminal modes the programs run in.
#pragma once

#include "platform/private/host_side.h"

#include <termios.h>

namespace kadrix::platform {

// `found` made raw: every byte a key sends is read as it comes (no line
// editing, no echo, no signal keys, no CR/NL or flow-control translation, 8
// bits), and output is written untranslated. Other settings stay as found.
termios raw_modes(const termios& found);

}  // namespace kadrix::platform
