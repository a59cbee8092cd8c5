// The PC's keyboard: one key at a time, as the PC reports it.
#pragma once

#include <cstdint>
#include <exception>

namespace kadrix::platform {

// A key is one character (code 1 to 255), or an extended key: code 0 and the
// PC scan code (Up 72, Down 80, Left 75, Right 77, Home 71, End 79, Ins 82,
// Del 83, PgUp 73, PgDn 81, F1 to F10 59 to 68, Alt+H 35, ...).
struct Key {
    std::uint8_t code = 0;
    std::uint8_t scan = 0;

    static constexpr Key character(std::uint8_t c) { return Key{c, 0}; }
    static constexpr Key extended(std::uint8_t s) { return Key{0, s}; }
    constexpr bool is_extended() const { return code == 0; }
    friend constexpr bool operator==(const Key&, const Key&) = default;
};

namespace keys {
inline constexpr Key enter = Key::character(13);
inline constexpr Key esc = Key::character(27);
inline constexpr Key backspace = Key::character(8);
inline constexpr Key tab = Key::character(9);
inline constexpr Key space = Key::character(' ');
inline constexpr Key up = Key::extended(72);
inline constexpr Key down = Key::extended(80);
inline constexpr Key left = Key::extended(75);
inline constexpr Key right = Key::extended(77);
inline constexpr Key home = Key::extended(71);
inline constexpr Key end = Key::extended(79);
inline constexpr Key ins = Key::extended(82);
inline constexpr Key del = Key::extended(83);
inline constexpr Key page_up = Key::extended(73);
inline constexpr Key page_down = Key::extended(81);
inline constexpr Key alt_h = Key::extended(35);
constexpr Key f(int n) {
    return Key::extended(static_cast<std::uint8_t>(58 + n));
}  // F1..F10
// A character was typed that the PC cannot hold: one that code page 437
// lacks (the euro sign, an emoji), or one whose CP437 byte is a control code.
// No PC key has this scan code, so programs take it as any key they do not
// know: menus ignore it and the field editor refuses it with its tone.
inline constexpr Key foreign_character = Key::extended(255);

// True when the key is the letter `upper` (an upper-case ASCII letter) typed
// in either case: the yes/no answers and the menu letters take both 'Y' and
// 'y'. An extended key is never a letter.
constexpr bool is_letter(Key key, char upper) {
    const auto capital = static_cast<std::uint8_t>(upper);
    const auto small = static_cast<std::uint8_t>(capital + ('a' - 'A'));
    return !key.is_extended() && (key.code == capital || key.code == small);
}
}  // namespace keys

// Thrown by read_key when no key can ever come: the virtual script ran out,
// or the terminal went away. A program lets it end its run cleanly.
class InputEnded : public std::exception {
public:
    const char* what() const noexcept override { return "keyboard input ended"; }
};

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Waits for the next key and returns it. Blocks without using the CPU
    // and shows the console first. Keys typed earlier (during a pause or a
    // tone, say) come first, in order. Throws InputEnded.
    virtual Key read_key() = 0;
};

}  // namespace kadrix::platform
