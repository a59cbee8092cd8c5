// Screen command parsing: a small reader over the command text.
#include "platform/display/screen_command.h"

#include <algorithm>

namespace kadrix::platform {

namespace {

// Turns the text of one screen command into a typed value, or into nothing at the first mismatch.
// The line end is cut off first, then a Reader moves along the rest while operation() picks the
// form and screen_operand() reads what follows a screen name. Rectangles are checked here, so
// their consumer can copy cells without bounds checks of its own.
bool is_name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// CR LF is tried before LF, or a CR would stay behind. Only one line end goes: a second one makes
// the command fail at the end check.
std::string_view without_line_end(std::string_view text) {
    if (text.ends_with("\r\n")) {
        text.remove_suffix(2);
    } else if (text.ends_with('\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// Consumes the command text from the front; every read either takes what it
// asks for or leaves the text as it was.
class Reader {
public:
    explicit Reader(std::string_view text) : m_rest(text) {}

    bool literal(std::string_view s) {
        if (!m_rest.starts_with(s)) {
            return false;
        }
        m_rest.remove_prefix(s.size());
        return true;
    }

    std::string_view name() { return take_while(is_name_char); }

    // Plain decimal; a huge value saturates, so it fails the range checks.
    std::optional<int> number() {
        const std::string_view digits = take_while(is_digit);
        if (digits.empty()) {
            return std::nullopt;
        }
        int value = 0;
        for (char c : digits) {
            // The value is at most 100000 before each step, so the product stays near 1000009 and
            // cannot overflow an int. 99999999 ends as 100000, beyond any row or column.
            value = std::min(value * 10 + (c - '0'), saturated);
        }
        return value;
    }

    // "(" row "," col ")"
    std::optional<Position> position() {
        if (!literal("(")) {
            return std::nullopt;
        }
        const auto row = number();
        if (!row || !literal(",")) {
            return std::nullopt;
        }
        const auto col = number();
        if (!col || !literal(")")) {
            return std::nullopt;
        }
        return Position{*row, *col};
    }

    bool at_end() const { return m_rest.empty(); }

private:
    static constexpr int saturated = 100000;

    template <typename Pred>
    std::string_view take_while(Pred pred) {
        const auto end = std::find_if_not(m_rest.begin(), m_rest.end(), pred);
        const auto length = static_cast<std::size_t>(end - m_rest.begin());
        const std::string_view taken = m_rest.substr(0, length);
        m_rest.remove_prefix(length);
        return taken;
    }

    std::string_view m_rest;
};

bool in_rectangle_area(Position p) {
    return p.row >= 1 && p.row <= rectangle_last_row && p.col >= 1 && p.col <= rectangle_last_col;
}

bool is_valid(const CopyRectangle& copy) {
    if (!in_rectangle_area(copy.top_left) || !in_rectangle_area(copy.bottom_right) ||
        copy.top_left.row > copy.bottom_right.row || copy.top_left.col > copy.bottom_right.col) {
        return false;
    }
    // The last cell the copy would write: (1,1) to (4,10) placed at (22,75) ends at (25,84) and is
    // refused. The order of the corners is checked above, so rows() and cols() are at least 1
    // here.
    const Position last{copy.destination.row + copy.rows() - 1,
                        copy.destination.col + copy.cols() - 1};
    return in_rectangle_area(copy.destination) && in_rectangle_area(last);
}

// After "S=" and a screen name: "/" alone, or the three corners and "/".
std::optional<ScreenCommand> screen_operand(Reader& in, std::string screen) {
    if (in.literal("/")) {
        return ShowScreen{std::move(screen)};
    }
    CopyRectangle copy{std::move(screen), {}, {}, {}};
    for (Position* corner : {&copy.top_left, &copy.bottom_right, &copy.destination}) {
        // The comma belongs to the corner after it, so a missing comma fails just as a malformed
        // corner does.
        const auto p = in.literal(",") ? in.position() : std::nullopt;
        if (!p) {
            return std::nullopt;
        }
        *corner = *p;
    }
    if (!in.literal("/") || !is_valid(copy)) {
        return std::nullopt;
    }
    return copy;
}

std::optional<ScreenCommand> operation(Reader& in) {
    // The buffer forms come before the named ones because '#' is not a name character: read as a
    // screen name, "#1" would be empty and fail. A literal that does not match takes nothing, so
    // "S=MENU/" still reaches the test for "S=" below.
    if (in.literal("B=#1/")) {
        return SaveBuffer{};
    }
    if (in.literal("S=#1/")) {
        return RestoreBuffer{};
    }
    const bool load = in.literal("L=");
    if (!load && !in.literal("S=")) {
        return std::nullopt;
    }
    std::string name{in.name()};
    if (name.empty()) {
        return std::nullopt;
    }
    if (load) {
        return in.literal("/") ? std::optional<ScreenCommand>{LoadLibrary{std::move(name)}}
                               : std::nullopt;
    }
    return screen_operand(in, std::move(name));
}

}  // namespace

bool is_screen_name(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), is_name_char);
}

std::optional<ScreenCommand> parse_screen_command(std::string_view text) {
    Reader in{without_line_end(text)};
    if (!in.literal("~X:")) {
        return std::nullopt;
    }
    auto command = operation(in);
    // Text after the closing "/" voids the whole command, so two commands sent together are both
    // refused.
    if (!command || !in.at_end()) {
        return std::nullopt;
    }
    return command;
}

}  // namespace kadrix::platform
