// web-load-bench: kadrix-web under load on loopback. 32 sessions at once,
// each signed in as a user of its own and typing and saving 20 records in
// 350 through the WebSocket, as the page would (a scripted client, not a
// browser). Prints:
//   - whether every record file is whole (byte for byte what was typed);
//   - the server's memory per session (its resident size with every session
//     open, less its size before, over the sessions);
//   - key-to-echo time, p50 and p99: a character typed into a field until
//     the screen shows it, beside the same keys in a local pseudo-terminal.
// Figures are printed, not judged; the whole run is bounded (5 minutes).
//
//   web-load-bench [SESSIONS] [RECORDS]      (default 32 20)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/terminal/pty_session.h"
#include "tests/system/system_session.h"
#include "tests/web/web_client.h"
#include "web/web_users.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using kadrix::testing::PtySession;
using kadrix::testing::WebClient;
using kadrix::testing::WebServerProcess;
namespace fs = std::filesystem;

constexpr auto run_limit = 5min;
const std::string enter = "\r";
const std::string left = "\x1b[D";
// Two titles of one length that differ at every column, one for odd and one
// for even records: the next form keeps the last record's lines, and a key
// that typed over the same character would show no echo to wait for.
const std::string titles[2] = {"RIVER-BEND 19", "MOUNTAIN LAKE"};

const std::string& title_of(int n) {
    return titles[n % 2];
}

// One way to reach the screen for the steps: the WebSocket or a local
// pseudo-terminal.
struct Screen {
    std::function<void(const std::string&)> send;
    std::function<bool(const std::function<bool()>&, std::chrono::milliseconds)> wait;
    std::function<std::string(int, int, int)> text;
    std::function<bool(const std::string&)> shows;
};

bool step(const Screen& s, const std::function<bool()>& done) {
    if (s.wait(done, 20s)) {
        return true;
    }
    std::string rows;
    for (int row = 1; row <= 25; ++row) {
        rows += s.text(row, 1, 80) + "\n";
    }
    std::fprintf(stderr, "web-load-bench: a step did not come; the screen:\n%s", rows.c_str());
    return false;
}

std::string accession(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%08d", n);
    return text;
}

// Typing the title one character at a time, each timed to its echo.
bool timed_title(const Screen& s, const std::string& title, std::vector<double>& echo_ms) {
    for (std::size_t i = 0; i < title.size(); ++i) {
        const std::string key(1, title[i]);
        const auto sent = Clock::now();
        s.send(key);
        if (!s.wait([&] { return s.text(4, 20 + static_cast<int>(i), 1) == key; }, 10s)) {
            return false;
        }
        echo_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    }
    return true;
}

// From the opening notice to the first form of 350, then `records` records
// typed, printed and saved.
bool type_records(const Screen& s, int records, std::vector<double>& echo_ms) {
    const std::pair<std::string, std::function<bool()>> to_form[] = {
        {" ", [&] { return s.shows("WHICH DRIVE HOLDS"); }},
        {"C", [&] { return s.shows("DIRECTORY MAINTENANCE"); }},
        {left + enter, [&] { return s.shows("SAVE THE SETTING"); }},
        {"n", [&] { return s.text(21, 36, 2) == "C:"; }},
        {enter, [&] { return s.text(12, 55, 4) == "7/16"; }},
        {enter, [&] { return s.shows("ACCESSION SUFFIX"); }},
        {"SET 4" + enter, [&] { return s.shows("PRINT LABEL A ONLY"); }},
        {enter, [&] { return s.text(16, 44, 8) == "00000000"; }},
        {enter, [&] { return s.text(3, 20, 8) == "********"; }},
    };
    if (!step(s, [&] { return s.shows("SPACE BAR"); })) {
        return false;
    }
    for (const auto& [keys, done] : to_form) {
        s.send(keys);
        if (!step(s, done)) {
            return false;
        }
    }
    for (int n = 1; n <= records; ++n) {
        s.send(accession(n) + enter);
        if (!step(s, [&] { return s.text(3, 20, 8) == accession(n); }) ||
            !timed_title(s, title_of(n), echo_ms)) {
            return false;
        }
        s.send(enter);
        if (!step(s, [&] { return s.shows("IS THE RECORD CORRECT?"); })) {
            return false;
        }
        s.send("y");
        if (!step(s, [&] { return s.shows("HOW MANY COPIES"); })) {
            return false;
        }
        s.send("1");
        if (!step(s, [&] { return s.shows("ANOTHER RECORD?"); })) {
            return false;
        }
        s.send(n < records ? "y" : "n");
        if (n < records && !step(s, [&] { return s.text(3, 20, 8) == "********"; })) {
            return false;
        }
    }
    return true;
}

