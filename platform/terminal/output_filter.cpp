// The escape-sequence reader of OutputFilter and its model of SGR state.
#include "platform/terminal/private/output_filter.h"

#include <charconv>
#include <vector>

namespace kadrix::platform {

namespace {

constexpr char esc = '\x1b';
constexpr char shift_out = '\x0e';
constexpr char shift_in = '\x0f';

// Bits of Rendition::flags, set by SGR 1 to 9 and cleared by 21 to 29.
constexpr std::uint16_t flag_of(int sgr) {
    return static_cast<std::uint16_t>(1u << sgr);
}
constexpr std::uint16_t bold_and_dim = flag_of(1) | flag_of(2);

constexpr std::uint32_t indexed(int index) {
    return static_cast<std::uint32_t>(index) + 1;
}
constexpr std::uint32_t rgb(int r, int g, int b) {
    return (1u << 24) | static_cast<std::uint32_t>((r & 255) << 16 | (g & 255) << 8 | (b & 255));
}

OutputFilter::Rendition reset_rendition() {
    OutputFilter::Rendition r;
    r.known = true;
    return r;
}

// Splits "1;34;48;5;200" into numbers; an empty field is 0. False for
// sub-parameters (':') or anything else that is not plain numbers.
bool parse_parameters(std::string_view text, std::vector<int>& out) {
    out.clear();
    while (true) {
        const auto end = text.find(';');
        const std::string_view field = text.substr(0, end);
        int value = 0;
        if (!field.empty()) {
            const auto [ptr, ec] =
                std::from_chars(field.data(), field.data() + field.size(), value);
            if (ec != std::errc{} || ptr != field.data() + field.size()) {
                return false;
            }
        }
        out.push_back(value);
        if (end == std::string_view::npos) {
            return true;
        }
        text.remove_prefix(end + 1);
    }
}

// 38 or 48 followed by 5;n or 2;r;g;b. Advances i past the colour; false if
// the form is not one of those.
bool extended_colour(const std::vector<int>& p, std::size_t& i, std::uint32_t& colour) {
    if (i + 2 < p.size() && p[i + 1] == 5) {
        colour = indexed(p[i + 2] & 255);
        i += 2;
        return true;
    }
    if (i + 4 < p.size() && p[i + 1] == 2) {
        colour = rgb(p[i + 2], p[i + 3], p[i + 4]);
        i += 4;
        return true;
    }
    return false;
}

// One SGR parameter list applied to r. Anything not modelled makes the
// rendition unknown, so the sequence is always sent.
void apply_sgr(const std::vector<int>& p, OutputFilter::Rendition& r) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        const int n = p[i];
        if (n == 0) {
            r.known = true;
            r.flags = 0;
            r.fg = 0;
            r.bg = 0;
            r.font = 0;
        } else if (n >= 10 && n <= 19) {
            r.font = static_cast<std::uint8_t>(n - 10);
        } else if ((n >= 1 && n <= 9) && n != 6) {
            r.flags |= flag_of(n);
        } else if (n == 22) {
            r.flags &= static_cast<std::uint16_t>(~bold_and_dim);
        } else if (n >= 23 && n <= 29 && n != 26) {
            r.flags &= static_cast<std::uint16_t>(~flag_of(n - 20));
        } else if (n >= 30 && n <= 37) {
            r.fg = indexed(n - 30);
        } else if (n >= 40 && n <= 47) {
            r.bg = indexed(n - 40);
        } else if (n >= 90 && n <= 97) {
            r.fg = indexed(n - 90 + 8);
        } else if (n >= 100 && n <= 107) {
            r.bg = indexed(n - 100 + 8);
        } else if (n == 39) {
            r.fg = 0;
        } else if (n == 49) {
            r.bg = 0;
        } else if ((n == 38 && extended_colour(p, i, r.fg)) ||
                   (n == 48 && extended_colour(p, i, r.bg))) {
            // 256-colour and direct-colour forms, read by extended_colour
        } else {
            r.known = false;
            return;
        }
    }
}

