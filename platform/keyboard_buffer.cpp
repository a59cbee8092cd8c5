// The bounded buffer of decoded keys.
#include "platform/keyboard_buffer.h"

#include <stdexcept>

namespace kadrix::platform {

// One byte can complete more than one key: an Esc followed 60 ms later by 'a' first settles as the
// Esc key, then gives 'a'. So collect() empties the decoder's queue after each byte.
void KeyboardBuffer::feed(std::uint8_t byte, std::int64_t now_ms) {
    m_decoder.feed(byte, now_ms);
    collect();
}

void KeyboardBuffer::tick(std::int64_t now_ms) {
    m_decoder.tick(now_ms);
    collect();
}

Key KeyboardBuffer::pop_key() {
    if (m_keys.empty()) {
        throw std::logic_error("KeyboardBuffer::pop_key with no key waiting");
    }
    const Key key = m_keys.front();
    m_keys.pop_front();
    return key;
}

bool KeyboardBuffer::take_bell_request() {
    const bool owed = m_bell_owed;
    m_bell_owed = false;
    return owed;
}

TypedAhead KeyboardBuffer::typed_ahead() const {
    return TypedAhead{{m_keys.begin(), m_keys.end()}, m_decoder.pending_bytes()};
}

void KeyboardBuffer::restore(const TypedAhead& typed, std::int64_t now_ms) {
    for (const Key key : typed.keys) {
        add(key);
    }
    // Each byte gets the same now_ms, so the decoder's timeout starts afresh: a carried Esc again
    // has its full 50 ms.
    for (const char byte : typed.unfinished) {
        feed(static_cast<std::uint8_t>(byte), now_ms);
    }
}

void KeyboardBuffer::add(Key key) {
    // A full buffer keeps its 15 older keys and loses the new one.
    if (m_keys.size() < capacity) {
        m_keys.push_back(key);
    } else {
        m_bell_owed = true;
    }
}

void KeyboardBuffer::collect() {
    while (m_decoder.has_key()) {
        add(m_decoder.pop_key());
    }
}

}  // namespace kadrix::platform
