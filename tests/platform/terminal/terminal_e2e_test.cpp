// The real terminal backend end to end: kadrix-terminal-probe in an 80 x 25
// pseudo-terminal, its screen read back through libvterm.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/terminal/pty_session.h"
#include "tests/support/facility.h"

namespace kadrix::testing {
namespace {

std::vector<std::string> probe(std::vector<std::string> extra = {}) {
    std::vector<std::string> argv = {KADRIX_TERMINAL_PROBE,
                                     std::string(std::getenv("KADRIX_TEST_DATA")) + "/libraries"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
}

// The shell's modes, made a little unusual so that restoring "sane" defaults
// instead of what was found would show.
void unusual_shell_modes(termios& t) {
    t.c_cc[VERASE] = 8;
    t.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON);
}

PtyOptions shell(std::string term = "xterm-256color") {
    PtyOptions o;
    o.term = std::move(term);
    o.adjust_modes = unusual_shell_modes;
    return o;
}

// The probe has drawn its first screen.
bool ready(PtySession& s) {
    return s.wait_for_text(21, 40, "BLACK ON WHITE");
}

std::string echo_of(int n, const char* key) {
    std::string line = "KEY " + std::to_string(n) + ": " + key;
    line.resize(20, ' ');
    return line;
}

// DOS colours are red 4 and blue 1; the terminal has red 1 and blue 4, cyan
// 6 and brown (dark yellow) 3.
struct CellCase {
    int row;
    int col;
    const char* text;
    int fg;
    int bg;
};

TEST(TerminalEndToEnd, DrawsLibraryScreenAndTextInTheirColours) {
    PtySession s(probe(), shell());
    ASSERT_TRUE(ready(s));
    const CellCase cases[] = {
        {1, 1, "╔══", 15, 4},                // library frame, bright white on blue
        {2, 34, "TERMINAL PROBE", 11, 4},    // yellow on blue
        {4, 3, "►◄▌▐▀▄ ░▒▓█ ┌─┬─┐", 14, 4},  // light cyan on blue
        {4, 21, "│ └─┴─┘ é ü ß ½ ☺ ♥ ↑ ⌂ ²", 14, 4},
        {10, 40, " ", 7, 4},  // white on blue interior
        {20, 3, "RED ON WHITE", 1, 7},
        {20, 20, "YELLOW ON BLUE", 11, 4},
        {20, 40, "WHITE ON RED", 15, 1},
        {21, 3, "CYAN ON BROWN", 6, 3},
        {21, 20, "MAGENTA ON BLACK", 13, 0},
        {21, 40, "BLACK ON WHITE", 0, 15},
        {25, 75, "►▌▀╔═╗", 15, 0},  // printed bytes 16 221 223 201 205 187, to the last cell
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(s.wait_for_text(c.row, c.col, c.text, std::chrono::milliseconds(0)));
        const CellColours colours = s.colours(c.row, c.col);
        EXPECT_EQ(colours.fg, c.fg);
        EXPECT_EQ(colours.bg, c.bg);
    }
    EXPECT_TRUE(s.alternate_screen());
    EXPECT_FALSE(s.cursor_visible());
}

struct FallbackCase {
    const char* term;
    int row;
    int col;
    CellColours expected;
};

TEST(TerminalEndToEnd, FallsBackReadablyOnPoorerTerminals) {
    const FallbackCase cases[] = {
        // 8 colours: bright foreground as bold, bright background as its base
        {"xterm", 20, 20, {3, 4, true, false}},   // yellow on blue
        {"xterm", 20, 3, {1, 7, false, false}},   // red on white
        {"xterm", 21, 40, {0, 7, false, false}},  // black on bright white
        // no colours: reverse video where the background is the lighter
        {"vt100", 21, 40, {-1, -1, true, true}},   // black on bright white
        {"vt100", 20, 40, {-1, -1, true, false}},  // bright white on red
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " row " + std::to_string(c.row) + " col " +
                     std::to_string(c.col));
        PtySession s(probe(), shell(c.term));
        ASSERT_TRUE(ready(s));
        const CellColours got = s.colours(c.row, c.col);
        EXPECT_EQ(got.fg, c.expected.fg);
        EXPECT_EQ(got.bg, c.expected.bg);
        EXPECT_EQ(got.bold, c.expected.bold);
        EXPECT_EQ(got.reverse, c.expected.reverse);
    }
}

struct KeyCase {
    const char* name;
    const char* bytes;
    const char* key;  // code,scan as the probe echoes it
};

// Sends each case's bytes to a freshly started probe in turn and expects it
// to echo the key decoded, numbered from 1; gives the number of keys sent.
template <std::size_t N>
int expect_keys_echoed(PtySession& s, const KeyCase (&cases)[N]) {
    int n = 0;
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        s.send(c.bytes);
        EXPECT_TRUE(s.wait_for_text(22, 3, echo_of(++n, c.key))) << s.text(22, 3, 20);
    }
    return n;
}

