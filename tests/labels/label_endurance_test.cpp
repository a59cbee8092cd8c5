// Ten thousand menu round trips or records in one run leave the stack and
// the memory where they were: the record cycle is a loop of steps, not a
// chain of calls.
#include <gtest/gtest.h>

#include "tests/labels/label_session.h"
#include "tests/support/endurance.h"

namespace kadrix::labels::testing {
namespace {

using namespace kadrix::testing::endurance;

struct Trip {
    const char* name;
    const char* program;
    Script to_loop;  // from the start to where the trips begin
    Script trip;     // one round trip, back where it began
};

TEST(LabelEndurance, TenThousandRoundTripsKeepTheStackAndTheMemoryFlat) {
    const Trip cases[] = {
        {"350 size menu, suffix prompt, no labels",
         "350",
         {},
         {keys::enter, keys::enter, keys::right, keys::right, keys::enter}},
        {"350 a record confirmed with N", "350", to_form("350"),
         line("00000017") + Script{keys::ins} + typed("n")},
        {"220 Esc to the start menu and back", "220", to_form("220"), {keys::esc, keys::enter}},
        {"100 Esc, the sizes and Y", "100", to_form("100"),
         Script{keys::esc, keys::enter, keys::enter, keys::enter} + typed("y")},
        {"100 Del", "100", to_form("100"), {keys::del}},
    };
    for (const auto& c : cases) {
        Session s(table_of(c.program));
        Probe probe(c.to_loop.size() + warm_up_trips * c.trip.size());
        s.on_wait = [&](const Wait& w) {
            if (w.kind == WaitKind::key_read && probe.key_read()) {
                s.display.clear_log();
                s.vpc.speaker.clear();
            }
        };
        s.run(c.to_loop + repeat(c.trip, warm_up_trips + trips));
        EXPECT_GE(s.pauses().size(), static_cast<std::size_t>(trips)) << c.name;
        probe.expect_flat(c.name);
    }
}

}  // namespace
}  // namespace kadrix::labels::testing
