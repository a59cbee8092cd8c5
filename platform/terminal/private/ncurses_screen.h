// One ncurses screen whose output goes to memory rather than to the terminal:
// the Terminal takes each update's bytes, trims them and writes them to the
// terminal itself, in one piece. ncurses never touches the terminal's modes
// and never reads from it.
#pragma once

#include "platform/private/host_side.h"

#include <cstdio>
#include <string>

#include "platform/private/unique_fd.h"
#include "platform/terminal/private/terminal_charset.h"

struct screen;

namespace kadrix::platform {

class NcursesScreen {
public:
    // A screen of `rows` x `cols` for the terminal type named by TERM; it
    // becomes ncurses' current screen. Throws TerminalError, whose message
    // quotes TERM as `charset` can show it.
    NcursesScreen(int rows, int cols, const TerminalCharset& charset);
    ~NcursesScreen();
    NcursesScreen(const NcursesScreen&) = delete;
    NcursesScreen& operator=(const NcursesScreen&) = delete;

    // The bytes ncurses has written since the last call.
    std::string take_output();

private:
    // The in-memory file ncurses writes to, or under a file-size limit the
    // write end of a pipe (whose read end is m_pipe_read).
    UniqueFd open_output();
    std::string drain_pipe();
    void close_streams() noexcept;

    UniqueFd m_pipe_read;
    UniqueFd m_output;
    std::FILE* m_out = nullptr;
    std::FILE* m_in = nullptr;
    struct screen* m_screen = nullptr;
};

}  // namespace kadrix::platform
