// kadrix-terminal-bench: what the real terminal backend costs, measured on
// kadrix-terminal-probe in an 80 x 25 pseudo-terminal (xterm-256color unless
// said otherwise):
//   - bytes written to the terminal for one character typed into a field
//     (target: under 16), also for TERM=linux;
//   - bytes for drawing a whole library screen over another;
//   - CPU time (user + system) the probe uses while it waits for a key
//     (target: under 10 ms in 10 s).
// Figures are printed, not judged.
//
//   kadrix-terminal-bench [WAIT_SECONDS]     (default 10)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/terminal/pty_session.h"

namespace {

using namespace std::chrono_literals;
using kadrix::testing::PtySession;

struct Figures {
    std::size_t min = 0;
    std::size_t max = 0;
    double mean = 0;
};

Figures summarise(const std::vector<std::size_t>& v) {
    Figures f;
    f.min = *std::min_element(v.begin(), v.end());
    f.max = *std::max_element(v.begin(), v.end());
    f.mean = static_cast<double>(std::accumulate(v.begin(), v.end(), std::size_t{0})) /
             static_cast<double>(v.size());
    return f;
}

bool started(PtySession& s) {
    const bool ok = s.wait_for_text(21, 40, "BLACK ON WHITE");
    s.read_until_quiet(100ms);
    return ok;
}

// Bytes written for each of 20 characters typed into an empty field.
void typing(const std::vector<std::string>& probe, const char* term) {
    auto argv = probe;
    argv.push_back("--field");
    kadrix::testing::PtyOptions options;
    options.term = term;
    PtySession s(argv, options);
    if (!started(s)) {
        std::puts("typing: the probe did not start");
        return;
    }
    std::printf("[TERM=%s] first screen drawn: %zu bytes\n", term, s.bytes_read());
    std::vector<std::size_t> bytes;
    std::string typed;
    for (int i = 0; i < 20; ++i) {
        const char c = static_cast<char>('a' + i);
        typed.push_back(c);
        const std::size_t before = s.bytes_read();
        s.send(std::string(1, c));
        s.wait_for_text(12, 20, typed);
        s.read_until_quiet(50ms);
        bytes.push_back(s.bytes_read() - before);
    }
    const Figures f = summarise(bytes);
    std::printf(
        "[TERM=%s] one character typed into a field: %.1f bytes on average "
        "(min %zu, max %zu)\n",
        term, f.mean, f.min, f.max);
}

// Bytes for drawing OTHER over MAIN and MAIN over OTHER.
void screens(const std::vector<std::string>& probe) {
    PtySession s(probe);
    if (!started(s)) {
        std::puts("screens: the probe did not start");
        return;
    }
    const struct {
        const char* key;
        const char* name;
        int row;
        int col;
        const char* marker;
    } draws[] = {
        {"\x02", "OTHER over MAIN", 2, 34, "ANOTHER SCREEN"},
        {"\x0e", "MAIN over OTHER", 2, 34, "TERMINAL PROBE"},
    };
    for (const auto& d : draws) {
        const std::size_t before = s.bytes_read();
        s.send(d.key);
        s.wait_for_text(d.row, d.col, d.marker);
        s.read_until_quiet(100ms);
        std::printf("whole library screen, %s: %zu bytes\n", d.name, s.bytes_read() - before);
    }
}

// utime + stime of a process, in clock ticks, from /proc/<pid>/stat.
long cpu_ticks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) {
            utime = std::stol(field);
        } else if (i == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

// Time on a CPU in nanoseconds from /proc/<pid>/schedstat (finer than the
// stat ticks); -1 where the kernel does not keep it.
long long cpu_ns(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    in >> ns;
    return in ? ns : -1;
}

void waiting(const std::vector<std::string>& probe, int seconds) {
    PtySession s(probe);
    if (!started(s)) {
        std::puts("waiting: the probe did not start");
        return;
    }
    const long ticks_before = cpu_ticks(s.pid());
    const long long ns_before = cpu_ns(s.pid());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const long ticks = cpu_ticks(s.pid()) - ticks_before;
    const long long ns = cpu_ns(s.pid()) - ns_before;
    const double tick_ms = 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::printf("CPU while waiting %d s for a key: %.0f ms (utime+stime)", seconds,
                static_cast<double>(ticks) * tick_ms);
    if (ns_before >= 0) {
        std::printf(", %.3f ms (schedstat)", static_cast<double>(ns) / 1e6);
    }
    std::puts("");
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> probe = {KADRIX_TERMINAL_PROBE, KADRIX_PROBE_LIBRARIES};
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    try {
        typing(probe, "xterm-256color");
        typing(probe, "linux");
        screens(probe);
        waiting(probe, seconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kadrix-terminal-bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