// The rendition after `held` (SGR sequences and G0 designations only, as
// hold() collects them) is sent to a terminal in rendition `from`.
OutputFilter::Rendition effect_of(std::string_view held, OutputFilter::Rendition from) {
    std::vector<int> p;
    while (!held.empty()) {
        if (held[0] == shift_out || held[0] == shift_in) {
            from.shifted = held[0] == shift_out;
            held.remove_prefix(1);
            continue;
        }
        if (held.size() < 3 || held[0] != esc) {
            from.known = false;
            break;
        }
        if (held[1] == '(' || held[1] == ')') {
            (held[1] == '(' ? from.g0 : from.g1) = held[2];
            held.remove_prefix(3);
            continue;
        }
        const auto end = held.find('m');
        if (held[1] != '[' || end == std::string_view::npos) {
            from.known = false;
            break;
        }
        if (parse_parameters(held.substr(2, end - 2), p)) {
            apply_sgr(p, from);
        } else {
            from.known = false;
        }
        held.remove_prefix(end + 1);
    }
    return from;
}

void add_colour(std::string& params, std::uint32_t colour, int base) {
    params += ';';
    if (colour == 0) {
        params += std::to_string(base + 9);
    } else if (colour >= (1u << 24)) {
        params += std::to_string(base + 8) + ";2;" + std::to_string(colour >> 16 & 255) + ';' +
                  std::to_string(colour >> 8 & 255) + ';' + std::to_string(colour & 255);
    } else if (colour <= 8) {
        params += std::to_string(base + static_cast<int>(colour) - 1);
    } else if (colour <= 16) {
        params += std::to_string(base + 60 + static_cast<int>(colour) - 9);
    } else {
        params += std::to_string(base + 8) + ";5;" + std::to_string(colour - 1);
    }
}

// The shortest change from `from` to `to` (both known): the character sets
// and shift that differ, then one SGR, led by a reset when an attribute must
// go off.
std::string transition(const OutputFilter::Rendition& from, const OutputFilter::Rendition& to) {
    std::string out;
    if (to.g0 != from.g0 && to.g0 != 0) {
        out += std::string("\x1b(") + to.g0;
    }
    if (to.g1 != from.g1 && to.g1 != 0) {
        out += std::string("\x1b)") + to.g1;
    }
    if (to.shifted != from.shifted) {
        out += to.shifted ? shift_out : shift_in;
    }
    const bool reset = (from.flags & ~to.flags) != 0;
    const OutputFilter::Rendition base = reset ? reset_rendition() : from;
    std::string params = reset ? ";0" : "";
    if (to.font != base.font) {
        params += ';' + std::to_string(10 + to.font);
    }
    for (int n = 1; n <= 9; ++n) {
        if ((to.flags & flag_of(n)) != 0 && (base.flags & flag_of(n)) == 0) {
            params += ';' + std::to_string(n);
        }
    }
    if (to.fg != base.fg) {
        add_colour(params, to.fg, 30);
    }
    if (to.bg != base.bg) {
        add_colour(params, to.bg, 40);
    }
    if (!params.empty()) {
        out += "\x1b[" + params.substr(1) + 'm';
    }
    return out;
}

// The bytes at the start of `bytes` that are characters to draw: anything
// but an escape, a motion or a shift, which the ground state handles apart.
std::size_t text_run(std::string_view bytes) {
    std::size_t n = 0;
    while (n < bytes.size()) {
        const char c = bytes[n];
        if (c == esc || c == '\r' || c == '\b' || c == '\t' || c == shift_out || c == shift_in) {
            break;
        }
        ++n;
    }
    return n;
}

bool is_final_byte(char c) {
    return c >= 0x40 && c <= 0x7e;
}

// CSI finals of pure cursor motions: they draw nothing, so held attribute
// changes may wait across them.
bool is_cursor_motion(char final) {
    constexpr std::string_view motions = "ABCDEFGHIZadef`";
    return motions.find(final) != std::string_view::npos;
}

