// The small screen and keyboard work every place of KADRIX does: sending a
// library screen or a rectangle of one, and waiting for one key.
#pragma once

#include <string_view>

#include "labels/common/format_table.h"
#include "platform/pc.h"
#include "screen/command.h"

namespace kadrix::menu {

inline void send_screen(platform::Console& console, std::string_view name) {
    screen::send(console, screen::show_screen(name));
}

inline void send(platform::Console& console, const labels::ScreenRect& rect) {
    screen::send(console, screen::copy_rect(rect.screen, rect.source, rect.destination));
}

// Reads keys until `key` comes; every other key is dropped without a sound.
inline void wait_for(platform::Keyboard& keyboard, platform::Key key) {
    while (keyboard.read_key() != key) {
    }
}

}  // namespace kadrix::menu
