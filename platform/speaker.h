// The PC's speaker.
#pragma once

namespace kadrix::platform {

// One clock tick of the PC timer is 1/18.2 second.
inline constexpr double ticks_per_second = 18.2;

class Speaker {
public:
    virtual ~Speaker() = default;
    // Sounds hz for `ticks` clock ticks and returns when the time is over.
    // Keys typed meanwhile are kept for the keyboard. Never throws.
    virtual void tone(int hz, int ticks) = 0;
    // The console's standard beep (800 Hz for a quarter second); also takes
    // its time.
    virtual void beep() = 0;
};

// How the speaker sounds: the PC settings choose.
enum class SoundMode {
    bell,     // one terminal bell per tone or beep (the default)
    console,  // the tone itself on a Linux virtual console, the bell elsewhere
    off,      // silent; tones still take their time
};

inline constexpr int beep_hz = 800;
inline constexpr int beep_ms = 250;

}  // namespace kadrix::platform
