// Terminal byte decoding into PC keys: the state machine and the tables that
// map escape sequences, Alt combinations and UTF-8 or single-byte characters
// to PC keys.
#include "platform/key_decoder.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "platform/cp437.h"

namespace kadrix::platform {

namespace {

constexpr std::uint8_t esc_byte = 0x1B;
constexpr std::uint8_t del_byte = 0x7F;

constexpr Key shift_tab = Key::extended(15);
constexpr Key ctrl_at = Key::extended(3);
constexpr Key alt_o = Key::extended(24);
constexpr Key f11 = Key::extended(133);
constexpr Key f12 = Key::extended(134);

// A key looked up by one byte (a sequence's final byte, an Alt key's byte) or
// by the number of an ESC [ n ~ sequence.
struct KeyEntry {
    int what;
    Key key;
};

// Alt with a letter (either case folds to lower before the look-up) or a key
// of the top row.
constexpr KeyEntry alt_keys[] = {
    {'q', Key::extended(16)},  {'w', Key::extended(17)},  {'e', Key::extended(18)},
    {'r', Key::extended(19)},  {'t', Key::extended(20)},  {'y', Key::extended(21)},
    {'u', Key::extended(22)},  {'i', Key::extended(23)},  {'o', Key::extended(24)},
    {'p', Key::extended(25)},  {'a', Key::extended(30)},  {'s', Key::extended(31)},
    {'d', Key::extended(32)},  {'f', Key::extended(33)},  {'g', Key::extended(34)},
    {'h', Key::extended(35)},  {'j', Key::extended(36)},  {'k', Key::extended(37)},
    {'l', Key::extended(38)},  {'z', Key::extended(44)},  {'x', Key::extended(45)},
    {'c', Key::extended(46)},  {'v', Key::extended(47)},  {'b', Key::extended(48)},
    {'n', Key::extended(49)},  {'m', Key::extended(50)},  {'1', Key::extended(120)},
    {'2', Key::extended(121)}, {'3', Key::extended(122)}, {'4', Key::extended(123)},
    {'5', Key::extended(124)}, {'6', Key::extended(125)}, {'7', Key::extended(126)},
    {'8', Key::extended(127)}, {'9', Key::extended(128)}, {'0', Key::extended(129)},
    {'-', Key::extended(130)}, {'=', Key::extended(131)},
};

// ESC [ n ~; rxvt ends the same numbers in ^ @ $ for Ctrl and Shift. Home and
// End are 1 and 4 on the Linux console, tmux and screen, 7 and 8 on rxvt.
constexpr KeyEntry numbered_keys[] = {
    {1, keys::home},      {2, keys::ins},   {3, keys::del},    {4, keys::end},   {5, keys::page_up},
    {6, keys::page_down}, {7, keys::home},  {8, keys::end},    {11, keys::f(1)}, {12, keys::f(2)},
    {13, keys::f(3)},     {14, keys::f(4)}, {15, keys::f(5)},  {17, keys::f(6)}, {18, keys::f(7)},
    {19, keys::f(8)},     {20, keys::f(9)}, {21, keys::f(10)}, {23, f11},        {24, f12},
};

// ESC [ and a final byte; rxvt sends lower-case arrows with Shift.
constexpr KeyEntry csi_finals[] = {
    {'A', keys::up},   {'B', keys::down},  {'C', keys::right}, {'D', keys::left}, {'a', keys::up},
    {'b', keys::down}, {'c', keys::right}, {'d', keys::left},  {'H', keys::home}, {'F', keys::end},
    {'Z', shift_tab},  {'P', keys::f(1)},  {'Q', keys::f(2)},  {'R', keys::f(3)}, {'S', keys::f(4)},
};

// ESC O and a final byte: cursor keys in application mode (lower case with
// Ctrl on rxvt), F1 to F4, and the keypad's Enter and '=' in application mode.
constexpr KeyEntry ss3_finals[] = {
    {'A', keys::up},   {'B', keys::down}, {'C', keys::right}, {'D', keys::left},
    {'a', keys::up},   {'b', keys::down}, {'c', keys::right}, {'d', keys::left},
    {'H', keys::home}, {'F', keys::end},  {'P', keys::f(1)},  {'Q', keys::f(2)},
    {'R', keys::f(3)}, {'S', keys::f(4)}, {'M', keys::enter}, {'X', Key::character('=')},
};
// The other keypad keys in application mode, ESC O j to ESC O y.
constexpr std::uint8_t first_keypad_final = 'j';
constexpr std::string_view keypad_characters = "*+,-./0123456789";

template <std::size_t N>
std::optional<Key> look_up(const KeyEntry (&table)[N], int what) {
    for (const auto& entry : table) {
        if (entry.what == what) {
            return entry.key;
        }
    }
    return std::nullopt;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_parameter_or_intermediate(std::uint8_t b) {
    return b >= 0x20 && b <= 0x3F;
}
bool is_final(std::uint8_t b) {
    return b >= 0x40 && b <= 0x7E;
}

std::optional<Key> alt_key(std::uint8_t b) {
    const bool upper = b >= 'A' && b <= 'Z';
    return look_up(alt_keys, upper ? b + ('a' - 'A') : b);
}

// The parameters of a sequence as the decoder uses them: only plain numbers
// separated by ';' are understood (no private markers, no intermediates), and
// only the first number matters, the rest being modifiers.
struct Parameters {
    bool plain = true;
    int first = 0;  // 0 when absent
};

Parameters parse_parameters(const std::string& text) {
    Parameters p;
    p.plain = std::all_of(text.begin(), text.end(), [](char c) { return is_digit(c) || c == ';'; });
    for (char c : text) {
        if (c == ';' || !p.plain) {
            break;
        }
        p.first = std::min(p.first * 10 + (c - '0'), 100000);
    }
    return p;
}

std::optional<Key> csi_key(const std::string& parameters, std::uint8_t final_byte) {
    const Parameters p = parse_parameters(parameters);
    if (!p.plain) {
        return std::nullopt;
    }
    if (final_byte == '~' || final_byte == '^' || final_byte == '@' || final_byte == '$') {
        return look_up(numbered_keys, p.first);
    }
    // Modified F1 to F4 are ESC [ 1 ; m P; with any other first number the
    // sequence is a report (a cursor position ends in R), not a key.
    if (final_byte >= 'P' && final_byte <= 'S' && p.first > 1) {
        return std::nullopt;
    }
    return look_up(csi_finals, final_byte);
}

std::optional<Key> ss3_key(const std::string& parameters, std::uint8_t final_byte) {
    if (!parse_parameters(parameters).plain) {
        return std::nullopt;
    }
    if (final_byte >= first_keypad_final &&
        final_byte < first_keypad_final + keypad_characters.size()) {
        return Key::character(
            static_cast<std::uint8_t>(keypad_characters[final_byte - first_keypad_final]));
    }
    return look_up(ss3_finals, final_byte);
}

// Length of the UTF-8 character a lead byte starts, or 0 for a byte that
// cannot start one (a continuation byte, an overlong lead, beyond U+10FFFF).
std::size_t utf8_length(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// Whether b may follow the `index` bytes of a character started by lead.
// The second byte's range rules out overlong forms, surrogates and code
// points beyond U+10FFFF.
bool continues_utf8(std::uint8_t lead, std::size_t index, std::uint8_t b) {
    if ((b & 0xC0) != 0x80) {
        return false;
    }
    if (index != 1) {
        return true;
    }
    switch (lead) {
        case 0xE0:
            return b >= 0xA0;
        case 0xED:
            return b <= 0x9F;
        case 0xF0:
            return b >= 0x90;
        case 0xF4:
            return b <= 0x8F;
        default:
            return true;
    }
}

char32_t decode_utf8(const std::string& bytes) {
    const auto lead = static_cast<std::uint8_t>(bytes[0]);
    char32_t cp = lead & (0x7F >> bytes.size());
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        cp = (cp << 6) | (static_cast<std::uint8_t>(bytes[i]) & 0x3F);
    }
    return cp;
}

// Code points that only change the character before them; they belong to
// the key that character gave.
struct CodeRange {
    char32_t first;
    char32_t last;
};
constexpr CodeRange modifier_ranges[] = {
    {0x200D, 0x200D},    // zero width joiner
    {0xFE00, 0xFE0F},    // variation selectors
    {0x1F3FB, 0x1F3FF},  // skin tones
    {0xE0020, 0xE007F},  // tags
    {0xE0100, 0xE01EF},  // variation selectors supplement
};

bool modifies_previous(char32_t cp) {
    return std::any_of(std::begin(modifier_ranges), std::end(modifier_ranges),
                       [cp](const CodeRange& r) { return cp >= r.first && cp <= r.last; });
}

// The key a typed code point gives. Bytes below 32 and 127 are control keys,
// so a glyph CP437 shows for one of them is no character the PC can take.
std::optional<Key> typed_character(char32_t cp) {
    if (modifies_previous(cp)) {
        return std::nullopt;
    }
    const auto byte = unicode_to_cp437(cp);
    if (!byte || *byte < 32 || *byte == del_byte) {
        return keys::foreign_character;
    }
    return Key::character(*byte);
}

}  // namespace

void KeyDecoder::feed(std::uint8_t byte, std::int64_t now_ms) {
    tick(now_ms);
    m_last_byte_ms = now_ms;
    step(byte);
}

void KeyDecoder::tick(std::int64_t now_ms) {
    if (m_state != State::ground && now_ms - m_last_byte_ms >= esc_timeout_ms) {
        settle();
    }
}

std::optional<std::int64_t> KeyDecoder::deadline_ms() const {
    if (m_state == State::ground) {
        return std::nullopt;
    }
    return m_last_byte_ms + esc_timeout_ms;
}

Key KeyDecoder::pop_key() {
    if (m_keys.empty()) {
        throw std::logic_error("KeyDecoder::pop_key with no key decoded");
    }
    Key k = m_keys.front();
    m_keys.pop_front();
    return k;
}

std::string KeyDecoder::pending_bytes() const {
    std::string bytes;
    switch (m_state) {
        case State::ground:
            return bytes;
        case State::esc:
            return "\x1b";
        case State::linux_fkey:
            return "\x1b[[";
        case State::utf8:
            return m_pending;
        case State::csi:
            bytes = "\x1b[";
            break;
        case State::ss3:
            bytes = "\x1bO";
            break;
        case State::x10_mouse:
            bytes = "\x1b[M";
            break;
    }
    bytes += m_pending;
    if (m_overflow) {
        bytes.push_back(m_pending.back());  // one parameter byte too many, as before
    }
    return bytes;
}

void KeyDecoder::step(std::uint8_t byte) {
    switch (m_state) {
        case State::ground:
            on_ground(byte);
            break;
        case State::esc:
            on_esc(byte);
            break;
        case State::csi:
            on_csi(byte);
            break;
        case State::linux_fkey:
            on_linux_fkey(byte);
            break;
        case State::ss3:
            on_ss3(byte);
            break;
        case State::x10_mouse:
            on_x10_mouse(byte);
            break;
        case State::utf8:
            on_utf8(byte);
            break;
    }
}

void KeyDecoder::on_ground(std::uint8_t byte) {
    if (byte == esc_byte) {
        enter(State::esc);
    } else if (byte == del_byte) {
        push(keys::backspace);
    } else if (byte == 0) {
        push(ctrl_at);
    } else if (byte < 0x80) {
        push(Key::character(byte));
    } else if (m_high_bytes) {
        on_high_byte(byte);
    } else if (utf8_length(byte) > 0) {
        enter(State::utf8);
        m_pending.push_back(static_cast<char>(byte));
    }
    // Any other byte above 127 cannot start a UTF-8 character: dropped.
}

// A byte above 127 where each byte is a character: the character the set has
// there, or a foreign one where it has none.
void KeyDecoder::on_high_byte(std::uint8_t byte) {
    const char32_t cp = (*m_high_bytes)[byte - 0x80U];
    push(cp == 0 ? keys::foreign_character : typed_character(cp));
}

void KeyDecoder::on_esc(std::uint8_t byte) {
    if (byte == '[') {
        enter(State::csi);
    } else if (byte == 'O') {
        enter(State::ss3);
    } else if (byte == esc_byte) {
        push(keys::esc);  // the second Esc waits in its turn
    } else {
        push(alt_key(byte));
        enter(State::ground);
    }
}

void KeyDecoder::on_csi(std::uint8_t byte) {
    const bool first = m_pending.empty() && !m_overflow;
    // rxvt ends Shift-modified numbered keys with '$', otherwise an
    // intermediate byte.
    const bool rxvt_shift_end = byte == '$' && !first && parse_parameters(m_pending).plain;
    if (byte == '[' && first) {
        enter(State::linux_fkey);
    } else if (is_final(byte) || rxvt_shift_end) {
        if (!m_overflow) {
            push(csi_key(m_pending, byte));
        }
        // ESC [ M and three raw bytes is a mouse report of the oldest form.
        enter(byte == 'M' && first ? State::x10_mouse : State::ground);
    } else if (is_parameter_or_intermediate(byte)) {
        collect(byte);
    } else {
        abandon_and_redo(byte);
    }
}

void KeyDecoder::on_linux_fkey(std::uint8_t byte) {
    if (byte >= 'A' && byte <= 'E') {
        push(keys::f(byte - 'A' + 1));
        enter(State::ground);
    } else if (byte >= 0x20 && byte < del_byte) {
        enter(State::ground);
    } else {
        abandon_and_redo(byte);
    }
}

void KeyDecoder::on_ss3(std::uint8_t byte) {
    if (is_final(byte)) {
        if (!m_overflow) {
            push(ss3_key(m_pending, byte));
        }
        enter(State::ground);
    } else if (is_parameter_or_intermediate(byte)) {
        collect(byte);
    } else {
        abandon_and_redo(byte);
    }
}

void KeyDecoder::on_x10_mouse(std::uint8_t byte) {
    m_pending.push_back(static_cast<char>(byte));
    if (m_pending.size() == 3) {
        enter(State::ground);
    }
}

void KeyDecoder::on_utf8(std::uint8_t byte) {
    const auto lead = static_cast<std::uint8_t>(m_pending[0]);
    if (!continues_utf8(lead, m_pending.size(), byte)) {
        abandon_and_redo(byte);
        return;
    }
    m_pending.push_back(static_cast<char>(byte));
    if (m_pending.size() == utf8_length(lead)) {
        push(typed_character(decode_utf8(m_pending)));
        enter(State::ground);
    }
}

void KeyDecoder::collect(std::uint8_t byte) {
    if (m_pending.size() < max_parameter_bytes) {
        m_pending.push_back(static_cast<char>(byte));
    } else {
        m_overflow = true;
    }
}

// What an unfinished input gives when no more of it can come: a lone Esc is
// the Esc key, Esc 'O' is Alt+O, anything else is dropped.
void KeyDecoder::settle() {
    const bool bare = m_pending.empty() && !m_overflow;
    if (m_state == State::esc) {
        push(keys::esc);
    } else if (m_state == State::ss3 && bare) {
        push(alt_o);
    }
    enter(State::ground);
}

void KeyDecoder::enter(State state) {
    m_state = state;
    m_pending.clear();
    m_overflow = false;
}

// A byte that cannot continue the input in progress ends it as the timeout
// would, and is then decoded on its own.
void KeyDecoder::abandon_and_redo(std::uint8_t byte) {
    settle();
    on_ground(byte);
}

void KeyDecoder::push(std::optional<Key> key) {
    if (key) {
        m_keys.push_back(*key);
    }
}

}  // namespace kadrix::platform
