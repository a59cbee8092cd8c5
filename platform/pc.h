// The emulated PC as a program sees it: one reference per interface. A real
// or a virtual backend fills it; the programs never know which.
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files/drives.h"
#include "platform/keyboard.h"
#include "platform/printer/printer.h"
#include "platform/programs/programs.h"
#include "platform/speaker.h"

namespace kadrix::platform {

struct Pc {
    Console& console;
    Keyboard& keyboard;
    Speaker& speaker;
    Clock& clock;
    Drives& drives;
    Printer& printer;
    Programs& programs;
};

}  // namespace kadrix::platform
