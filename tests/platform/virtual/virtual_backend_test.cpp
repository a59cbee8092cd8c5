/*
 * Checks the scripted keyboard, the clock that counts time without waiting, and the speaker that
 * logs its sounds. The speaker is handed the clock and spends the length of its sounds on it, so
 * one elapsed time covers both.
 */
#include <gtest/gtest.h>

#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_speaker.h"

namespace kadrix::platform {
namespace {

TEST(VirtualKeyboard, GivesTheScriptInOrderThenEndsTheInput) {
    VirtualKeyboard kb{keys::up, keys::enter};
    kb.type("Yn");
    EXPECT_EQ(kb.read_key(), keys::up);
    EXPECT_EQ(kb.read_key(), keys::enter);
    EXPECT_EQ(kb.read_key(), Key::character('Y'));
    EXPECT_EQ(kb.read_key(), Key::character('n'));
    // The read past the script throws and is not counted, so the total stays at 4.
    EXPECT_THROW(kb.read_key(), InputEnded);
    EXPECT_EQ(kb.keys_read(), 4u);
}

TEST(VirtualClock, PausesAreLoggedAndTimeOfDayWrapsAtMidnight) {
    VirtualClock clock;
    clock.set_time_of_day_ms(VirtualClock::day_ms - 1000);  // 23:59:59
    clock.pause_s(2);
    clock.pause_s(3);
    EXPECT_EQ(clock.pauses_s(), (std::vector<int>{2, 3}));
    EXPECT_EQ(clock.elapsed_ms(), 5000);
    // One of the five seconds reaches midnight; the other four are the new time of day.
    EXPECT_EQ(clock.time_of_day_ms(), 4000);
}

TEST(VirtualSpeaker, LogsTonesAndBeepsAndSpendsTheirTime) {
    VirtualClock clock;
    VirtualSpeaker speaker(&clock);
    speaker.tone(37, 10);
    speaker.beep();
    EXPECT_EQ(speaker.sounds(), (std::vector<Sound>{tone_of(37, 10), standard_beep()}));
    // 10 / 18.2 s is 549.45 ms, counted as 549.
    EXPECT_EQ(clock.elapsed_ms(), 549 + beep_ms);  // 10 ticks of 1/18.2 s
    EXPECT_TRUE(clock.pauses_s().empty());         // tones are not pauses
}

}  // namespace
}  // namespace kadrix::platform
