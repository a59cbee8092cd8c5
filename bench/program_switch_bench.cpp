// How fast the programs start: from exec to KADRIX's main menu drawn (a
// return from a label program, so no notice), and from Enter on a menu item
// to the label program's first screen. Real executables in a pseudo-terminal;
// prints the medians of a number of runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/programs/pc_state.h"
#include "platform/programs/private/exec_programs.h"
#include "tests/system/system_session.h"

namespace {

using namespace kadrix;
using Clock = std::chrono::steady_clock;

double median_ms(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    testing::SystemFolders folders;
    platform::SwitchValue value;
    value.record = platform::HandOverRecord{"C", "Y", "", ""};
    value.pc.start_folder = folders.start().string();
    value.pc.start_directory = "C:\\";
    value.pc.library_in_force = "KADRIX";
    const std::string encoded = platform::encode_switch_value(value);

    std::vector<double> to_menu, to_label_program;
    for (int i = 0; i < runs; ++i) {
        ::setenv(platform::switch_variable, encoded.c_str(), 1);
        const auto t0 = Clock::now();
        testing::PtySession s({KADRIX_PROGRAM});
        ::unsetenv(platform::switch_variable);
        if (!s.wait_for_text(21, 36, "C:")) {
            std::fputs("the main menu did not appear\n", stderr);
            return 1;
        }
        to_menu.push_back(ms_since(t0));
        s.read_until_quiet(std::chrono::milliseconds(20));
        const auto t1 = Clock::now();
        s.send("\r");
        if (!s.wait_for_text(1, 2, "35mm SLIDES")) {
            std::fputs("350 did not appear\n", stderr);
            return 1;
        }
        to_label_program.push_back(ms_since(t1));
    }
    std::printf("exec to the main menu drawn: median %.1f ms over %d runs\n", median_ms(to_menu),
                runs);
    std::printf("Enter on a menu item to the label program's first screen: median %.1f ms\n",
                median_ms(to_label_program));
    return 0;
}
