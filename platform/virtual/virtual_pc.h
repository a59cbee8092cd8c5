// The whole virtual PC in one object, for tests, scripted runs and
// benchmarks: a console whose grid tests read, scripted keys, logged sounds
// and pauses, drives in temporary folders, a printer that captures its
// bytes, and recorded program switches.
#pragma once

#include "platform/private/host_side.h"

#include <string_view>

#include "platform/pc.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_drives.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_printer.h"
#include "platform/virtual/virtual_programs.h"
#include "platform/virtual/virtual_speaker.h"

namespace kadrix::platform {

struct VirtualPc {
    // `drive_letters`: the drives that have a folder; C: is current.
    explicit VirtualPc(std::string_view drive_letters = "C") : drives(drive_letters, 'C') {}

    Console console;
    VirtualKeyboard keyboard;
    VirtualClock clock;
    VirtualSpeaker speaker{&clock};
    VirtualDrives drives;
    VirtualPrinter printer;
    VirtualPrograms programs;

    Pc pc() { return Pc{console, keyboard, speaker, clock, drives, printer, programs}; }
};

}  // namespace kadrix::platform
