/*
 * Serves queued keys first in, first out; typed text is cast to unsigned bytes, so values from 128
 * up do not turn negative.
 */
#include "platform/virtual/virtual_keyboard.h"

namespace kadrix::platform {

void VirtualKeyboard::type(std::string_view text) {
    for (char c : text) {
        m_keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
    }
}

Key VirtualKeyboard::read_key() {
    if (m_keys.empty()) {
        throw InputEnded{};
    }
    Key k = m_keys.front();
    m_keys.pop_front();
    ++m_read;
    return k;
}

}  // namespace kadrix::platform
