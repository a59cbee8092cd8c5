// The PC's clock, as the programs use it: pauses of whole seconds.
#pragma once

namespace kadrix::platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Waits at least `seconds` seconds on a monotonic clock (so a pause across
    // midnight ends after its length like any other), shows the console
    // first, and reads no keys: keys typed meanwhile stay queued.
    virtual void pause_s(int seconds) = 0;
};

}  // namespace kadrix::platform
