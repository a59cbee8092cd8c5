// A keyboard that remembers the screen each time the program waits for a
// key, so a test can see what a screen showed before the program moved on.
#pragma once

#include <vector>

#include "platform/console.h"
#include "platform/virtual/virtual_keyboard.h"

namespace kadrix::testing {

class SnapshotKeyboard : public platform::Keyboard {
public:
    SnapshotKeyboard(platform::VirtualKeyboard& keys, const platform::Console& console)
        : m_keys(keys), m_console(console) {}
    platform::Key read_key() override {
        waits.push_back(m_console.grid());
        return m_keys.read_key();
    }
    std::vector<platform::CellGrid> waits;  // the screen at each wait, in order

private:
    platform::VirtualKeyboard& m_keys;
    const platform::Console& m_console;
};

}  // namespace kadrix::testing
