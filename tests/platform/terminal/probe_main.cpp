// kadrix-terminal-probe: a test-only program on the real terminal backend,
// driven by the end-to-end test and the benchmarks through a pseudo-terminal.
//
//   kadrix-terminal-probe LIBRARY_ROOT [--field] [--sound=bell|console|silent]
//                         [--handed-over=HEX]
//
// It draws the PROBE library's MAIN screen, prints samples in six colour
// pairs (rows 20 and 21) and code page 437 glyphs ending in the bottom-right
// cell, then reads keys. It echoes each as "KEY n: code,scan" on row 22 or,
// with --field, types it into a 30-cell field at row 12, column 20, like a
// line editor. Control keys act first:
//   Ctrl+X quit (exit 0)          Ctrl+K crash (SIGSEGV)
//   Ctrl+B draw screen OTHER      Ctrl+N draw screen MAIN
//   Ctrl+G beep                   Ctrl+T tone 37 Hz, 10 ticks
//   Ctrl+P pause 1 s              Ctrl+O hand the terminal to a new probe (exec)
// --handed-over carries the shell's terminal modes to the new probe.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/display_service.h"
#include "platform/terminal/private/terminal.h"
#include "platform/terminal/private/terminal_clock.h"
#include "platform/terminal/private/terminal_keyboard.h"
#include "platform/terminal/private/terminal_speaker.h"

namespace {

using namespace kadrix::platform;

struct Options {
    std::string library_root;
    bool field = false;
    SoundMode sound = SoundMode::bell;
    // Empty on an ordinary start; filled only from --handed-over.
    std::optional<termios> shell_modes;
    std::vector<std::string> args;  // as given, for the hand-over
};

struct Sample {
    int row;
    int col;
    int fg;
    int bg;
    const char* text;
};
constexpr Sample samples[] = {
    {20, 3, 4, 7, "RED ON WHITE"},       {20, 20, 14, 1, "YELLOW ON BLUE"},
    {20, 40, 15, 4, "WHITE ON RED"},     {21, 3, 3, 6, "CYAN ON BROWN"},
    {21, 20, 13, 0, "MAGENTA ON BLACK"}, {21, 40, 0, 15, "BLACK ON WHITE"},
};
// CP437 16, 221, 223, 201, 205, 187 ending at row 25, column 80.
constexpr std::string_view corner_glyphs = "\x10\xdd\xdf\xc9\xcd\xbb";

constexpr int field_row = 12;
constexpr int field_col = 20;
constexpr int field_width = 30;

// Writes the raw bytes of the structure, two digits each. The text is only meaningful to a program
// with the same termios layout, which holds here because hand_over starts the same executable
// again.
std::string to_hex(const termios& modes) {
    std::string hex;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&modes);
    for (std::size_t i = 0; i < sizeof modes; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        hex += pair;
    }
    return hex;
}

std::optional<termios> from_hex(std::string_view hex) {
    termios modes{};
    // The exact length is required so that the loop below can take two digits for every byte.
    if (hex.size() != 2 * sizeof modes) {
        return std::nullopt;
    }
    auto* bytes = reinterpret_cast<unsigned char*>(&modes);
    for (std::size_t i = 0; i < sizeof modes; ++i) {
        bytes[i] =
            static_cast<unsigned char>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
    }
    return modes;
}

// Gives nullopt for an unknown option, a second bare word, a missing library root or handed-over
// modes of the wrong length.
std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--field") {
            o.field = true;
        } else if (a == "--sound=bell" || a == "--sound=console" || a == "--sound=silent") {
            o.sound = a == "--sound=bell"      ? SoundMode::bell
                      : a == "--sound=console" ? SoundMode::console
                                               : SoundMode::off;
        } else if (a.starts_with("--handed-over=")) {
            o.shell_modes = from_hex(a.substr(a.find('=') + 1));
            if (!o.shell_modes) {
                return std::nullopt;
            }
            // Skipping the append below keeps the old value out of args. hand_over adds a fresh
            // one, so repeated hand-overs do not pile up copies.
            continue;  // not passed on again
        } else if (o.library_root.empty() && !a.starts_with("--")) {
            o.library_root = a;
        } else {
            return std::nullopt;
        }
        o.args.emplace_back(a);
    }
    if (o.library_root.empty()) {
        return std::nullopt;
    }
    return o;
}

class Probe {
public:
    // Options and terminal are kept as references, so both must outlive the probe; main declares
    // them first.
    Probe(const Options& options, Terminal& terminal)
        : m_options(options),
          m_terminal(terminal),
          m_display(options.library_root),
          m_keyboard(terminal, m_console),
          m_speaker(terminal, m_console, options.sound),
          m_clock(terminal, m_console) {
        m_console.attach_display(&m_display);
        m_console.attach_sink(&terminal);
    }

