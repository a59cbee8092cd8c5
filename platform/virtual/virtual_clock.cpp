/*
 * Pauses are logged whatever their length, but only positive ones move elapsed time and the time
 * of day forward.
 */
#include "platform/virtual/virtual_clock.h"

namespace kadrix::platform {

void VirtualClock::pause_s(int seconds) {
    m_pauses.push_back(seconds);
    if (seconds > 0) {
        advance_ms(static_cast<std::int64_t>(seconds) * 1000);
    }
}

void VirtualClock::advance_ms(std::int64_t ms) {
    m_elapsed_ms += ms;
    m_time_of_day_ms = (m_time_of_day_ms + ms) % day_ms;
}

}  // namespace kadrix::platform
