// Ten thousand round trips from KADRIX's main menu and back in one run leave
// the stack and the memory where they were: every screen is a step of one
// loop, so no trip leaves a frame or an allocation behind.
#include <gtest/gtest.h>

#include "tests/support/endurance.h"
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>

#include "tests/menu/menu_fixture.h"

namespace kadrix::menu {
namespace {

using namespace kadrix::testing::endurance;

// Gives one trip's keys over and over, then ends the input; `on_read` sees
// every read before it happens.
class TripKeyboard : public platform::Keyboard {
public:
    TripKeyboard(std::vector<Key> trip, int times) : m_trip(std::move(trip)), m_left(times) {}
    Key read_key() override {
        on_read(m_reads++);
        if (m_next == m_trip.size()) {
            m_next = 0;
            --m_left;
        }
        if (m_left == 0) {
            throw platform::InputEnded();
        }
        return m_trip[m_next++];
    }
    std::function<void(std::size_t)> on_read = [](std::size_t) {};

private:
    std::vector<Key> m_trip;
    int m_left;
    std::size_t m_next = 0;
    std::size_t m_reads = 0;
};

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
    std::vector<Key> keys;  // from the menu with item 1 lit, back to it
};
void PrintTo(const Trip& trip, std::ostream* out) {
    *out << trip.name;
}

std::vector<Key> typed_line(std::string_view s) {
    std::vector<Key> out;
    for (char c : s) out.push_back(Key::character(static_cast<std::uint8_t>(c)));
    out.push_back(keys::enter);
    return out;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Key> leave() {
    return {keys::left, keys::enter, Key::character('n')};
}

const Trip trips_table[] = {
    {"MenuDrawnAgain", {keys::down, keys::up}},
    {"MaintenanceAndBack", std::vector<Key>{keys::end} + leave()},
    {"DrivePromptProbeAndMaintenance", std::vector<Key>{keys::home, Key::character('b')} + leave()},
    {"MakeAndEraseADirectory", std::vector<Key>{keys::end, keys::enter} + typed_line("TRIP") +
                                   std::vector<Key>{keys::right, keys::enter} + typed_line("TRIP") +
                                   leave()},
    {"FailedChangeWithItsTrap", std::vector<Key>{keys::end, keys::right, keys::right, keys::enter} +
                                    typed_line("NOWHERE") + leave()},
};

class KadrixEndurance : public ::testing::TestWithParam<Trip> {};

TEST_P(KadrixEndurance, TenThousandMenuRoundTripsKeepTheStackAndTheMemoryFlat) {
    const Trip& c = GetParam();
    MemoryTemporaryFolders in_memory;
    platform::VirtualPc vpc{"BC"};
    testing::RecordingDisplay display{KADRIX_LIBRARY_ROOT};
    vpc.console.attach_display(&display);
    TripKeyboard keyboard(c.keys, warm_up_trips + trips);
    platform::Pc pc{vpc.console, keyboard,    vpc.speaker, vpc.clock,
                    vpc.drives,  vpc.printer, vpc.programs};
    const std::size_t warm_up_reads = warm_up_trips * c.keys.size();
    std::uintptr_t low = UINTPTR_MAX, high = 0;
    long peak_after_warm_up = 0, rss_after_warm_up = 0;
    keyboard.on_read = [&](std::size_t reads) {
        const char marker = 0;
        if (reads == warm_up_reads) {
            peak_after_warm_up = peak_rss_kb();
            rss_after_warm_up = current_rss_kb();
        }
        if (reads >= warm_up_reads) {
            const auto at = reinterpret_cast<std::uintptr_t>(&marker);
            low = std::min(low, at);
            high = std::max(high, at);
        }
        if (reads % 1000 == 0) {  // the test's own logs are no part of the program
            display.clear_log();
            vpc.speaker.clear();
            vpc.clock = platform::VirtualClock{};
        }
    };
    MainMenuProgram program(pc, HandOverRecord{"B", "Y", "", ""}, "C:\\");
    EXPECT_THROW(program.run(), platform::InputEnded);
    EXPECT_EQ(vpc.console.grid().text_at({16, 7}, 25), "  2 X 2 SLIDES (35mm)    ");
    EXPECT_LT(high - low, stack_spread_limit) << "the stack grew";
    if (measure_memory) {
        EXPECT_LT(peak_rss_kb() - peak_after_warm_up, memory_growth_limit_kb);
        EXPECT_LT(current_rss_kb() - rss_after_warm_up, memory_growth_limit_kb);
    }
    std::cout << c.name << ": " << trips << " trips, stack spread " << (high - low)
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