// Private modes whose change also saves or restores the cursor with its
// attributes (the alternate screen).
bool restores_attributes(std::string_view params) {
    std::vector<int> p;
    if (!parse_parameters(params, p)) {
        return true;
    }
    for (int n : p) {
        if (n == 47 || n == 1047 || n == 1048 || n == 1049) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string OutputFilter::pass(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t text = m_state == State::ground ? text_run(bytes.substr(i)) : 0;
        if (text > 0) {
            // Characters: what is held goes first, then the run as it is.
            apply(out);
            out.append(bytes.substr(i, text));
            i += text;
        } else {
            on_byte(bytes[i++], out);
        }
    }
    return out;
}

std::string OutputFilter::finish() {
    std::string out;
    apply(out);
    out += m_sequence;
    m_sequence.clear();
    m_state = State::ground;
    return out;
}

// sgr0 resets the SGR state and, on terminals that shift at all, shifts in;
// whether it designates G0 differs, so that is taken as unknown.
void OutputFilter::terminal_reset() {
    m_shown = reset_rendition();
    m_target = effect_of(m_held, m_shown);
}

void OutputFilter::on_byte(char c, std::string& out) {
    switch (m_state) {
        case State::ground:
            if (c == esc) {
                m_sequence.assign(1, c);
                m_state = State::escape;
            } else if (c == '\r' || c == '\b' || c == '\t') {
                out.push_back(c);  // motions
            } else if (c == shift_out || c == shift_in) {
                m_target.shifted = c == shift_out;
                m_held.push_back(c);
            } else {
                apply(out);
                out.push_back(c);
            }
            return;
        case State::escape:
            m_sequence.push_back(c);
            if (c == '[') {
                m_state = State::csi;
            } else if (c == '(' || c == ')' || c == '*' || c == '+') {
                m_state = State::charset;
            } else if (c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X') {
                m_state = State::string;
            } else if (c >= 0x20 && c <= 0x2f) {
                // an intermediate byte: the sequence goes on
            } else {
                // ESC 7 / ESC 8 save and restore attributes; ESC c resets all.
                pass_through(out, c == '7' || c == '8' || c == 'c');
            }
            return;
        case State::csi:
            m_sequence.push_back(c);
            if (is_final_byte(c)) {
                finish_csi(out);
            }
            return;
        case State::charset:
            m_sequence.push_back(c);
            finish_sequence(out);
            return;
        case State::string:
            m_sequence.push_back(c);
            if (c == '\a') {
                pass_through(out, false);
            } else if (c == esc) {
                m_state = State::string_escape;
            }
            return;
        case State::string_escape:
            m_sequence.push_back(c);
            if (c == '\\') {
                pass_through(out, false);
            } else {
                m_state = State::string;
            }
            return;
    }
}

// A complete character set designation: G0 and G1 are tracked with the
// attributes (sgr0 designates G0; the Linux console's sgr shifts to G1 and
// back), G2 and G3 are passed on.
void OutputFilter::finish_sequence(std::string& out) {
    if (m_sequence[1] == '(' || m_sequence[1] == ')') {
        (m_sequence[1] == '(' ? m_target.g0 : m_target.g1) = m_sequence[2];
        hold();
    } else {
        pass_through(out, false);
    }
}

void OutputFilter::finish_csi(std::string& out) {
    const char final = m_sequence.back();
    const std::string_view body(m_sequence.data() + 2, m_sequence.size() - 3);
    const bool plain = body.find_first_not_of("0123456789;:") == std::string_view::npos;
    if (final == 'm' && plain) {
        if (parse_parameters(body, m_parameters)) {
            apply_sgr(m_parameters, m_target);
        } else {
            m_target.known = false;
        }
        hold();
    } else if (plain && is_cursor_motion(final)) {
        out += m_sequence;
        m_sequence.clear();
        m_state = State::ground;
    } else {
        const bool private_mode = !body.empty() && body.front() == '?';
        const bool restores = (private_mode && (final == 'h' || final == 'l') &&
                               restores_attributes(body.substr(1))) ||
                              final == 's' || final == 'u' || final == 'p';
        pass_through(out, restores);
    }
}

void OutputFilter::hold() {
    m_held += m_sequence;
    m_sequence.clear();
    m_state = State::ground;
}

// Sends the held changes if they change the terminal's rendition: as one SGR
// where both states are known, else as ncurses wrote them.
void OutputFilter::apply(std::string& out) {
    if (m_held.empty()) {
        return;
    }
    if (!m_target.known || !m_shown.known) {
        out += m_held;
    } else if (!(m_target == m_shown)) {
        out += transition(m_shown, m_target);
    }
    m_shown = m_target;
    m_held.clear();
}

// A sequence the filter does not rework: held changes go first, as it may
// draw in the current colours.
void OutputFilter::pass_through(std::string& out, bool changes_rendition) {
    apply(out);
    out += m_sequence;
    m_sequence.clear();
    m_state = State::ground;
    if (changes_rendition) {
        m_shown.known = false;
        m_target = m_shown;
    }
}

}  // namespace kadrix::platform
