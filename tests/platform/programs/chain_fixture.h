// The values the exec chain test sends from CHAINA to CHAINB.
#pragma once

#include <string>

#include "platform/programs/pc_state.h"

namespace kadrix::platform::chain {

// Both ends are included, so every_byte(0, 127) gives 128 bytes, the first of them NUL. The
// counter is an int because a char could not count past 255 to end the loop.
inline std::string every_byte(int from, int to) {
    std::string s;
    for (int b = from; b <= to; ++b) s.push_back(static_cast<char>(b));
    return s;
}

// CHAINA sends one call's result and the test compares what arrived with another's, so the value
// must be the same in each process.
inline SwitchValue expected_value() {
    SwitchValue v;
    v.record = HandOverRecord{"b", "Y", every_byte(0, 127), every_byte(128, 255)};
    v.pc.current_drive = 'B';
    v.pc.current_directories = {{'B', "SLIDES\\1990"}, {'C', "WORK"}};
    v.pc.start_folder = "/tmp/archive folder/\xC3\xA9t\xC3\xA9";
    v.pc.start_directory = "C:\\";
    v.pc.library_in_force = "KADRIX";
    v.pc.terminal_modes = every_byte(0, 59);
    v.pc.typed_ahead.keys = {Key::character('a'), keys::up, keys::foreign_character,
                             Key::character(255)};
    v.pc.typed_ahead.unfinished = "\x1b[1;";
    v.pc.print_runs = 3;
    v.pc.sheet_positions = {{"letter-80", 17}, {"avery-5167", 80}};
    return v;
}

}  // namespace kadrix::platform::chain