TEST(TerminalEndToEnd, DeliversDecodedKeys) {
    const KeyCase cases[] = {
        {"letter", "a", "97,0"},
        {"Enter", "\r", "13,0"},
        {"Backspace sent as DEL", "\x7f", "8,0"},
        {"Ctrl+A", "\x01", "1,0"},
        {"Up, CSI", "\x1b[A", "0,72"},
        {"Up, SS3", "\x1bOA", "0,72"},
        {"Del", "\x1b[3~", "0,83"},
        {"F1", "\x1bOP", "0,59"},
        {"Alt+H", "\x1bh", "0,35"},
        {"Esc alone", "\x1b", "27,0"},
        {"e acute in UTF-8", "\xc3\xa9", "130,0"},
        {"euro sign, which the PC cannot hold", "\xe2\x82\xac", "0,255"},
        {"letter after Esc", "z", "122,0"},
    };
    PtySession s(probe(), shell());
    ASSERT_TRUE(ready(s));
    expect_keys_echoed(s, cases);
}

PtyOptions shell_in(std::vector<std::string> locale) {
    PtyOptions o = shell();
    o.locale = std::move(locale);
    return o;
}

// What the probe draws in a locale that is not UTF-8: its frame of double
// lines in the terminal's single lines (libvterm shows xterm's line drawing
// as the Unicode box characters), the glyph line in line drawing and ASCII.
void expect_ascii_probe_screen(PtySession& s) {
    const CellCase cases[] = {
        {1, 1, "┌──", 15, 4},
        {1, 78, "──┐", 15, 4},
        {2, 80, "│", 15, 4},
        {2, 1, "│", 15, 4},
        {2, 34, "TERMINAL PROBE", 11, 4},
        {3, 1, "├──", 15, 4},
        {4, 3, "><||~_ ▒▒▒# ┌─┬─┐", 14, 4},
        {4, 21, "│ └─┴─┘ e u s ? ? ? ^ ? 2", 14, 4},
        {20, 3, "RED ON WHITE", 1, 7},
        {24, 1, "└──", 15, 4},
        {25, 75, ">|~┌─┐", 15, 0},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(s.wait_for_text(c.row, c.col, c.text, std::chrono::milliseconds(0)))
            << s.text(c.row, c.col, 30);
        EXPECT_EQ(s.colours(c.row, c.col).fg, c.fg);
        EXPECT_EQ(s.colours(c.row, c.col).bg, c.bg);
    }
}

TEST(TerminalEndToEnd, OutsideUtf8DrawsWithTheTerminalsLineDrawingAndAscii) {
    PtySession s(probe(), shell_in({"LANG=C"}));
    ASSERT_TRUE(ready(s));
    expect_ascii_probe_screen(s);
    // Keys: a byte above 127 is no character in ASCII, so é is refused, in
    // ISO 8859-1 as one byte, in UTF-8 as two.
    const KeyCase cases[] = {
        {"letter", "a", "97,0"},
        {"Up", "\x1b[A", "0,72"},
        {"e acute in ISO 8859-1", "\xe9", "0,255"},
    };
    int n = expect_keys_echoed(s, cases);
    s.send("\xc3\xa9z");
    n += 3;
    EXPECT_TRUE(s.wait_for_text(22, 3, echo_of(n, "122,0"))) << s.text(22, 3, 20);
    s.resize(20, 60);
    EXPECT_TRUE(s.wait_for([&] {
        return s.text(11, 1, 60).find("Please make it at least 80 x 25.") != std::string::npos;
    })) << s.text(11, 1, 60);
    s.resize(25, 80);
    ASSERT_TRUE(ready(s));
    EXPECT_EQ(s.bytes_above_127(), 0u);
}

