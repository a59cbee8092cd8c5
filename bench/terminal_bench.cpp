// kadrix-terminal-bench: what the real terminal backend costs, measured on
// kadrix-terminal-probe in an 80 x 25 pseudo-terminal (xterm-256color unless
// said otherwise):
//   - bytes written to the terminal for one character typed into a field
//     (target: under 16), also for TERM=linux;
//   - bytes for drawing a whole library screen over another;
//   - CPU time (user + system) the probe uses while it waits for a key
//     (target: under 10 ms in 10 s);
//   - the time from a key sent to its letter shown in a field, beside
//     echo_peer, a bare ncursesw program that echoes keys into a field
//     (target: the median at most 1.05 times the peer's), in interleaved
//     runs; with --before, also for another build's probe (the one before a
//     change).
// Figures are printed, not judged.
//
//   kadrix-terminal-bench [WAIT_SECONDS] [--runs=N] [--before=PROBE]
//   (defaults: 10 seconds, 15 runs of 25 keys)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/terminal/pty_session.h"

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

using Clock = std::chrono::steady_clock;
constexpr int keys_per_run = 25;  // within the field's 30 cells

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Milliseconds from each key sent to its letter shown at row 12, column 20,
// where `argv` draws an empty field of 30 cells and echoes into it.
std::vector<double> key_to_screen(const std::vector<std::string>& argv) {
    PtySession s(argv);
    std::vector<double> ms;
    if (!s.wait_for_text(12, 20, std::string(30, ' '))) {
        std::fprintf(stderr, "%s drew no field\n", argv[0].c_str());
        return ms;
    }
    s.read_until_quiet(100ms);
    std::string typed;
    for (int i = 0; i < keys_per_run; ++i) {
        typed.push_back(static_cast<char>('a' + i));
        const auto t0 = Clock::now();
        s.send(typed.substr(typed.size() - 1));
        if (!s.wait_for_text(12, 20, typed)) {
            std::fprintf(stderr, "%s did not echo a key\n", argv[0].c_str());
            break;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        s.read_until_quiet(10ms);
    }
    return ms;
}

struct Ratios {
    std::vector<double> each_run;
    void add(double a, double b) { each_run.push_back(b > 0 ? a / b : 0.0); }
    void print(const char* what) const {
        std::vector<double> v = each_run;
        std::sort(v.begin(), v.end());
        if (!v.empty()) {
            std::printf("  %s: min %.3fx, median %.3fx, max %.3fx\n", what, v.front(), median(v),
                        v.back());
        }
    }
};

// Interleaved runs of the probe typing into its field, the peer, and the
// build before (if any): the median of each run and their ratios.
void key_latency(const std::vector<std::string>& probe, const std::string& before, int runs) {
    std::vector<std::string> field = probe;
    field.push_back("--field");
    std::vector<std::string> before_field = field;
    before_field[0] = before;
    std::vector<double> all_probe, all_peer, all_before;
    Ratios to_peer, to_before;
    for (int run = 0; run < runs; ++run) {
        const std::vector<double> p = key_to_screen(field);
        const std::vector<double> e = key_to_screen({KADRIX_ECHO_PEER});
        all_probe.insert(all_probe.end(), p.begin(), p.end());
        all_peer.insert(all_peer.end(), e.begin(), e.end());
        to_peer.add(median(p), median(e));
        if (!before.empty()) {
            const std::vector<double> b = key_to_screen(before_field);
            all_before.insert(all_before.end(), b.begin(), b.end());
            to_before.add(median(p), median(b));
        }
    }
    std::printf("key to screen, %d runs of %d keys (p50 over all keys):\n", runs, keys_per_run);
    std::printf("  probe %.3f ms, echo peer %.3f ms", median(all_probe), median(all_peer));
    if (!before.empty()) {
        std::printf(", probe before %.3f ms", median(all_before));
    }
    std::printf("\n  probe / echo peer over all keys: %.3fx\n",
                median(all_probe) / median(all_peer));
    to_peer.print("probe / echo peer, p50 of each run");
    if (!before.empty()) {
        to_before.print("probe / probe before, p50 of each run");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> probe = {KADRIX_TERMINAL_PROBE, KADRIX_PROBE_LIBRARIES};
    int seconds = 10;
    int runs = 15;
    std::string before;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--runs=", 0) == 0) {
            runs = std::max(1, std::atoi(arg.c_str() + 7));
        } else if (arg.rfind("--before=", 0) == 0) {
            before = arg.substr(9);
        } else {
            seconds = std::max(1, std::atoi(arg.c_str()));
        }
    }
    try {
        typing(probe, "xterm-256color");
        typing(probe, "linux");
        screens(probe);
        key_latency(probe, before, runs);
        waiting(probe, seconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kadrix-terminal-bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
