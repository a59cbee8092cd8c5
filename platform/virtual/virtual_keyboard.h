// Scripted keys for tests and scripted runs. When the script runs out,
// read_key throws InputEnded, which ends the program cleanly.
#pragma once

#include "platform/private/host_side.h"

#include <deque>
#include <initializer_list>
#include <string_view>

#include "platform/keyboard.h"

namespace kadrix::platform {

class VirtualKeyboard : public Keyboard {
public:
    VirtualKeyboard() = default;
    VirtualKeyboard(std::initializer_list<Key> keys) : m_keys(keys) {}

    void push(Key key) { m_keys.push_back(key); }
    // Each byte of `text` as a character key.
    void type(std::string_view text);
    std::size_t remaining() const { return m_keys.size(); }
    std::size_t keys_read() const { return m_read; }

    Key read_key() override;

private:
    std::deque<Key> m_keys;
    std::size_t m_read = 0;
};

}  // namespace kadrix::platform
