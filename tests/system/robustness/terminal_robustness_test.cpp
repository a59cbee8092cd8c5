// The four programs in a pseudo-terminal under abuse: killed by SIGTERM or
// SIGHUP (which closing the terminal sends), resized below 80 x 25 and back,
// on a terminal with only 8 colours, and given a paste far longer than the
// field it lands in. Text that reads like a screen command is shown as text.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/programs/pc_state.h"
#include "platform/programs/private/exec_programs.h"
#include "tests/system/system_session.h"

namespace kadrix::testing {
namespace {

const std::string kadrix = KADRIX_PROGRAM;

// A label program as KADRIX would start it: the hand-over value in the
// environment for the moment the program starts, drive C: the start folder.
std::unique_ptr<PtySession> start_label_program(const SystemFolders& folders, const char* path,
                                                PtyOptions options = {},
                                                std::string directory = "") {
    platform::SwitchValue value{
        platform::HandOverRecord{"C", "Y", "", std::move(directory)},
        platform::PcState{'C', {}, folders.start().string(), "C:\\", "KADRIX", "", {}}};
    ::setenv(platform::switch_variable, platform::encode_switch_value(value).c_str(), 1);
    auto s = std::make_unique<PtySession>(std::vector<std::string>{path}, std::move(options));
    ::unsetenv(platform::switch_variable);
    return s;
}

// The program has drawn its first screen and gone quiet, waiting for a key.
bool settled(PtySession& s) {
    const auto drawn = [&] {
        for (int row = 1; row <= 25; ++row) {
            if (s.text(row, 1, 80) != std::string(80, ' '))
                return true;
        }
        return false;
    };
    if (!s.wait_for([&] { return s.alternate_screen() && drawn(); })) {
        return false;
    }
    s.read_until_quiet(150ms);
    return true;
}

// The shell's modes, made a little unusual so that restoring "sane" defaults
// instead of what was found would show.
PtyOptions shell(std::string term = "xterm-256color") {
    PtyOptions o;
    o.term = std::move(term);
    o.adjust_modes = [](termios& t) {
        t.c_cc[VERASE] = 8;
        t.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
        t.c_iflag &= ~static_cast<tcflag_t>(IXON);
    };
    return o;
}

// KADRIX from a cold start with CONFIG.DRV naming drive C: to its main menu.
std::unique_ptr<PtySession> kadrix_at_menu(const SystemFolders& folders,
                                           PtyOptions options = shell()) {
    std::ofstream(folders.start() / "CONFIG.DRV", std::ios::binary) << "C,,,\r\n";
    auto s = std::make_unique<PtySession>(std::vector<std::string>{kadrix}, std::move(options));
    if (wait_for_screen(*s, "SPACE BAR")) {
        s->send(" ");
        s->wait_for_text(16, 7, "  2 X 2 SLIDES (35mm)    ");
        s->read_until_quiet(100ms);
    }
    return s;
}

// 350 from its start to field 2 of the record form (accession 00000017);
// the fields start at column 20.
void to_field_2(PtySession& s) {
    s.send("\r\r\r\r");  // 7/16 size, suffix kept, label A only, accession prompt
    ASSERT_TRUE(s.wait_for_text(3, 20, "********")) << s.text(3, 1, 80);
    s.send("00000017\r");
    ASSERT_TRUE(s.wait_for_text(3, 20, "00000017"));
    s.read_until_quiet(100ms);
}

struct Screen {
    std::vector<std::string> rows;
    std::vector<CellColours> colours;
    bool operator==(const Screen& o) const {
        if (rows != o.rows || colours.size() != o.colours.size())
            return false;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const CellColours& a = colours[i];
            const CellColours& b = o.colours[i];
            if (a.fg != b.fg || a.bg != b.bg || a.bold != b.bold || a.reverse != b.reverse) {
                return false;
            }
        }
        return true;
    }
};

Screen screen_of(const PtySession& s) {
    Screen out;
    for (int row = 1; row <= 25; ++row) {
        out.rows.push_back(s.text(row, 1, 80));
        for (int col = 1; col <= 80; ++col) out.colours.push_back(s.colours(row, col));
    }
    return out;
}

// --- killed ---------------------------------------------------------------------

TEST(TerminalRobustness, KillingAnyProgramLeavesTheTerminalAsFound) {
    const std::vector<std::string> programs = {kadrix, KADRIX_350, KADRIX_220, KADRIX_100};
    for (const std::string& program : programs) {
        for (int sig : {SIGTERM, SIGHUP}) {
            SCOPED_TRACE(program + " " + strsignal(sig));
            SystemFolders folders;
            std::unique_ptr<PtySession> s =
                program == kadrix
                    ? std::make_unique<PtySession>(std::vector<std::string>{kadrix}, shell())
                    : start_label_program(folders, program.c_str(), shell());
            const termios before = s->modes_at_start();
            ASSERT_TRUE(settled(*s));
            ASSERT_FALSE(same_modes(before, s->modes())) << "the program runs in raw mode";
            s->kill(sig);
            const std::optional<int> status = s->wait_exit();
            ASSERT_TRUE(status.has_value());
            EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << *status;
            EXPECT_TRUE(same_modes(before, s->modes())) << describe_difference(before, s->modes());
            EXPECT_FALSE(s->alternate_screen());
            EXPECT_TRUE(s->cursor_visible());
        }
    }
}

// --- resized ----------------------------------------------------------------------

TEST(TerminalRobustness, ATerminalResizedBelow80By25AndBackRedrawsIntact) {
    SystemFolders folders;
    auto menu = kadrix_at_menu(folders);
    auto form = start_label_program(folders, KADRIX_350);
    ASSERT_TRUE(settled(*form));
    to_field_2(*form);
    form->send("MOUNT");
    ASSERT_TRUE(form->wait_for_text(4, 20, "MOUNT"));
    for (PtySession* s : {menu.get(), form.get()}) {
        s->read_until_quiet(100ms);
        const Screen before = screen_of(*s);
        for (auto [rows, cols] : {std::pair{20, 60}, std::pair{25, 79}, std::pair{24, 80}}) {
            SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
            s->resize(rows, cols);
            EXPECT_TRUE(wait_for_screen(*s, "Please make it at least 80 x 25."));
        }
        s->resize(25, 80);
        EXPECT_TRUE(s->wait_for([&] { return screen_of(*s) == before; }))
            << "row 1 now: " << s->text(1, 1, 80);
    }
    form->send("AIN LAKE");  // the field took up where it was
    EXPECT_TRUE(form->wait_for_text(4, 20, "MOUNTAIN LAKE."));
}

// --- 8 colours --------------------------------------------------------------------

// Every glyph can be told from its background, and the menu bar from the
// items beside it. A bright colour shows as its base colour in bold, which
// such terminals draw bright.
void expect_readable(const PtySession& s) {
    int unreadable = 0;
    std::string first;
    for (int row = 1; row <= 25; ++row) {
        const std::string text = s.text(row, 1, 80);
        for (int col = 1; col <= 80; ++col) {
            const std::string glyph = s.text(row, col, 1);
            if (glyph == " " || glyph == "█" || glyph == "░" || glyph == "▒" || glyph == "▓") {
                continue;  // blanks and shades are all background (or all foreground)
            }
            const CellColours c = s.colours(row, col);
            if (c.fg == c.bg && !c.bold && !c.reverse) {
                if (unreadable++ == 0) {
                    first = "(" + std::to_string(row) + "," + std::to_string(col) + ") '" + glyph +
                            "' in " + std::to_string(c.fg) + " on " + std::to_string(c.bg) +
                            (c.bold ? " bold" : "");
                }
            }
        }
    }
    EXPECT_EQ(unreadable, 0) << "first: " << first;
}

TEST(TerminalRobustness, ATerminalWithEightColoursShowsAReadableScreen) {
    SystemFolders folders;
    auto menu = kadrix_at_menu(folders, shell("xterm"));
    expect_readable(*menu);
    const CellColours bar = menu->colours(16, 7);
    const CellColours item = menu->colours(16, 49);
    EXPECT_TRUE(bar.bg != item.bg || bar.reverse != item.reverse) << "the bar cannot be seen";

    auto form = start_label_program(folders, KADRIX_350, shell("xterm"));
    ASSERT_TRUE(settled(*form));
    expect_readable(*form);
    to_field_2(*form);
    expect_readable(*form);
}

// On the Linux console's 8 colours the hint texts in dark grey show light
// grey: bold black would be dim there, and black on other terminals.
TEST(TerminalRobustness, OnTheLinuxConsoleDarkGreyTextIsLightGrey) {
    SystemFolders folders;
    auto form = start_label_program(folders, KADRIX_350, shell("linux"));
    // The console has no alternate screen: the label size menu is the sign.
    ASSERT_TRUE(form->wait_for_text(12, 55, "7/16"));
    form->read_until_quiet(150ms);
    expect_readable(*form);
    int bold_black = 0;
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
            const CellColours c = form->colours(row, col);
            bold_black += form->text(row, col, 1) != " " && c.fg == 0 && c.bold ? 1 : 0;
        }
    }
    EXPECT_EQ(bold_black, 0);
}

