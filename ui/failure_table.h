// The failure table of the system: the message each failure code shows and
// what goes in front of it, the trap tone and the fallback text. The general
// error trap of the label programs and the directory error trap of KADRIX
// show the same messages; each trap's own rows say only how it shows one
// (TrapDisplay) and where the program goes on. A code a trap has no row for
// takes its fallback.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace kadrix::platform {
class Console;
struct Pc;
}  // namespace kadrix::platform

namespace kadrix::ui {

// What goes in front of a message: nothing, the drive ("A:"), or the drive
// and a name, which is the load name in the label programs and the data
// directory in KADRIX.
enum class MessageLead { none, drive_spec, drive_spec_and_name };

struct FailureMessage {
    platform::FailureCode code = platform::FailureCode::cant_continue;
    std::string_view text;
    MessageLead lead = MessageLead::none;
    bool line_end = false;  // the text is printed with a line end
};

inline constexpr auto failure_messages = [] {
    using enum platform::FailureCode;
    using L = MessageLead;
    // clang-format off
    return std::array<FailureMessage, 13>{{
        // code           text                                      lead                    line end
        {cant_continue,   " CAN'T CONTINUE ",                       L::none,                true},
        {bad_file_number, " BAD FILE NUMBER ",                      L::none,                false},
        {file_not_found,  " FILE NOT FOUND ON DISK ",               L::drive_spec_and_name, false},
        {bad_file_mode,   " BAD FILE MODE ",                        L::none,                false},
        {io_error,        " FILE FORMATION ERROR",                  L::none,                false},
        {already_exists,  "DIRECTORY ALREADY EXISTS",               L::none,                true},
        {input_past_end,  " INPUT PAST END - FILE FORMATION ERROR", L::none,                false},
        {bad_file_name,   " BAD FILE NAME",                         L::none,                false},
        {write_protected, " DISK WRITE PROTECTED",                  L::none,                false},
        {media_error,     " BAD DISK",                              L::none,                false},
        {access_error,    " PATH / FILE ACCESS ERROR ",             L::none,                false},
        {path_not_found,  " PATH NOT FOUND ",                       L::none,                false},
        {not_ready,       " DISK DRIVE NOT READY",                  L::drive_spec,          false},
    }};
    // clang-format on
}();

// The message of `code`; nullptr for a code without one.
constexpr const FailureMessage* failure_message(platform::FailureCode code) {
    for (const FailureMessage& message : failure_messages) {
        if (message.code == code) {
            return &message;
        }
    }
    return nullptr;
}

// True when `code` has a message: what every row of a trap that shows one
// must have.
constexpr bool has_message(platform::FailureCode code) {
    for (const FailureMessage& message : failure_messages) {
        if (message.code == code) {
            return true;
        }
    }
    return false;
}

// How a trap shows a failure.
enum class TrapDisplay {
    cleared,         // clear the screen, then the message
    over_screen,     // clear the screen, send the trap's screen, the message at row 18, column 20
    printer_notice,  // a printer notice over the current screen (the label programs)
};

// Every trap that shows a message starts alike: colours (14, 0), the trap
// tone of 37 Hz for 50 ticks, the cursor to row 2, column 5.
inline constexpr int trap_tone_hz = 37;
inline constexpr int trap_tone_ticks = 50;
void enter_trap(platform::Pc& pc);

// Prints `message` at the cursor: the drive and `name` in front where its
// lead says so, then its text, with a line end where it has one.
void print_message(platform::Console& console, const FailureMessage& message,
                   std::string_view drive_spec, std::string_view name);

// "ERROR", the code, " IN LINE" and the location number, each number in the
// numeric print form: code 61 at 100 is "ERROR  61  IN LINE 100 ".
std::string fallback_text(const platform::Failure& failure);

}  // namespace kadrix::ui
