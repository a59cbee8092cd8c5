// A program run in a pseudo-terminal, its output read back through libvterm:
// the screen as a real terminal would show it, for the end-to-end tests and
// the benchmarks. Every wait is bounded, so a broken program fails a test
// instead of hanging it.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace kadrix::testing {

using namespace std::chrono_literals;

struct PtyOptions {
    int rows = 25;
    int cols = 80;
    std::string term = "xterm-256color";
    // The locale settings of the program's environment (every LC_ and LANG
    // variable of ours is left out).
    std::vector<std::string> locale = {"LC_ALL=C.UTF-8"};
    // Applied to the terminal before the program starts (the "shell's" modes).
    std::function<void(termios&)> adjust_modes;
    // Run the program as a shell runs a job: in its own foreground process
    // group below a session leader that waits for it, so that it can be
    // stopped (a stop signal to an orphaned process group is discarded).
    bool job_control = false;
};

struct CellColours {
    int fg = -1;  // palette index; -1 for the terminal's default colour
    int bg = -1;
    bool bold = false;
    bool reverse = false;
};

class PtySession {
public:
    // Starts argv[0] (a path) with `argv` on a new pseudo-terminal that is
    // its controlling terminal, TERM and the options' locale set. Throws
    // std::runtime_error if that fails.
    PtySession(const std::vector<std::string>& argv, PtyOptions options = {});
    // Kills the program if it still runs.
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // The program's process.
    pid_t pid() const { return m_job; }

    // The screen (rows and columns from 1).
    std::string text(int row, int col, int length) const;
    CellColours colours(int row, int col) const;
    bool alternate_screen() const { return m_alternate_screen; }
    bool cursor_visible() const { return m_cursor_visible; }
    std::pair<int, int> cursor() const;  // (row, col)
    int bells() const { return m_bells; }
    // Every change of the alternate screen property, in order.
    const std::vector<bool>& alternate_screen_changes() const { return m_alternate_changes; }
    // What the terminal would send for the Up key now: ESC [ A with the
    // keypad in normal (local) mode, ESC O A in application mode.
    std::string up_key_sequence();

    // Reads output until `done` holds or `timeout` passes; false on timeout.
    bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s);
    bool wait_for_text(int row, int col, std::string_view text,
                       std::chrono::milliseconds timeout = 5s);
    // Reads output until none came for `quiet` (or `limit` passed); returns
    // the bytes read meanwhile.
    std::size_t read_until_quiet(std::chrono::milliseconds quiet,
                                 std::chrono::milliseconds limit = 5s);
    // All bytes the program has written so far.
    std::size_t bytes_read() const { return m_bytes_read; }
    // How many of them were above 127.
    std::size_t bytes_above_127() const { return m_bytes_above_127; }

    void send(std::string_view bytes);
    // Bytes the program has read so far, from anything (its rchar).
    std::uint64_t program_bytes_read() const;
    // Changes the window size (the program gets SIGWINCH) and the emulator's.
    void resize(int rows, int cols);
    void kill(int sig) const;

    // Waits for the program to end, reading its output meanwhile; the wait
    // status, or nothing on timeout.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout = 5s);
    // Waits for the program to stop (SIGTSTP); false on timeout.
    bool wait_stopped(std::chrono::milliseconds timeout = 5s);

    // The terminal's modes now, and as they were before the program started.
    termios modes() const;
    const termios& modes_at_start() const { return m_modes_at_start; }

private:
    void start(const std::vector<std::string>& argv, const PtyOptions& options);
    bool pump(std::chrono::milliseconds timeout);
    static int on_settermprop(int prop, void* value, void* user);
    static int on_bell(void* user);
    static void on_output(const char* bytes, std::size_t length, void* user);

    int m_master = -1;
    int m_slave = -1;
    pid_t m_pid = -1;  // the child: the program, or the session leader above it
    pid_t m_job = -1;
    std::optional<int> m_status;
    VTerm* m_vt = nullptr;
    VTermScreen* m_screen = nullptr;
    std::size_t m_bytes_read = 0;
    std::size_t m_bytes_above_127 = 0;
    bool m_alternate_screen = false;
    bool m_cursor_visible = true;
    std::vector<bool> m_alternate_changes;
    int m_bells = 0;
    termios m_modes_at_start{};
    bool m_capture_output = false;
    std::string m_captured;
};

// Field-by-field equality of terminal modes, and a readable difference.
bool same_modes(const termios& a, const termios& b);
std::string describe_difference(const termios& a, const termios& b);

}  // namespace kadrix::testing