// --- no colour, no cursor addressing -------------------------------------------

// NO_COLOR set: every cell in the terminal's own colours; the menu bar
// still shows, in reverse video.
TEST(TerminalRobustness, NoColorDrawsTheScreensWithoutColour) {
    SystemFolders folders;
    ::setenv("NO_COLOR", "1", 1);
    auto menu = kadrix_at_menu(folders);
    auto form = start_label_program(folders, KADRIX_350);
    ::unsetenv("NO_COLOR");
    ASSERT_TRUE(settled(*form));
    for (PtySession* s : {menu.get(), form.get()}) {
        int coloured = 0;
        for (int row = 1; row <= 25; ++row) {
            for (int col = 1; col <= 80; ++col) {
                const CellColours c = s->colours(row, col);
                coloured += c.fg != -1 || c.bg != -1 ? 1 : 0;
            }
        }
        EXPECT_EQ(coloured, 0);
    }
    EXPECT_TRUE(screen_shows(*menu, "MAIN MENU"));
    EXPECT_NE(menu->colours(16, 7).reverse, menu->colours(16, 49).reverse)
        << "the bar cannot be seen";
}

// A terminal that cannot place the cursor, or none known: one line, status 2,
// nothing drawn and the modes as they were. A type terminfo does not know
// names the package that describes most terminals; the line is then longer
// than the terminal is wide and takes two rows. The line shows the terminal
// type as the terminal can: controls by name, and outside UTF-8 nothing
// above 127.
TEST(TerminalRobustness, ATerminalThatCannotPlaceTheCursorIsRefused) {
    const struct {
        const char* term;
        const char* locale;
        const char* line;
    } cases[] = {
        {"dumb", "LC_ALL=C.UTF-8", "KADRIX: the terminal type \"dumb\" cannot place the cursor"},
        {"", "LC_ALL=C.UTF-8", "KADRIX: TERM is not set, so the terminal type is unknown"},
        {"no-such-terminal", "LC_ALL=C.UTF-8",
         "KADRIX: the terminal type \"no-such-terminal\" is not known (the package "
         "ncurses-term describes many more: apt-get install ncurses-term)"},
        {"vt\x1b[2J\x1b]0;x\x07", "LC_ALL=C.UTF-8",
         "KADRIX: the terminal type \"vtU+001B[2JU+001B]0;xU+0007\" is not known (the package "
         "ncurses-term describes many more: apt-get install ncurses-term)"},
        {"no-such-\xc3\xa9", "LANG=C",
         "KADRIX: the terminal type \"no-such-<C3><A9>\" is not known (the package "
         "ncurses-term describes many more: apt-get install ncurses-term)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        SystemFolders folders;
        PtyOptions options = shell(c.term);
        options.locale = {c.locale};
        PtySession s({kadrix}, options);
        const auto status = s.wait_exit(5s);
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << *status;
        const std::string line(c.line);
        const int rows = static_cast<int>(line.size() + 79) / 80;
        std::string shown;
        for (int row = 1; row <= rows; ++row) {
            shown += s.text(row, 1, 80);
        }
        EXPECT_EQ(shown.substr(0, line.size()), line) << "its controls shown by name";
        EXPECT_EQ(s.text(rows + 1, 1, 80), std::string(80, ' ')) << "one line only";
        EXPECT_EQ(s.alternate_screen_changes(), std::vector<bool>{});
        EXPECT_TRUE(same_modes(s.modes(), s.modes_at_start()))
            << describe_difference(s.modes(), s.modes_at_start());
        EXPECT_EQ(s.bytes_above_127(), 0u);
    }
}

// --- a paste --------------------------------------------------------------------

std::string pasted(int length) {
    std::string s;
    for (int i = 0; i < length; ++i) s.push_back(static_cast<char>('A' + i % 26));
    return s;
}

TEST(TerminalRobustness, APasteLosesNothingTheFieldCanTake) {
    SystemFolders folders;
    auto menu = kadrix_at_menu(folders);
    menu->send("\x1b[F");  // End: the directory maintenance
    ASSERT_TRUE(wait_for_screen(*menu, "DIRECTORY MAINTENANCE"));
    menu->send("\r");  // MAKE DIRECTORY: the name entry, 25 wide
    ASSERT_TRUE(menu->wait_for_text(21, 24, "C:"));
    menu->send(pasted(200));
    EXPECT_TRUE(menu->wait_for_text(21, 28, pasted(25))) << menu->text(21, 1, 80);

    auto form = start_label_program(folders, KADRIX_350);
    ASSERT_TRUE(settled(*form));
    to_field_2(*form);
    form->send(pasted(200));  // field 2 takes 30
    EXPECT_TRUE(form->wait_for_text(4, 20, pasted(30))) << form->text(4, 1, 80);
}

// --- text that reads like a command -----------------------------------------------

TEST(TerminalRobustness, TextThatReadsLikeAScreenCommandIsShownAsText) {
    SystemFolders folders;
    auto menu = kadrix_at_menu(folders);
    menu->send("\x1b[F\r");  // End, MAKE DIRECTORY
    ASSERT_TRUE(menu->wait_for_text(21, 24, "C:"));
    menu->send("~X:S=HELP1/");
    EXPECT_TRUE(menu->wait_for_text(21, 28, "~X:S=HELP1/"));
    EXPECT_TRUE(screen_shows(*menu, "DIRECTORY MAINTENANCE")) << "the screen was replaced";

    // An escape sequence in the handed-over directory reaches the screen as
    // the glyph of byte 27, not as a command to the terminal.
    auto form = start_label_program(folders, KADRIX_350, {}, "\x1b[2J~X:S=HELP1/");
    ASSERT_TRUE(settled(*form));
    to_field_2(*form);
    EXPECT_TRUE(wait_for_screen(*form, "DATA FILES - C:\\←[2J~X:S=HELP1/")) << form->text(1, 1, 80);
    EXPECT_TRUE(form->wait_for_text(3, 20, "00000017"));
}

}  // namespace
}  // namespace kadrix::testing