    int run() {
        draw();
        try {
            for (;;) {
                const Key key = m_keyboard.read_key();
                // A control letter arrives as its place in the alphabet: 24 is Ctrl+X, and act
                // uses the same numbering, such as 11 for Ctrl+K.
                if (key == Key::character(24)) {
                    return 0;
                }
                act(key);
            }
        } catch (const InputEnded&) {
            // A status of its own, so the caller can tell the end of input from a quit (0) and a
            // usage or terminal error (2).
            return 3;
        }
    }

private:
    void draw() {
        m_console.command("~X:L=PROBE/");
        m_console.command("~X:S=MAIN/");
        for (const Sample& s : samples) {
            m_console.locate(s.row, s.col);
            m_console.set_colours(s.fg, s.bg);
            m_console.print(s.text);
        }
        // The six glyphs fill columns 75 to 80, so the last one lands in the bottom-right cell.
        m_console.locate(25, 75);
        m_console.set_colours(15, 0);
        m_console.print(corner_glyphs);
        if (m_options.field) {
            m_console.set_colours(0, 7);
            m_console.locate(field_row, field_col);
            m_console.print(std::string(field_width, ' '));
            m_console.locate(field_row, field_col);
            m_console.show_cursor(true);
        }
    }

    void act(Key key) {
        // Extended keys are turned into 0, which has no case, so they never trigger a control
        // action. After the switch the key is still echoed or typed, control keys included.
        switch (key.is_extended() ? 0 : key.code) {
            case 11:
                // No break is needed, since crash does not return.
                crash();
            case 15:
                // Returns only if the new probe could not be started; this one then goes on
                // reading keys.
                hand_over();
                break;
            case 2:
                m_console.command("~X:S=OTHER/");
                break;
            case 14:
                m_console.command("~X:S=MAIN/");
                break;
            case 7:
                m_speaker.beep();
                break;
            case 20:
                m_speaker.tone(37, 10);
                break;
            case 16:
                m_clock.pause_s(1);
                break;
            default:
                break;
        }
        if (m_options.field) {
            type(key);
        } else {
            echo(key);
        }
    }

    void echo(Key key) {
        char text[32];
        std::snprintf(text, sizeof text, "KEY %d: %d,%d", ++m_count, key.code, key.scan);
        std::string line = text;
        // Padding to a fixed width wipes what a longer earlier line left behind: `KEY 1: 65,30`
        // has 12 characters and gets 8 blanks.
        line.resize(20, ' ');
        m_console.locate(22, 3);
        m_console.set_colours(15, 1);
        m_console.print(line);
    }

    void type(Key key) {
        m_console.set_colours(0, 7);
        // With an empty field, backspace fails this test and, being below 32, the next one too, so
        // it changes nothing.
        if (key == Key::character(8) && m_length > 0) {
            --m_length;
            m_console.locate(field_row, field_col + m_length);
            m_console.print(" ");
        } else if (!key.is_extended() && key.code >= 32 && m_length < field_width) {
            m_console.locate(field_row, field_col + m_length);
            m_console.print(std::string(1, static_cast<char>(key.code)));
            ++m_length;
        }
        // A full field has a length of 30, which would put the cursor in column 50, outside the
        // field. The clamp keeps it on the last cell, column 49.
        m_console.locate(field_row, field_col + std::min(m_length, field_width - 1));
    }

    [[noreturn]] static void crash() {
        // No core file from a crash on purpose.
        ::prctl(PR_SET_DUMPABLE, 0);
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        ::raise(SIGSEGV);
        // Reached if a SIGSEGV handler returns, because raise then returns too. It keeps the
        // promise of noreturn and gives a recognisable status.
        std::_Exit(99);
    }

    void hand_over() {
        // Brings the screen up to date before the terminal is given away.
        m_console.present();
        std::vector<std::string> args = {"kadrix-terminal-probe"};
        args.insert(args.end(), m_options.args.begin(), m_options.args.end());
        args.push_back("--handed-over=" + to_hex(m_terminal.original_modes()));
        // The pointers refer to the strings in args, so they are taken only once args is complete;
        // a later push_back could move the strings and leave them dangling. execv also needs the
        // null pointer at the end.
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        m_terminal.hand_over();
        ::execv("/proc/self/exe", argv.data());
        // A successful execv replaces the program and never gets here, so this line undoes the
        // hand-over only when the start failed.
        m_terminal.cancel_hand_over();
    }

    const Options& m_options;
    Terminal& m_terminal;
    // Members are built in the order they are declared, so the console has to stay ahead of the
    // keyboard, speaker and clock, whose constructors receive it.
    Console m_console;
    DisplayService m_display;
    TerminalKeyboard m_keyboard;
    TerminalSpeaker m_speaker;
    TerminalClock m_clock;
    int m_count = 0;
    // The number of characters in the field, from 0 to field_width; also the offset at which the
    // next one goes.
    int m_length = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: kadrix-terminal-probe LIBRARY_ROOT [--field] "
                     "[--sound=bell|console|silent]\n");
        return 2;
    }
    try {
        TerminalOptions terminal_options;
        terminal_options.shell_modes = options->shell_modes;
        // Declared before the probe, which refers to it, and therefore destroyed after it. If a
        // TerminalError leaves run, both are gone before the message is printed below.
        Terminal terminal(terminal_options);
        Probe probe(*options, terminal);
        return probe.run();
    } catch (const TerminalError& e) {
        std::fprintf(stderr, "kadrix-terminal-probe: %s\n", e.what());
        return 2;
    }
}