Screen screen_of(WebClient& c) {
    return Screen{
        [&c](const std::string& keys) { c.send_keys(keys); },
        [&c](const std::function<bool()>& done, std::chrono::milliseconds t) {
            return c.wait_for(done, t);
        },
        [&c](int row, int col, int length) { return c.text(row, col, length); },
        [&c](const std::string& text) { return c.screen_shows(text); },
    };
}

Screen screen_of(PtySession& p) {
    return Screen{
        [&p](const std::string& keys) { p.send(keys); },
        [&p](const std::function<bool()>& done, std::chrono::milliseconds t) {
            return p.wait_for(done, t);
        },
        [&p](int row, int col, int length) { return p.text(row, col, length); },
        [&p](const std::string& text) { return kadrix::testing::screen_shows(p, text); },
    };
}

long resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    return v[at];
}

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string user_name(int i) {
    return "user" + std::to_string(i);
}

}  // namespace

int main(int argc, char** argv) {
    const int sessions = argc > 1 ? std::stoi(argv[1]) : 32;
    const int records = argc > 2 ? std::stoi(argv[2]) : 20;
    const auto started = Clock::now();

    // The same keys in a local pseudo-terminal first, on an idle machine.
    std::vector<double> local_ms;
    {
        kadrix::testing::SystemFolders folders;
        PtySession local({KADRIX_PROGRAM});
        if (!type_records(screen_of(local), records, local_ms)) {
            std::fprintf(stderr, "web-load-bench: the local run did not finish\n");
            return 1;
        }
    }

    WebServerProcess server({"--printer", "settings", "--sessions", std::to_string(sessions)});
    {
        const std::string hash = kadrix::web::hash_password("secret");
        std::ofstream users(server.base() / "users");
        for (int i = 1; i <= sessions; ++i) {
            users << user_name(i) << ":" << hash << "\n";
        }
    }
    const long before_kib = resident_kib(server.pid());
    std::atomic<bool> measured{false};
    std::atomic<int> open_sessions{0};
    std::atomic<int> finished{0};
    std::atomic<int> failed{0};
    std::mutex merge;
    std::vector<double> web_ms;
    std::vector<std::thread> threads;
    for (int i = 1; i <= sessions; ++i) {
        threads.emplace_back([&, i] {
            std::vector<double> mine;
            const auto cookie = kadrix::testing::sign_in(server.port(), user_name(i), "secret");
            if (!cookie) {
                std::fprintf(stderr, "web-load-bench: %s could not sign in\n",
                             user_name(i).c_str());
                ++failed;
                return;
            }
            WebClient client(server.port(), *cookie,
                             "http://127.0.0.1:" + std::to_string(server.port()));
            ++open_sessions;
            if (!type_records(screen_of(client), records, mine)) {
                ++failed;
            }
            ++finished;
            // Open until every session is done and the server is measured
            // with all of them open.
            while (!measured.load() && Clock::now() - started < run_limit) {
                client.wait_for([&] { return measured.load(); }, 100ms);
            }
            const std::lock_guard<std::mutex> lock(merge);
            web_ms.insert(web_ms.end(), mine.begin(), mine.end());
        });
    }
    while (finished.load() < sessions && Clock::now() - started < run_limit) {
        std::this_thread::sleep_for(50ms);
    }
    const long open_kib = resident_kib(server.pid());
    measured = true;
    for (auto& t : threads) {
        t.join();
    }
    int whole = 0;
    int wrong = 0;
    for (int i = 1; i <= sessions; ++i) {
        for (int n = 1; n <= records; ++n) {
            const std::string expected =
                accession(n) + "," + title_of(n) + ",,,,,,,,,,,1,1,SET 4\r\n";
            const auto path = server.start_folder(user_name(i)) / (accession(n) + ".350");
            (file_bytes(path) == expected ? whole : wrong) += 1;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("web-load-bench: %d sessions x %d records in 350 over loopback (%.0f s)\n",
                sessions, records, seconds);
    std::printf("  records whole: %d of %d (%d wrong or missing), sessions failed: %d\n", whole,
                sessions * records, wrong, failed.load());
    std::printf(
        "  server memory: %ld KiB before, %ld KiB with %d sessions open: %.0f KiB a session\n",
        before_kib, open_kib, sessions, static_cast<double>(open_kib - before_kib) / sessions);
    std::printf("  key to echo, local pseudo-terminal: p50 %.2f ms, p99 %.2f ms (%zu keys)\n",
                percentile(local_ms, 0.5), percentile(local_ms, 0.99), local_ms.size());
    std::printf("  key to echo, kadrix-web:            p50 %.2f ms, p99 %.2f ms (%zu keys)\n",
                percentile(web_ms, 0.5), percentile(web_ms, 0.99), web_ms.size());
    if (Clock::now() - started > run_limit) {
        std::printf("  (the run took longer than its bound of 5 minutes)\n");
    }
    return failed.load() == 0 && wrong == 0 ? 0 : 1;
}
