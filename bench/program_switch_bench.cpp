// How fast the programs switch, beside a peer: the real executables in a
// pseudo-terminal, and switch_peer, a minimal ncursesw program that execs
// itself and redraws a full 80 x 25 screen. Every figure is timed the same
// way: from the key sent (or the program started) to the whole screen shown
// as it stands once the program waits for a key, read back through the
// terminal emulator; the median of a number of runs, all in one run of the
// benchmark. Prints the medians and the ratios of the switches to the peer,
// the median ratio and its spread over the runs (each run times KADRIX and
// the peer one after the other). With --before, it also times the cold start
// (KADRIX from the shell to its opening notice) of another build of KADRIX,
// the one before a change, in the same runs.
//
//   program_switch_bench [RUNS] [--before=KADRIX]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/programs/pc_state.h"
#include "platform/programs/private/exec_programs.h"
#include "tests/system/system_session.h"

namespace {

using namespace kadrix;
using namespace std::chrono_literals;
using testing::PtySession;
using Clock = std::chrono::steady_clock;
using Screen = std::vector<std::string>;

const char* const up = "\x1b[A";
const char* const enter = "\r";

double median_ms(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

Screen screen_of(const PtySession& s) {
    Screen rows;
    for (int row = 1; row <= 25; ++row) {
        rows.push_back(s.text(row, 1, 80));
    }
    return rows;
}

[[noreturn]] void give_up(const char* what) {
    std::fprintf(stderr, "%s did not appear\n", what);
    std::exit(1);
}

// The screens the timed runs wait for, each as it stands when its program
// waits for a key; learnt by a first, untimed walk.
struct Screens {
    Screen menu;
    Screen program_350;
    Screen peer;
    Screen notice;         // KADRIX's opening notice, at a cold start
    Screen notice_before;  // the same of the build before
};

// Waits until the whole screen is `expected`; the milliseconds since t0.
double time_to(PtySession& s, const Screen& expected, Clock::time_point t0, const char* what) {
    if (!s.wait_for([&] { return screen_of(s) == expected; }, 5s)) {
        give_up(what);
    }
    return ms_since(t0);
}

// Waits until the first and last rows are those of `expected`: its library
// screen is drawn, whatever the program prints over it later.
double time_to_frame(PtySession& s, const Screen& expected, Clock::time_point t0,
                     const char* what) {
    const auto framed = [&] {
        return s.text(1, 1, 80) == expected.front() && s.text(25, 1, 80) == expected.back();
    };
    if (!s.wait_for(framed, 5s)) {
        give_up(what);
    }
    return ms_since(t0);
}

void settle(PtySession& s) {
    s.read_until_quiet(20ms);
}

// The switch value in this process's environment while it lives.
class HandedOver {
public:
    explicit HandedOver(const std::string& value) {
        ::setenv(platform::switch_variable, value.c_str(), 1);
    }
    ~HandedOver() { ::unsetenv(platform::switch_variable); }
    HandedOver(const HandedOver&) = delete;
    HandedOver& operator=(const HandedOver&) = delete;
};

// KADRIX as a label program's return starts it: the main menu, no notice.
PtySession start_kadrix(const std::string& switch_value) {
    const HandedOver handed(switch_value);
    return PtySession({KADRIX_PROGRAM});
}

std::string returning_switch_value(const testing::SystemFolders& folders) {
    platform::SwitchValue value;
    value.record = platform::HandOverRecord{"C", "Y", "", ""};
    value.pc.start_folder = folders.start().string();
    value.pc.start_directory = "C:\\";
    value.pc.library_in_force = "KADRIX";
    return platform::encode_switch_value(value);
}

// KADRIX (`program`) from the shell: its opening notice as it stands when it
// waits for a key.
Screen learn_notice(const std::string& program) {
    PtySession s({program});
    if (!testing::wait_for_screen(s, "SPACE BAR")) {
        give_up("the opening notice");
    }
    settle(s);
    return screen_of(s);
}

Screens learn_screens(const std::string& switch_value, const std::string& before) {
    Screens screens;
    screens.notice = learn_notice(KADRIX_PROGRAM);
    if (!before.empty()) {
        screens.notice_before = learn_notice(before);
    }
    PtySession s = start_kadrix(switch_value);
    if (!s.wait_for_text(21, 36, "C:")) {
        give_up("the main menu");
    }
    settle(s);
    screens.menu = screen_of(s);
    s.send(enter);
    if (!s.wait_for_text(1, 2, "35mm SLIDES")) {
        give_up("350");
    }
    settle(s);
    screens.program_350 = screen_of(s);
    PtySession peer({KADRIX_SWITCH_PEER});
    settle(peer);
    peer.send(enter);
    if (!testing::wait_for_screen(peer, "SCREEN 1")) {
        give_up("the peer's second screen");
    }
    settle(peer);
    screens.peer = screen_of(peer);
    return screens;
}

struct Figures {
    std::vector<double> start_menu, to_350, back_to_menu_screen, back_to_menu, peer;
    std::vector<double> cold_start, cold_start_before;
};

double cold_start(const std::string& program, const Screen& notice) {
    const auto t0 = Clock::now();
    PtySession s({program});
    return time_to(s, notice, t0, "the opening notice");
}

// One walk: KADRIX started by a switch, Enter on item 1 (350), Up to
// RETURN TO KADRIX MENU and Enter; the peer's Enter beside it.
void walk(const std::string& switch_value, const std::string& before, const Screens& screens,
          Figures& figures) {
    figures.cold_start.push_back(cold_start(KADRIX_PROGRAM, screens.notice));
    if (!before.empty()) {
        figures.cold_start_before.push_back(cold_start(before, screens.notice_before));
    }
    auto t0 = Clock::now();
    PtySession s = start_kadrix(switch_value);
    figures.start_menu.push_back(time_to(s, screens.menu, t0, "the main menu"));
    settle(s);
    t0 = Clock::now();
    s.send(enter);
    figures.to_350.push_back(time_to(s, screens.program_350, t0, "350"));
    settle(s);
    s.send(up);
    settle(s);
    t0 = Clock::now();
    s.send(enter);
    figures.back_to_menu_screen.push_back(time_to_frame(s, screens.menu, t0, "the main menu"));
    figures.back_to_menu.push_back(time_to(s, screens.menu, t0, "the main menu again"));

    PtySession peer({KADRIX_SWITCH_PEER});
    settle(peer);
    t0 = Clock::now();
    peer.send(enter);
    figures.peer.push_back(time_to(peer, screens.peer, t0, "the peer's second screen"));
}

}  // namespace

// a[i] / b[i] over the runs: "min, median, max".
std::string spread(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        ratios.push_back(b[i] > 0 ? a[i] / b[i] : 0.0);
    }
    std::sort(ratios.begin(), ratios.end());
    if (ratios.empty()) {
        return "none";
    }
    char text[96];
    std::snprintf(text, sizeof text, "runs: min %.2fx, median %.2fx, max %.2fx", ratios.front(),
                  median_ms(ratios), ratios.back());
    return text;
}