// An ISO 8859-1 locale made for the test by localedef in a folder of its own
// (LOCPATH); made() is false where this host cannot make one.
class Latin1Locale {
public:
    Latin1Locale() {
        std::string folder =
            (std::filesystem::temp_directory_path() / "kadrix-locale-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr) {
            return;
        }
        m_folder = folder;
        const std::string command =
            "localedef -c -i en_US -f ISO-8859-1 '" + m_folder + "/" + name + "' >/dev/null 2>&1";
        [[maybe_unused]] const int status = std::system(command.c_str());
    }
    ~Latin1Locale() {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    Latin1Locale(const Latin1Locale&) = delete;
    Latin1Locale& operator=(const Latin1Locale&) = delete;

    bool made() const {
        return !m_folder.empty() && std::filesystem::exists(m_folder + "/" + name + "/LC_CTYPE");
    }
    std::vector<std::string> environment() const {
        return {"LOCPATH=" + m_folder, std::string("LANG=") + name};
    }

private:
    static constexpr const char* name = "en_US.ISO-8859-1";
    std::string m_folder;
};

TEST(TerminalEndToEnd, InAnIso8859LocaleTheKeysAreItsCharacters) {
    const Latin1Locale locale;
    KADRIX_NEED_FACILITY("locales", locale.made(),
                         "localedef cannot make an ISO 8859-1 locale (Debian package locales)");
    PtySession s(probe(), shell_in(locale.environment()));
    ASSERT_TRUE(ready(s));
    expect_ascii_probe_screen(s);
    const KeyCase cases[] = {
        {"e acute", "\xe9", "130,0"},
        {"one half", "\xbd", "171,0"},
        {"currency sign, which the PC cannot hold", "\xa4", "0,255"},
        {"letter", "a", "97,0"},
    };
    expect_keys_echoed(s, cases);
    EXPECT_EQ(s.bytes_above_127(), 0u);
}

// The character set is the locale's character type, as LC_ALL, LC_CTYPE and
// LANG give it; a UTF-8 locale that is not installed still means UTF-8.
TEST(TerminalEndToEnd, TheLocaleChoosesUnicodeOrAscii) {
    const struct {
        std::vector<std::string> locale;
        bool unicode;
    } cases[] = {
        {{"LC_ALL=C.UTF-8"}, true},
        {{"LANG=C.UTF-8"}, true},
        {{"LANG=xx_YY.UTF-8"}, true},  // no such locale
        {{"LANG=C", "LC_CTYPE=C.utf8"}, true},
        {{"LANG=C"}, false},
        {{}, false},
        {{"LC_ALL=POSIX"}, false},
        {{"LC_ALL=C", "LANG=C.UTF-8"}, false},
        {{"LANG=xx_YY.ISO-8859-1"}, false},  // no such locale
    };
    for (const auto& c : cases) {
        std::string name;
        for (const std::string& v : c.locale) {
            name += v + " ";
        }
        SCOPED_TRACE(name);
        PtySession s(probe(), shell_in(c.locale));
        ASSERT_TRUE(ready(s));
        EXPECT_EQ(s.text(1, 1, 3), c.unicode ? "╔══" : "┌──");
        EXPECT_EQ(s.bytes_above_127() > 0, c.unicode);
    }
}

// The terminal is not a file: under a file-size limit far below one screen
// (ulimit -f 1, 512 bytes) the probe draws it whole.
TEST(TerminalEndToEnd, AFileSizeLimitDoesNotCutTheScreen) {
    std::string command = "ulimit -f 1 && exec";
    for (const std::string& arg : probe()) {
        command += " '" + arg + "'";
    }
    PtySession s({"/bin/sh", "-c", command}, shell());
    ASSERT_TRUE(ready(s));
    EXPECT_TRUE(s.wait_for_text(25, 75, "►▌▀╔═╗"));
    EXPECT_GT(s.bytes_read(), 512u);
}

TEST(TerminalEndToEnd, KeepsKeysTypedDuringAPauseAndRingsTheBell) {
    PtySession s(probe(), shell());
    ASSERT_TRUE(ready(s));
    s.send(
        "\x10"
        "a");  // Ctrl+P pauses a second; "a" waits in the terminal
    EXPECT_TRUE(s.wait_for_text(22, 3, echo_of(2, "97,0"))) << s.text(22, 3, 20);
    s.send("\x07");  // Ctrl+G beeps
    EXPECT_TRUE(s.wait_for_text(22, 3, echo_of(3, "7,0")));
    EXPECT_EQ(s.bells(), 1);
}

TEST(TerminalEndToEnd, AFullKeyboardBufferDropsTheKeysBeyondFifteenWithOneBell) {
    PtySession s(probe({"--field"}), shell());
    ASSERT_TRUE(ready(s));
    // Ctrl+T sounds a tone (one bell); the twenty letters typed meanwhile fill
    // the buffer with fifteen, and the five dropped ring the bell once.
    s.send("\x14" + std::string(20, 'x'));
    ASSERT_TRUE(s.wait_for_text(12, 20, std::string(15, 'x') + " ")) << s.text(12, 20, 30);
    s.send("y");  // nothing else was kept: y comes right after the fifteen
    ASSERT_TRUE(s.wait_for_text(12, 20, std::string(15, 'x') + "y ")) << s.text(12, 20, 30);
    EXPECT_EQ(s.bells(), 2);
}

TEST(TerminalEndToEnd, TypesIntoAFieldWithTheCursorAfterTheText) {
    PtySession s(probe({"--field"}), shell());
    ASSERT_TRUE(ready(s));
    s.send("abc");
    ASSERT_TRUE(s.wait_for_text(12, 20, "abc "));
    s.send(
        "\x7f"
        "Z");
    ASSERT_TRUE(s.wait_for_text(12, 20, "abZ "));
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_EQ(s.cursor(), std::make_pair(12, 23));
    EXPECT_EQ(s.colours(12, 20).fg, 0);
    EXPECT_EQ(s.colours(12, 20).bg, 7);
}

TEST(TerminalEndToEnd, SmallTerminalShowsAMessageUntilLargeEnough) {
    PtySession s(probe(), shell());
    ASSERT_TRUE(ready(s));
    s.resize(20, 60);
    ASSERT_TRUE(s.wait_for([&] {
        return s.text(11, 1, 60).find("Please make it at least 80 x 25.") != std::string::npos;
    })) << s.text(11, 1, 60);
    EXPECT_NE(s.text(10, 1, 60).find("This terminal is 60 x 20."), std::string::npos);
    const std::uint64_t read_before = s.program_bytes_read();
    s.send("q");  // not for the program: it cannot be seen
    ASSERT_TRUE(s.wait_for([&] { return s.program_bytes_read() > read_before; }));

    s.resize(25, 80);
    ASSERT_TRUE(ready(s));
    EXPECT_TRUE(s.wait_for_text(2, 34, "TERMINAL PROBE", std::chrono::milliseconds(0)));
    s.send("b");
    EXPECT_TRUE(s.wait_for_text(22, 3, echo_of(1, "98,0"))) << s.text(22, 3, 20);
}

TEST(TerminalEndToEnd, CentresTheScreenOnALargerTerminal) {
    PtySession s(probe(), shell());
    ASSERT_TRUE(ready(s));
    s.resize(31, 100);
    EXPECT_TRUE(s.wait_for_text(24, 50, "BLACK ON WHITE")) << s.text(24, 1, 100);
    EXPECT_EQ(s.colours(1, 1).bg, 0);
}

struct EndCase {
    const char* name;
    const char* key;  // sent to end it, or nullptr
    int sig;          // sent to end it, or 0
    int exit_code;    // -1 when it ends by a signal
    int end_signal;
};

// The terminal after the probe ended: modes as found, main screen with the
// cursor where it was, attributes and keypad mode normal.
void expect_left_as_found(PtySession& s, const termios& before) {
    const termios after = s.modes();
    EXPECT_TRUE(same_modes(before, after)) << describe_difference(before, after);
    EXPECT_FALSE(s.alternate_screen());
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_EQ(s.cursor(), std::make_pair(1, 1));
    EXPECT_EQ(s.up_key_sequence(), "\x1b[A");
    EXPECT_EQ(s.text(2, 34, 14), std::string(14, ' '));
}

TEST(TerminalEndToEnd, LeavesTheTerminalAsFound) {
    const EndCase cases[] = {
        {"quit key", "\x18", 0, 0, 0},           {"SIGTERM", nullptr, SIGTERM, -1, SIGTERM},
        {"SIGHUP", nullptr, SIGHUP, -1, SIGHUP}, {"SIGINT", nullptr, SIGINT, -1, SIGINT},
        {"crash", "\x0b", 0, -1, SIGSEGV},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        PtySession s(probe(), shell());
        const termios before = s.modes_at_start();
        ASSERT_TRUE(ready(s));
        ASSERT_FALSE(same_modes(before, s.modes())) << "the probe runs in raw mode";
        if (c.key != nullptr) {
            s.send(c.key);
        } else {
            s.kill(c.sig);
        }
        const std::optional<int> status = s.wait_exit();
        ASSERT_TRUE(status.has_value());
        if (c.exit_code >= 0) {
            ASSERT_TRUE(WIFEXITED(*status));
            EXPECT_EQ(WEXITSTATUS(*status), c.exit_code);
        } else {
            ASSERT_TRUE(WIFSIGNALED(*status));
            EXPECT_EQ(WTERMSIG(*status), c.end_signal);
        }
        expect_left_as_found(s, before);
    }
}

TEST(TerminalEndToEnd, GivesTheTerminalBackWhileStopped) {
    PtyOptions options = shell();
    options.job_control = true;
    PtySession s(probe(), options);
    const termios before = s.modes_at_start();
    ASSERT_TRUE(ready(s));
    s.kill(SIGTSTP);
    ASSERT_TRUE(s.wait_stopped());
    s.read_until_quiet(50ms);
    EXPECT_TRUE(same_modes(before, s.modes())) << describe_difference(before, s.modes());
    EXPECT_FALSE(s.alternate_screen());

    s.kill(SIGCONT);
    ASSERT_TRUE(ready(s));  // drawn again in full
    EXPECT_TRUE(s.alternate_screen());
    EXPECT_FALSE(same_modes(before, s.modes()));
    s.send("k");
    EXPECT_TRUE(s.wait_for_text(22, 3, echo_of(1, "107,0")));
    s.send("\x18");
    ASSERT_TRUE(s.wait_exit().has_value());
    expect_left_as_found(s, before);
}

TEST(TerminalEndToEnd, HandsTheTerminalOverWithoutLeavingIt) {
    PtySession s(probe(), shell());
    const termios before = s.modes_at_start();
    ASSERT_TRUE(ready(s));
    s.send("a");
    ASSERT_TRUE(s.wait_for_text(22, 3, echo_of(1, "97,0")));
    // Ctrl+O: the probe execs a new probe, which finds the "b" typed ahead
    // and, counting afresh, echoes it as its first key.
    s.send(
        "\x0f"
        "b");
    ASSERT_TRUE(s.wait_for_text(22, 3, echo_of(1, "98,0"))) << s.text(22, 3, 20);
    s.send("\x18");
    const std::optional<int> status = s.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    // Entered once, left once: no flash of the shell between the programs.
    EXPECT_EQ(s.alternate_screen_changes(), (std::vector<bool>{true, false}));
    expect_left_as_found(s, before);
}

}  // namespace
}  // namespace kadrix::testing
