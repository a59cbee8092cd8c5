// CONFIG.DRV saved as KADRIX saves it: its own save dialog, answered "y",
// on a PC of virtual parts around the drives given, with the data drive C:
// and `data_directory` as the settings to save. For the tests that cut a
// save off (a kill, a power cut) and read what is left.
#pragma once

#include <string>

#include "menu/main_menu_program.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_keyboard.h"
#include "platform/virtual/virtual_printer.h"
#include "platform/virtual/virtual_programs.h"
#include "platform/virtual/virtual_speaker.h"

namespace kadrix::testing {

inline void save_config_by_dialog(platform::Drives& drives, const std::string& data_directory) {
    platform::Console console;
    platform::VirtualKeyboard keyboard{platform::Key::character('y')};
    platform::VirtualClock clock;
    platform::VirtualSpeaker speaker{&clock};
    platform::VirtualPrinter printer;
    platform::VirtualPrograms programs;
    platform::Pc pc{console, keyboard, speaker, clock, drives, printer, programs};
    menu::MainMenuProgram program(pc, platform::HandOverRecord{"C", "Y", "", data_directory},
                                  "C:\\");
    program.save_dialog();
}

}  // namespace kadrix::testing
