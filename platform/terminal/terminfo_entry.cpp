// Reading the terminfo entry through libtinfo: setupterm, the capabilities,
// del_curterm. term.h names every capability by a macro, so this file alone
// includes it.
#include "platform/terminal/private/terminfo_entry.h"

#include <term.h>

#include <cstdint>
#include <cstdlib>

#include "platform/terminal/private/terminal_error.h"

namespace kadrix::platform {

namespace {

constexpr int terminfo_ok = 0;  // setupterm's OK, which only curses.h names

// tigetstr gives nullptr for a capability the terminal lacks and (char*)-1
// for a name that is no string capability.
std::string string_of(const char* name) {
    const char* text = ::tigetstr(name);
    // Both answers become an empty string, which callers read as a missing capability; without the
    // -1 test, that value would be followed as a pointer.
    if (text == nullptr || reinterpret_cast<std::intptr_t>(text) == -1) {
        return {};
    }
    // The copy must be made here, because the text belongs to libtinfo and is freed with the entry
    // by del_curterm.
    return strip_padding(text);
}

// tigetflag gives 0 for a flag the terminal lacks and -1 for a name that is no flag; the test for
// more than 0 makes both false.
bool flag_of(const char* name) {
    return ::tigetflag(name) > 0;
}

// tigetnum gives -1 for a number the terminal lacks, -2 for no such name.
int number_of(const char* name) {
    const int n = ::tigetnum(name);
    return n > 0 ? n : 0;
}

void read_cursor(TerminfoEntry& e) {
    e.move_to = string_of("cup");
    e.move_home = string_of("home");
    e.move_to_column = string_of("hpa");
    e.right_one = string_of("cuf1");
    e.left_one = string_of("cub1");
    e.right_by = string_of("cuf");
    e.left_by = string_of("cub");
    e.to_column_0 = string_of("cr");
    e.hide_cursor = string_of("civis");
    e.show_cursor = string_of("cnorm");
}

void read_screen(TerminfoEntry& e) {
    e.clear_all = string_of("clear");
    e.clear_line_end = string_of("el");
    e.erase_cells = string_of("ech");
    e.insert_one = string_of("ich1");
    e.insert_by = string_of("ich");
    e.insert_on = string_of("smir");
    e.insert_off = string_of("rmir");
    e.wrap_off = string_of("rmam");
    e.wrap_on = string_of("smam");
    e.alternate_screen_on = string_of("smcup");
    e.alternate_screen_off = string_of("rmcup");
    e.keypad_off = string_of("rmkx");
    e.ring = string_of("bel");
    e.visible_bell = string_of("flash");
}

void read_attributes(TerminfoEntry& e) {
    e.attributes_off = string_of("sgr0");
    e.bold = string_of("bold");
    e.reverse = string_of("rev");
    e.colours_off = string_of("op");
    e.foreground = string_of("setaf");
    e.background = string_of("setab");
    // setf and setb number the colours with red and blue swapped against setaf and setab: red is 4
    // here and 1 there.
    e.foreground_bgr = string_of("setf");
    e.background_bgr = string_of("setb");
    e.line_drawing_on = string_of("smacs");
    e.line_drawing_off = string_of("rmacs");
    e.enable_line_drawing = string_of("enacs");
    e.line_drawing_set = string_of("acsc");
}

void read_behaviour(TerminfoEntry& e) {
    e.auto_margins = flag_of("am");
    e.late_wrap = flag_of("xenl");
    e.erases_in_background = flag_of("bce");
    e.moves_in_attributes = flag_of("msgr");
    e.colours = number_of("colors");
    // A bit mask of the attributes that cannot be combined with colours; 0, also the result when
    // the number is absent, forbids none.
    e.attributes_without_colour = number_of("ncv");
}

// Debian's ncurses-base describes only the commonest terminals; the others
// (xterm-kitty, alacritty, foot, ...) are in ncurses-term.
std::string unknown_terminal(const std::string& named) {
    return named +
           " is not known (the package ncurses-term describes many more: "
           "apt-get install ncurses-term)";
}

}  // namespace

// Drops each delay mark of the form $<...>. With "ab$<5>c" the mark opens at index 2 and closes at
// 5; i jumps to 5, the loop steps to 6, and "abc" results. A "$<" with no ">" after it is kept as
// ordinary text.
std::string strip_padding(std::string_view capability) {
    std::string out;
    out.reserve(capability.size());
    for (std::size_t i = 0; i < capability.size(); ++i) {
        if (capability[i] == '$' && i + 1 < capability.size() && capability[i + 1] == '<') {
            const auto close = capability.find('>', i + 2);
            if (close != std::string_view::npos) {
                i = close;
                continue;
            }
        }
        out.push_back(capability[i]);
    }
    return out;
}

const char* terminal_type() {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        throw TerminalError("TERM is not set, so the terminal type is unknown");
    }
    // The pointer leads into the environment itself, so it holds only until TERM is changed there.
    return term;
}

TerminfoEntry load_terminfo_entry(const char* term, int fd, const TerminalCharset& charset) {
    const std::string named = "the terminal type \"" + charset.visible(term) + "\"";
    // setupterm replaces the global cur_term, so the caller's terminal is remembered here and made
    // current again on both the failing and the normal path.
    TERMINAL* const before = cur_term;
    // Given a place for its error code, setupterm returns on failure; given a null pointer, it
    // would print a message and exit the program.
    int error = 0;
    if (::setupterm(term, fd, &error) != terminfo_ok) {
        ::set_curterm(before);
        throw TerminalError(unknown_terminal(named));
    }
    TerminfoEntry entry;
    read_cursor(entry);
    read_screen(entry);
    read_attributes(entry);
    read_behaviour(entry);
    ::del_curterm(cur_term);
    ::set_curterm(before);
    // Checked only after the entry is freed and the earlier terminal is back, so this throw leaves
    // nothing to undo.
    if (entry.move_to.empty()) {
        throw TerminalError(named + " cannot place the cursor");
    }
    return entry;
}

std::string with_parameters(const std::string& capability, int first, int second) {
    if (capability.empty()) {
        return {};
    }
    // For cup the order is row, then column, both from 0: the last of 24 rows is 23, 0. The result
    // lies in a buffer that libtinfo reuses, so it is copied into a string at once.
    const char* filled = ::tiparm(capability.c_str(), first, second);
    return filled != nullptr ? std::string(filled) : std::string();
}

}  // namespace kadrix::platform
