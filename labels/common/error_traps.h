// The error traps of the label programs: which trap each step installs, the
// general error trap's table, the printer, save and probe traps, the
// drive-not-ready wait and the fallback text. A trap does its display, tone,
// pauses and key waits on the PC and returns where the program goes on; the
// trap in force is the program's own state, set from trap_installed_at().
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "labels/common/label_record.h"
#include "labels/common/label_state.h"
#include "platform/failure.h"
#include "platform/pc.h"

namespace kadrix::labels {

// The steps that may install a trap.
enum class TrapStep {
    program_start,
    copies_prompt,      // every key poll of the copies prompt
    print_run,          // the start of a print run, before byte 15
    save_start,         // before the data file is created
    save_line_written,  // after the record line is written, before the close
    load_start,         // load step 1
    load_probe,         // the drive probe of the load
    load_listing,       // load step 3
};

// The trap `step` installs in `format`; nothing where it installs none (the
// trap in force stays). program_start gives ErrorTrap::none.
std::optional<ErrorTrap> trap_installed_at(LabelFormat format, TrapStep step);

// Puts the trap `step` installs in `format` in force; a step that installs
// none leaves the trap in force as it is.
inline void install_trap(LabelState& state, LabelFormat format, TrapStep step) {
    if (const auto trap = trap_installed_at(format, step)) {
        state.trap = *trap;
    }
}

// Where the program goes on after a trap.
enum class Continuation {
    start_menu,         // the start menu, drawn afresh
    record_form,        // the record form's redraw step; the fields keep their values
    record_form_entry,  // the record form's entry (220 after a failed save, "~X:S=220/" sent)
    load_listing,       // load step 3, which installs the general error trap again
};

struct TrapOutcome {
    Continuation next = Continuation::start_menu;
    std::optional<ErrorTrap> install;  // put in force before going on (350's save trap)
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
TrapOutcome handle_failure(platform::Pc& pc, LabelFormat format, ErrorTrap trap,
                           const platform::Failure& failure, const TrapContext& context);

// --- the general error trap's table ---------------------------------------

enum class TrapDisplay {
    cant_continue,   // clear, " CAN'T CONTINUE " with a line end
    printer_notice,  // the printer notice `message` over the current screen
    disk_message,    // clear, the load screen, the message at row 18, column 20
};

// What stands in front of a disk message.
enum class MessageLead { none, drive_spec, drive_spec_and_load_name };

enum class TrapAfter { pause, drive_not_ready_wait };

struct GeneralTrapRow {
    int code = 0;
    TrapDisplay display = TrapDisplay::disk_message;
    std::string_view message;  // the text, or the printer notice's screen name
    MessageLead lead = MessageLead::none;
    bool close_files = false;
    TrapAfter after = TrapAfter::pause;
    int pause_s = 0;                                 // with TrapAfter::pause
    Continuation next = Continuation::load_listing;  // with TrapAfter::pause
};

// The rows of `format`, top to bottom; a code with no row takes the fallback.
std::span<const GeneralTrapRow> general_trap_rows(LabelFormat format);
// The first row for `code`, nullptr for the fallback.
const GeneralTrapRow* general_trap_row(LabelFormat format, int code);

// --- the differences between the programs ---------------------------------

// What the traps do differently in each program; which trap each step
// installs (220's general error trap at the copies prompt, the trap in force
// after a save) is in trap_installed_at().
struct TrapDifferences {
    std::string_view load_screen;           // screen of the disk messages: "LOAD350"
    std::string_view printer_other_notice;  // printer error trap, codes other than 24, 25, 27
    int save_pause_s = 3;                   // pause of the save error trap
    bool save_installs_general = false;     // 350: colours (15, 0) and the general trap
    std::string_view save_entry_screen;     // 220: "220", sent before the form's entry
    std::optional<platform::Colours> drive_wait_colours;  // 220: (15, 0); others keep theirs
};

const TrapDifferences& trap_differences(LabelFormat format);

// --- the traps one by one ---------------------------------------------------

// Colours (14, 0), 37 Hz for 50 ticks, cursor to (2, 5), then the first row
// for the code, or the fallback.
TrapOutcome general_error_trap(platform::Pc& pc, LabelFormat format,
                               const platform::Failure& failure, const TrapContext& context);
// Notice `003` (24), `004` (25, 27) or the program's notice for any other
// code, over the current screen; no colours, tone or text; 3 s; record form.
TrapOutcome printer_error_trap(platform::Pc& pc, LabelFormat format,
                               const platform::Failure& failure);
// The MISC rectangle, the program's pause, close all files (the data file),
// then the record form (see TrapDifferences for 350 and 220).
TrapOutcome save_error_trap(platform::Pc& pc, LabelFormat format);
// The probe message at (18, 10) in the colours in force, 3 s, start menu.
TrapOutcome probe_trap(platform::Pc& pc);
// The two lines of the wait, keys other than the space bar ignored, both
// lines blanked on the space bar; goes on at the load listing.
Continuation drive_not_ready_wait(platform::Pc& pc, LabelFormat format);
// Clear, "ERROR" with code and location, " RETURNING TO START OF PROGRAM" at
// (10, 15), 3 s; goes on at the start menu.
Continuation error_fallback(platform::Pc& pc, const platform::Failure& failure);

inline constexpr int trap_tone_hz = 37;
inline constexpr int trap_tone_ticks = 50;

}  // namespace kadrix::labels
