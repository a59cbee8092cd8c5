// The terminal's safety net: signal handlers that leave the terminal as it
// was found when the program is killed, crashes, is stopped or calls exit(),
// and that report a resize or a continue after a stop through a pipe.
//
// A signal handler can reach nothing but static storage, so the restore data
// lives in one static record in terminal_signals.cpp, written only while the
// handlers cannot run. One TerminalSignals may exist at a time.
#pragma once

#include "platform/private/host_side.h"

#include <termios.h>

#include <memory>
#include <string_view>

namespace kadrix::platform {

// Bytes written to the event pipe.
inline constexpr char event_resized = 'w';
inline constexpr char event_continued = 'c';

struct RestoreData {
    int tty_fd = -1;
    termios shell_modes{};  // set when the terminal is left
    termios raw_modes{};    // set again when the program continues after a stop
    std::string_view leave;
    std::string_view enter;
    bool console_tone = false;  // silence the Linux console's tone too
};

// A function a fatal signal's handler runs first, whether the terminal is
// armed or not: async-signal-safe, quick, and never failing (the real PC's
// stops the spooler commands running and removes the temporary files of
// saves under way). nullptr for none.
using FatalSignalHook = void (*)() noexcept;
void set_fatal_signal_hook(FatalSignalHook hook);

class TerminalSignals {
public:
    // Installs the handlers, disarmed: until arm(), a fatal signal just takes
    // its default action. Handlers that someone else set are left alone.
    // `event_fd` is the write end of a non-blocking pipe. Throws
    // std::logic_error if another TerminalSignals exists.
    explicit TerminalSignals(int event_fd);
    // Puts back the previous handlers and signal stack.
    ~TerminalSignals();
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    // From now on a fatal signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT, a crash,
    // ...), SIGTSTP and exit() restore the terminal with `data`. Leave and
    // enter sequences must fit 256 bytes each (longer ones are cut).
    void arm(const RestoreData& data);
    // Replaces the leave sequence (its cursor row changes with the size).
    void update_leave(std::string_view leave);
    // The terminal is put back by its owner (or handed on): restore nothing.
    void disarm();

private:
    std::unique_ptr<char[]> m_alternate_stack;
};

}  // namespace kadrix::platform
