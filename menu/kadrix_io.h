// The small keyboard work every place of KADRIX does: waiting for one key.
#pragma once

#include "platform/pc.h"

namespace kadrix::menu {

// Reads keys until `key` comes; every other key is dropped without a sound.
inline void wait_for(platform::Keyboard& keyboard, platform::Key key) {
    while (keyboard.read_key() != key) {
    }
}

}  // namespace kadrix::menu
