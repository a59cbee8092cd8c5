// Ten thousand round trips from KADRIX's main menu and back in one run leave
// the stack and the memory where they were: every screen is a step of one
// loop, so no trip leaves a frame or an allocation behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "tests/menu/menu_fixture.h"
#include "tests/support/endurance.h"

namespace kadrix::menu {
namespace {

using namespace kadrix::testing::endurance;

// The drives' folders in memory where the host has a tmpfs, so that ten
// thousand probe files and directories measure the program, not the disk's
// flushes. Restores TMPDIR when it goes.
class MemoryTemporaryFolders {
public:
    MemoryTemporaryFolders() {
        if (const char* old = std::getenv("TMPDIR"))
            m_old = old;
        if (::access("/dev/shm", W_OK) == 0)
            ::setenv("TMPDIR", "/dev/shm", 1);
    }
    ~MemoryTemporaryFolders() {
        if (m_old) {
            ::setenv("TMPDIR", m_old->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

private:
    std::optional<std::string> m_old;
};

struct Trip {
    const char* name;
    Script keys;  // from the menu with item 1 lit, back to it
};
void PrintTo(const Trip& trip, std::ostream* out) {
    *out << trip.name;
}

const Script leave = Script{keys::left, keys::enter} + typed("n");

const Trip trips_table[] = {
    {"MenuDrawnAgain", {keys::down, keys::up}},
    {"MaintenanceAndBack", Script{keys::end} + leave},
    {"DrivePromptProbeAndMaintenance", Script{keys::home} + typed("b") + leave},
    {"MakeAndEraseADirectory", Script{keys::end, keys::enter} + line("TRIP") +
                                   Script{keys::right, keys::enter} + line("TRIP") + leave},
    {"FailedChangeWithItsTrap",
     Script{keys::end, keys::right, keys::right, keys::enter} + line("NOWHERE") + leave},
};

class KadrixEndurance : public ::testing::TestWithParam<Trip> {};

TEST_P(KadrixEndurance, TenThousandMenuRoundTripsKeepTheStackAndTheMemoryFlat) {
    const Trip& c = GetParam();
    MemoryTemporaryFolders in_memory;
    kadrix::testing::Scenario s;
    s.type(repeat(c.keys, warm_up_trips + trips));
    Probe probe(warm_up_trips * c.keys.size());
    s.on_wait = [&](const kadrix::testing::Wait& w) {
        if (w.kind == WaitKind::key_read && probe.key_read()) {
            s.display.clear_log();
            s.vpc.speaker.clear();
            s.vpc.clock = platform::VirtualClock{};
        }
    };
    MainMenuProgram program(s.pc(), HandOverRecord{"B", "Y", "", ""}, "C:\\");
    EXPECT_THROW(program.run(), platform::InputEnded);
    EXPECT_EQ(s.text(16, 7, 25), "  2 X 2 SLIDES (35mm)    ");
    probe.expect_flat(c.name);
    std::cout << c.name << ": " << trips << " trips, stack spread " << probe.stack_spread()
              << " bytes, resident " << current_rss_kb() << " KiB, peak " << peak_rss_kb()
              << " KiB\n";
    RecordProperty("peak_rss_kb", static_cast<int>(peak_rss_kb()));
}

std::string trip_name(const ::testing::TestParamInfo<Trip>& trip) {
    return trip.param.name;
}

INSTANTIATE_TEST_SUITE_P(Trips, KadrixEndurance, ::testing::ValuesIn(trips_table), trip_name);

}  // namespace
}  // namespace kadrix::menu
