// The real screen: the PC's 80 x 25 cells shown on the terminal with its own
// terminfo strings, by the one object that owns the terminal while the
// program runs.
//
// The terminal is the process's controlling terminal (/dev/tty), in raw mode
// with no echo; keys are read from tty_fd() by TerminalKeyboard, which also
// takes what is typed while the program sleeps (see TerminalInput). The
// terminal's description is read from terminfo once (TerminfoEntry). Code
// page 437 is shown as Unicode where the locale's character set is UTF-8, and
// in ASCII and the terminal's line-drawing set where it is not (see
// TerminalCharset, TerminalGlyphs); the 16 colours as terminal colours
// (fallbacks on terminals with 8 colours or none: CellLook). The 80 x 25
// screen is centred on a larger terminal; a smaller one shows a short message
// instead, until it is large enough (TerminalFrame). Each update writes only
// the cells that changed, in one write (TerminalPainter).
//
// The terminal is left exactly as it was found: by the destructor, and by
// signal handlers on SIGTERM, SIGHUP, SIGINT, a crash or a stop (see
// TerminalSignals). For a program switch, hand_over() leaves it as it is
// (raw, alternate screen) for the next program, which receives the shell's
// modes in TerminalOptions so that the last program restores them.
#pragma once

#include "platform/private/host_side.h"

#include <termios.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/private/unique_fd.h"
#include "platform/terminal/private/terminal_charset.h"
#include "platform/terminal/private/terminal_error.h"
#include "platform/terminal/private/terminal_frame.h"
#include "platform/terminal/private/terminal_painter.h"
#include "platform/terminal/private/terminal_sequences.h"
#include "platform/terminal/private/terminfo_entry.h"

namespace kadrix::platform {

class TerminalSignals;

struct TerminalOptions {
    std::string device = "/dev/tty";
    // Set when the previous program handed the terminal over: the modes of
    // the shell that started the first program. The terminal is taken as it
    // is (raw, in the alternate screen) and these modes are restored at the
    // end. Unset: the modes found are the ones restored.
    std::optional<termios> shell_modes;
};

// What takes the terminal's input while the program sleeps in sleep_until:
// the keyboard, which keeps it in the PC's keyboard buffer.
class TerminalInput {
public:
    virtual ~TerminalInput() = default;
    // False once no input can come any more (hang-up, end of file): then
    // the terminal is no longer polled for it.
    virtual bool input_open() const = 0;
    // The terminal is readable (or hung up): takes what it sent, without
    // blocking. Never throws.
    virtual void take_input() = 0;
};

class Terminal : public ConsoleSink {
public:
    using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC

    // Takes the terminal over: saves its modes, reads its terminfo entry,
    // arms the restore handlers and switches to raw mode. Draws nothing until the
    // first show(). Throws TerminalError (no terminal, unknown TERM, ...).
    explicit Terminal(const TerminalOptions& options = {});
    // Leaves the terminal as found (shell modes, attributes off, cursor
    // shown, alternate screen left); after hand_over(), leaves it alone.
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Draws the cells that differ from what the terminal shows, and the
    // cursor. On a terminal smaller than 80 x 25, shows the size message.
    void show(const CellGrid& grid, CursorState cursor) override;

    // The terminal is at least 80 x 25; keys are not for the program otherwise.
    bool fits() const;

    // The character set the terminal shows and sends, from the locale.
    const TerminalCharset& charset() const { return m_charset; }

    // The terminal, for reading keys (non-blocking) and the console tone.
    int tty_fd() const { return m_tty.get(); }
    // Readable when the terminal was resized or continued after a stop; then
    // handle_events() must be called.
    int event_fd() const { return m_events_read.get(); }
    // Takes the size again and redraws everything.
    void handle_events();
    // Waits until `deadline`, redrawing after a resize meanwhile. What the
    // terminal sends meanwhile goes to the attached input; with none, it
    // waits in the terminal.
    void sleep_until(Clock::time_point deadline);
    // The input sleep_until feeds (nullptr: none). It must outlive its
    // attachment.
    void attach_input(TerminalInput* input) { m_input = input; }
    TerminalInput* attached_input() const { return m_input; }

    // One terminal bell (or its visible flash where it has no bell).
    void ring_bell();
    // The Linux console's own tone, where the terminal is a virtual console:
    // sounds `hz` until stop_console_tone(); false if this terminal cannot.
    bool start_console_tone(int hz);
    void stop_console_tone();

    // Flushes everything and leaves the terminal as it is (raw, alternate
    // screen) for the program about to be started with exec. The restore
    // handlers stay armed until the exec; after it the destructor restores
    // nothing. cancel_hand_over() takes the terminal back if the exec failed.
    void hand_over();
    void cancel_hand_over() { m_handed_over = false; }
    // The modes to restore at the end: the shell's, for the hand-over value.
    const termios& original_modes() const { return m_shell_modes; }

private:
    void open_device(const TerminalOptions& options);
    void open_event_pipe();
    void read_description();
    void arm_restore();
    void render();
    void take_size();
    void write_out(const std::string& bytes);

    UniqueFd m_tty;
    termios m_shell_modes{};
    termios m_raw_modes{};
    UniqueFd m_events_read;
    UniqueFd m_events_write;
    std::unique_ptr<TerminalSignals> m_signals;
    TerminalInput* m_input = nullptr;
    TerminalCharset m_charset;
    TerminfoEntry m_entry;
    CellDrawing m_drawing{};  // what each CP437 byte and pair of colours is shown as
    TerminalSequences m_sequences;
    std::unique_ptr<TerminalPainter> m_painter;
    int m_rows = screen_rows;
    int m_cols = screen_cols;
    bool m_drawn = false;  // the terminal shows our screen (or, handed over, the last program's)
    bool m_virtual_console = false;
    bool m_handed_over = false;

    CellGrid m_wanted{};  // the last grid given, for redraws
    CursorState m_wanted_cursor{};
    TerminalFrame m_frame;  // what the terminal is to show
    std::string m_out;      // the bytes of one update
};

}  // namespace kadrix::platform
