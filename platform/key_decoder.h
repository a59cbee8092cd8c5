// Turns the bytes a terminal sends into PC keys. A pure state machine: it is
// fed bytes and the time in milliseconds, and never reads a clock or a
// terminal itself, so every timing edge can be tested.
//
// An Esc byte alone is the Esc key only once no further byte has come for
// esc_timeout_ms; an Esc followed within that time by a letter is Alt with that
// letter, and by '[' or 'O' the start of an escape sequence. UTF-8 text is
// decoded and each character delivered as its CP437 byte; characters that
// code page 437 does not hold are dropped.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/keyboard.h"

namespace kadrix::platform {

class KeyDecoder {
public:
    static constexpr std::int64_t esc_timeout_ms = 50;

    // One byte received at now_ms.
    void feed(std::uint8_t byte, std::int64_t now_ms);
    // No byte came up to now_ms: settles a pending Esc or an unfinished
    // sequence whose time is up.
    void tick(std::int64_t now_ms);
    // When tick() must be called at the latest, if something is pending.
    std::optional<std::int64_t> deadline_ms() const;

    bool has_key() const { return !m_keys.empty(); }
    Key pop_key();

private:
    std::deque<Key> m_keys;
    std::string m_pending;  // bytes of an unfinished Esc sequence or UTF-8 character
    std::int64_t m_pending_since_ms = 0;
};

}  // namespace kadrix::platform
