// Terminal byte decoding into PC keys (placeholder; the full decoder follows).
#include "platform/key_decoder.h"

namespace kadrix::platform {

void KeyDecoder::feed(std::uint8_t byte, std::int64_t now_ms) {
    (void)now_ms;
    m_keys.push_back(Key::character(byte));
}

void KeyDecoder::tick(std::int64_t now_ms) { (void)now_ms; }

std::optional<std::int64_t> KeyDecoder::deadline_ms() const { return std::nullopt; }

Key KeyDecoder::pop_key() {
    Key k = m_keys.front();
    m_keys.pop_front();
    return k;
}

}  // namespace kadrix::platform
