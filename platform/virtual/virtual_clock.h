// A clock that advances at once and logs every pause. It also keeps a time
// of day (milliseconds since midnight, wrapping at 24 hours) so tests can
// start a pause just before midnight.
#pragma once

#include "platform/private/host_side.h"

#include <cstdint>
#include <vector>

#include "platform/clock.h"

namespace kadrix::platform {

class VirtualClock : public Clock {
public:
    static constexpr std::int64_t day_ms = 24LL * 60 * 60 * 1000;

    void pause_s(int seconds) override;
    // Time passing without a pause (the speaker's tones use it).
    void advance_ms(std::int64_t ms);

    const std::vector<int>& pauses_s() const { return m_pauses; }
    std::int64_t elapsed_ms() const { return m_elapsed_ms; }
    std::int64_t time_of_day_ms() const { return m_time_of_day_ms; }
    void set_time_of_day_ms(std::int64_t ms) { m_time_of_day_ms = ms % day_ms; }

private:
    std::vector<int> m_pauses;
    std::int64_t m_elapsed_ms = 0;
    std::int64_t m_time_of_day_ms = 9LL * 60 * 60 * 1000;
};

}  // namespace kadrix::platform