int main(int argc, char** argv) {
    int runs = 41;
    std::string before;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--before=", 0) == 0) {
            before = arg.substr(9);
        } else {
            runs = std::max(1, std::atoi(arg.c_str()));
        }
    }
    testing::SystemFolders folders;
    const std::string switch_value = returning_switch_value(folders);
    const Screens screens = learn_screens(switch_value, before);
    Figures figures;
    for (int i = 0; i < runs; ++i) {
        walk(switch_value, before, screens, figures);
    }
    const double peer = median_ms(figures.peer);
    const double to_350 = median_ms(figures.to_350);
    const double back = median_ms(figures.back_to_menu);
    std::printf("medians over %d runs, from the key (or the start) to the whole screen shown:\n",
                runs);
    std::printf("  KADRIX started by a switch to its main menu   %6.2f ms\n",
                median_ms(figures.start_menu));
    std::printf("  KADRIX menu, Enter, to 350's first screen     %6.2f ms  %.2fx the peer (%s)\n",
                to_350, to_350 / peer, spread(figures.to_350, figures.peer).c_str());
    std::printf("  350, Enter on RETURN, to the KADRIX menu      %6.2f ms  %.2fx the peer (%s)\n",
                back, back / peer, spread(figures.back_to_menu, figures.peer).c_str());
    std::printf("    its screen drawn, before its drive probe    %6.2f ms\n",
                median_ms(figures.back_to_menu_screen));
    std::printf("  peer: ncursesw, Enter, exec itself and redraw %6.2f ms\n", peer);
    const double cold = median_ms(figures.cold_start);
    std::printf("  KADRIX from the shell to its opening notice   %6.2f ms\n", cold);
    if (!before.empty()) {
        const double cold_before = median_ms(figures.cold_start_before);
        std::printf("    the build before                            %6.2f ms  %.2fx (%s)\n",
                    cold_before, cold / cold_before,
                    spread(figures.cold_start, figures.cold_start_before).c_str());
    }
    return 0;
}
