// The error traps of the label programs: which trap each step installs, the
// general error trap's table, the printer, save and probe traps, the
// drive-not-ready wait and the fallback text. A trap does its display, tone,
// pauses and key waits on the PC and returns where the program goes on; the
// trap in force is the program's own state, set from trap_installed_at().
// What a program does differently is its FormatTraps (trap_table.h).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "labels/common/label_state.h"
#include "labels/common/trap_table.h"
#include "platform/failure.h"
#include "platform/pc.h"
#include "ui/failure_table.h"

namespace kadrix::labels {

// The trap `step` installs; nothing where it installs none (the trap in
// force stays). program_start gives ErrorTrap::none.
std::optional<ErrorTrap> trap_installed_at(const FormatTraps& traps, TrapStep step);

// Puts the trap `step` installs in force; a step that installs none leaves
// the trap in force as it is.
inline void install_trap(LabelState& state, const FormatTraps& traps, TrapStep step) {
    if (const auto trap = trap_installed_at(traps, step)) {
        state.trap = *trap;
    }
}

struct TrapOutcome {
    Continuation next = Continuation::start_menu;
    std::optional<ErrorTrap> install;  // put in force before going on (save_installs_general)
    friend bool operator==(const TrapOutcome&, const TrapOutcome&) = default;
};

// The values the general error trap's disk messages show.
struct TrapContext {
    std::string_view driveSpec;  // "A:"
    std::string_view load_name;  // typed last at this run's load screen; "" until then
};

// Hands a failure to `trap`, the one in force. ErrorTrap::none (a failure
// before any trap was installed: the alignment pattern printed before the
// run's first print run, save or load) is handled as the printer error trap.
// A rows 3 to 18 text window still set (a failure during the load listing)
// is lifted first, so the trap draws on the whole screen. Throws only
// InputEnded, from the drive-not-ready wait.
TrapOutcome handle_failure(platform::Pc& pc, const FormatTraps& traps, ErrorTrap trap,
                           const platform::Failure& failure, const TrapContext& context);

// --- the general error trap's table ---------------------------------------

// The rows of the program, top to bottom: 17, the printer notices where the
// program has them, then the disk rows from 52 on, which every program shares.
// A code with no row takes the fallback.
std::vector<GeneralTrapRow> general_trap_rows(const FormatTraps& traps);
// The first row for `code`, nullptr for the fallback.
const GeneralTrapRow* general_trap_row(const FormatTraps& traps, platform::FailureCode code);

// --- the traps one by one ---------------------------------------------------

// The trap's start (ui::enter_trap), then the first row for the code, or the
// fallback.
TrapOutcome general_error_trap(platform::Pc& pc, const FormatTraps& traps,
                               const platform::Failure& failure, const TrapContext& context);
// Notice `003` (24), `004` (25, 27) or the program's notice for any other
// code, over the current screen; no colours, tone or text; 3 s; record form.
TrapOutcome printer_error_trap(platform::Pc& pc, const FormatTraps& traps,
                               const platform::Failure& failure);
// The MISC rectangle, the program's pause, close all files (the data file),
// then the record form; FormatTraps says what else the program does.
TrapOutcome save_error_trap(platform::Pc& pc, const FormatTraps& traps);
// The probe message at (18, 10) in the colours in force, 3 s, start menu.
TrapOutcome probe_trap(platform::Pc& pc);
// The two lines of the wait, keys other than the space bar ignored, both
// lines blanked on the space bar; goes on at the load listing.
Continuation drive_not_ready_wait(platform::Pc& pc, const FormatTraps& traps);
// Clear, the fallback text with a line end, " RETURNING TO START OF PROGRAM"
// at (10, 15), 3 s; goes on at the start menu.
Continuation error_fallback(platform::Pc& pc, const platform::Failure& failure);

}  // namespace kadrix::labels
