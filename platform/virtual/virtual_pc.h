// The whole virtual PC in one object, for tests, scripted runs and
// benchmarks: a console whose grid tests read, scripted keys, logged sounds
// and pauses, recorded program switches.
#pragma once

#include "platform/pc.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_programs.h"
#include "platform/virtual/virtual_speaker.h"

namespace kadrix::platform {

struct VirtualPc {
    Console console;
    VirtualKeyboard keyboard;
    VirtualClock clock;
    VirtualSpeaker speaker{&clock};
    VirtualPrograms programs;

    Pc pc() { return Pc{console, keyboard, speaker, clock}; }
};

}  // namespace kadrix::platform
