// The error traps as data: the steps that install a trap, the rows of the
// general error trap, and what a program's traps do differently, which its
// format table holds (FormatTable::traps). error_traps.h carries them out.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "labels/common/label_state.h"
#include "platform/colour.h"
#include "platform/failure.h"
#include "ui/failure_table.h"

namespace kadrix::labels {

// The steps that may install a trap.
enum class TrapStep {
    program_start,
    copies_prompt,      // every key poll of the copies prompt
    print_run,          // the start of a print run, before byte 15
    save_start,         // before the data file is created
    save_line_written,  // after the record line is written, before the close
    save_closed,        // after the close: the record is saved
    load_start,         // the load screen is entered, before it is drawn
    load_probe,         // the drive probe of the load
    load_listing,       // the data files are listed for a name to be typed
};

// Where the program goes on after a trap.
enum class Continuation {
    start_menu,         // the start menu, drawn afresh
    record_form,        // the record form's redraw step; the fields keep their values
    record_form_entry,  // the record form's entry (a failed save with a save_entry_screen)
    load_listing,       // the load listing again, which installs the general error trap again
};

// The trap a step puts in force; keep_trap where the trap in force stays.
using TrapInstall = std::optional<ErrorTrap>;
inline constexpr TrapInstall keep_trap = std::nullopt;

struct StepTrap {
    TrapStep step = TrapStep::program_start;
    TrapInstall install = keep_trap;
};

// --- the general error trap's rows -----------------------------------------

enum class TrapAfter { pause, drive_not_ready_wait };

// How the general error trap shows a code and where it goes on. A row shown
// cleared or over the load screen shows the code's message from the failure
// table (ui/failure_table.h).
struct GeneralTrapRow {
    platform::FailureCode code = platform::FailureCode::cant_continue;
    ui::TrapDisplay display = ui::TrapDisplay::over_screen;
    std::string_view
        notice;  // the printer notice's screen name, with ui::TrapDisplay::printer_notice
    bool close_files = false;
    TrapAfter after = TrapAfter::pause;
    int pause_s = 0;                                 // with TrapAfter::pause
    Continuation next = Continuation::load_listing;  // with TrapAfter::pause
};

// The row for 17 (can't continue): its pause and where the program goes on
// differ between the programs.
constexpr GeneralTrapRow cant_continue_row(int pause_s, Continuation next) {
    return {.code = platform::FailureCode::cant_continue,
            .display = ui::TrapDisplay::cleared,
            .notice = {},
            .close_files = true,
            .after = TrapAfter::pause,
            .pause_s = pause_s,
            .next = next};
}

// --- one program's traps -----------------------------------------------------

struct FormatTraps {
    // The trap each step puts in force; a step not listed keeps the one in
    // force.
    std::span<const StepTrap> installs;
    GeneralTrapRow cant_continue = cant_continue_row(3, Continuation::start_menu);
    // The general error trap shows the printer notices for 24, 25 and 27
    // (as the printer error trap does); else they take the fallback.
    bool general_shows_printer_notices = true;
    std::string_view load_screen;           // screen of the disk messages: "LOAD350"
    std::string_view printer_other_notice;  // printer error trap, codes other than 24, 25, 27
    int save_pause_s = 3;                   // pause of the save error trap
    bool save_installs_general = false;     // colours (15, 0) and the general trap
    std::string_view save_entry_screen;     // sent before the form's entry; "" for the redraw
    std::optional<platform::Colours> drive_wait_colours;  // none: the colours in force
};

}  // namespace kadrix::labels
