/*
 * Logs each sound, then moves the attached clock by its length; a tone of zero or negative ticks
 * is logged but takes no time.
 */
#include "platform/virtual/virtual_speaker.h"

#include <cmath>

#include "platform/virtual/virtual_clock.h"

namespace kadrix::platform {

void VirtualSpeaker::tone(int hz, int ticks) {
    m_sounds.push_back(tone_of(hz, ticks));
    if (m_clock != nullptr && ticks > 0) {
        m_clock->advance_ms(std::lround(ticks * 1000.0 / ticks_per_second));
    }
}

void VirtualSpeaker::beep() {
    m_sounds.push_back(standard_beep());
    if (m_clock != nullptr) {
        m_clock->advance_ms(beep_ms);
    }
}

}  // namespace kadrix::platform
