// A speaker that logs what it would sound. A tone's time passes on the
// virtual clock, if one is attached.
#pragma once

#include "platform/private/host_side.h"

#include <vector>

#include "platform/speaker.h"

namespace kadrix::platform {

class VirtualClock;

struct Sound {
    int hz = 0;
    int ticks = 0;  // 0 for the standard beep
    bool beep = false;
    friend bool operator==(const Sound&, const Sound&) = default;
};

class VirtualSpeaker : public Speaker {
public:
    explicit VirtualSpeaker(VirtualClock* clock = nullptr) : m_clock(clock) {}

    void tone(int hz, int ticks) override;
    void beep() override;

    const std::vector<Sound>& sounds() const { return m_sounds; }
    void clear() { m_sounds.clear(); }

private:
    VirtualClock* m_clock = nullptr;
    std::vector<Sound> m_sounds;
};

inline constexpr Sound tone_of(int hz, int ticks) {
    return Sound{hz, ticks, false};
}
inline constexpr Sound standard_beep() {
    return Sound{beep_hz, 0, true};
}

}  // namespace kadrix::platform
