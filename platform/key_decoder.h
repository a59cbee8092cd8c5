// Turns the bytes a terminal sends into PC keys. A pure state machine: it is
// fed bytes and the time in milliseconds, and never reads a clock or a
// terminal itself, so every timing edge can be tested.
//
// An Esc byte alone is the Esc key only once no further byte has come for
// esc_timeout_ms; an Esc followed within that time by a letter is Alt with that
// letter, and by '[' or 'O' the start of an escape sequence. UTF-8 text is
// decoded and each character delivered as its CP437 byte; a character the PC
// cannot hold is the key keys::foreign_character, so that it is refused
// audibly rather than lost in silence.
//
// What each input gives:
// - Printable ASCII and the control bytes 1 to 31 pass through as characters
//   (Enter 13, Tab 9, Backspace 8, Ctrl with a letter 1 to 26). DEL (127) is
//   Backspace 8. LF (10) stays 10, Ctrl+J as on the PC: in raw mode the Enter
//   key sends CR. NUL (Ctrl+@, Ctrl+Space) is 0,3, the PC's Ctrl+@.
// - Esc and a letter of either case is Alt with that letter (Alt+H 0,35); Esc
//   and a digit, '-' or '=' is Alt with that key (0,120 to 0,131). Esc and any
//   other byte is an Alt key the PC has no code for, and gives nothing.
// - Esc Esc: the first is the Esc key at once, the second waits as a new Esc
//   (so a held Esc key repeats, and Esc before a sequence keeps both).
// - Sequences (CSI and SS3 forms of xterm, the Linux console, rxvt, tmux and
//   screen) give their key; modifier parameters are ignored, so Ctrl+Up is Up.
//   A sequence with no PC key (mouse and focus reports, paste marks, unknown
//   numbers, private forms) is consumed whole and gives nothing. A byte that
//   cannot belong to a sequence (a control byte, Esc, a byte above 127) ends
//   it unfinished: the sequence is dropped and the byte decoded afresh.
// - At the timeout: a lone Esc is the Esc key, Esc 'O' is Alt+O, anything
//   else unfinished (Esc '[', a cut-off sequence, a partial UTF-8 character)
//   is dropped. The time counts from the latest byte, so a sequence may come
//   in pieces as long as no gap reaches esc_timeout_ms.
// - UTF-8: a character CP437 holds is its CP437 byte (é 130, ½ 171), unless
//   that byte is below 32 or 127, which would read as a control key (♪ is 13,
//   Enter). Such characters and the characters CP437 lacks (€, ř, an emoji)
//   give keys::foreign_character. Code points that only change the one before
//   them (joiner, variation selectors, skin tones, tags) give nothing, so an
//   emoji is one key. Malformed UTF-8 is dropped; a byte that breaks a UTF-8
//   character is decoded afresh, so nothing valid after a bad sequence is lost.
// - One byte a character: a terminal in a locale whose character set is not
//   UTF-8 sends each character as one byte. A decoder made with that set's
//   characters of the bytes above 127 (HighByteCharacters, built by the
//   terminal from the locale) takes each such byte as the character it is
//   there, and gives its CP437 byte or keys::foreign_character as for UTF-8
//   (ISO 8859-1's 0xE9 is é, 130). A byte that is no character of the set is
//   keys::foreign_character too: in "C" and "POSIX" (ASCII) that is every byte
//   above 127, so it is refused audibly like any character the PC lacks.
// - pending_bytes() gives the input still in progress as bytes: fed to a fresh
//   decoder they put it where this one is, so a program switch can carry it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/keyboard.h"

namespace kadrix::platform {

// The characters of the bytes 128 to 255 where the terminal sends one byte a
// character, as code points; 0 where the byte is no character of the set.
using HighByteCharacters = std::array<char32_t, 128>;

class KeyDecoder {
public:
    static constexpr std::int64_t esc_timeout_ms = 50;
    // Longer parameter strings are still consumed, but never decoded.
    static constexpr std::size_t max_parameter_bytes = 16;
    // The longest pending_bytes(): Esc, '[' or 'O', the parameters, and one
    // byte more once they overflowed.
    static constexpr std::size_t max_pending_bytes = 2 + max_parameter_bytes + 1;

    // Text arrives in UTF-8.
    KeyDecoder() = default;
    // Text arrives one byte a character, the bytes above 127 as `high_bytes` says.
    explicit KeyDecoder(const HighByteCharacters& high_bytes) : m_high_bytes(high_bytes) {}

    // One byte received at now_ms. If something was pending and its time
    // was up before now_ms, it is settled first, as tick(now_ms) would.
    void feed(std::uint8_t byte, std::int64_t now_ms);
    // No byte came up to now_ms: settles a pending Esc or an unfinished
    // sequence whose time is up (esc_timeout_ms after its latest byte).
    void tick(std::int64_t now_ms);
    // When tick() must be called at the latest, if something is pending;
    // nothing when no byte is waiting for more. Decoded keys waiting in the
    // queue do not count: check has_key() first.
    std::optional<std::int64_t> deadline_ms() const;

    bool has_key() const { return !m_keys.empty(); }
    // The oldest decoded key. Requires has_key(); throws std::logic_error
    // otherwise.
    Key pop_key();

    // The bytes of the input in progress (empty when none), at most
    // max_pending_bytes. Decoded keys waiting in the queue are not included.
    std::string pending_bytes() const;

private:
    enum class State { ground, esc, csi, linux_fkey, ss3, x10_mouse, utf8 };

    void step(std::uint8_t byte);
    void on_ground(std::uint8_t byte);
    void on_esc(std::uint8_t byte);
    void on_csi(std::uint8_t byte);
    void on_linux_fkey(std::uint8_t byte);
    void on_ss3(std::uint8_t byte);
    void on_x10_mouse(std::uint8_t byte);
    void on_utf8(std::uint8_t byte);
    void on_high_byte(std::uint8_t byte);
    void collect(std::uint8_t byte);
    void settle();
    void enter(State state);
    void abandon_and_redo(std::uint8_t byte);
    void push(std::optional<Key> key);

    std::deque<Key> m_keys;
    State m_state = State::ground;
    std::string m_pending;    // parameter bytes of a sequence, or the UTF-8 bytes so far
    bool m_overflow = false;  // the sequence outgrew m_pending; it is dropped when it ends
    std::int64_t m_last_byte_ms = 0;
    std::optional<HighByteCharacters> m_high_bytes;  // set: one byte a character
};

}  // namespace kadrix::platform
