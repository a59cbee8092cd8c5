// The PC's keyboard buffer, fed with the terminal's bytes: keys are decoded as
// the bytes arrive and wait here, oldest first, until the program reads them.
// A pure object fed bytes and milliseconds, like the KeyDecoder beneath it.
//
// - At most `capacity` keys wait, as in the PC's own buffer. A key that
//   completes while `capacity` keys wait is dropped and a bell is owed, as
//   the PC beeped; take_bell_request() reports it once, however many keys were
//   dropped since it was last asked, so the caller rings once per read of the
//   terminal: once for each key typed by hand, once for a burst.
// - Keys come out in the order typed. The decoder's Esc timeout is unchanged:
//   tick() and deadline_ms() are the decoder's.
// - typed_ahead() is what a program switch carries: the waiting keys and the
//   bytes of a key still in progress. restore() gives them to a fresh buffer:
//   those keys first, through the same bound, then the bytes decoded afresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/keyboard.h"

namespace kadrix::platform {

struct TypedAhead {
    std::vector<Key> keys;   // oldest first
    std::string unfinished;  // the bytes of a key in progress (KeyDecoder::pending_bytes)
    friend bool operator==(const TypedAhead&, const TypedAhead&) = default;
};

class KeyboardBuffer {
public:
    static constexpr std::size_t capacity = 15;

    // Over a decoder of UTF-8 text.
    KeyboardBuffer() = default;
    // Over a decoder of one byte a character (KeyDecoder's second form).
    explicit KeyboardBuffer(const HighByteCharacters& high_bytes) : m_decoder(high_bytes) {}

    // One byte received at now_ms; the keys it completes join the buffer.
    void feed(std::uint8_t byte, std::int64_t now_ms);
    // No byte came up to now_ms: settles a pending Esc whose time is up.
    void tick(std::int64_t now_ms);
    // When tick() is due, while a byte waits for more.
    std::optional<std::int64_t> deadline_ms() const { return m_decoder.deadline_ms(); }

    bool has_key() const { return !m_keys.empty(); }
    std::size_t size() const { return m_keys.size(); }
    // The oldest key. Requires has_key(); throws std::logic_error otherwise.
    Key pop_key();
    // Whether keys were dropped since the last call.
    bool take_bell_request();

    TypedAhead typed_ahead() const;
    // For a fresh buffer: the keys a previous program left, then its
    // unfinished bytes fed at now_ms.
    void restore(const TypedAhead& typed, std::int64_t now_ms);

private:
    void add(Key key);
    void collect();

    KeyDecoder m_decoder;
    std::deque<Key> m_keys;
    bool m_bell_owed = false;
};

}  // namespace kadrix::platform
