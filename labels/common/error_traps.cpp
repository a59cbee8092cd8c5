// The general error trap's rows that every program shares, and the routines
// that carry a row out on the PC. Which step installs which trap and what the
// traps do differently in each program are the format tables' FormatTraps;
// the messages are the failure table's.
#include "labels/common/error_traps.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "labels/common/reason_on_row.h"
#include "ui/screen_rect.h"

namespace kadrix::labels {

namespace {

using platform::Failure;
using platform::FailureCode;
using platform::Pc;

// --- the general error trap -------------------------------------------------

constexpr GeneralTrapRow disk(FailureCode code) {
    // `notice` stays empty because over_screen rows take their screen from
    // FormatTraps::load_screen in show_row; only printer_notice rows read it.
    return {.code = code,
            .display = ui::TrapDisplay::over_screen,
            .notice = {},
            .close_files = true,
            .after = TrapAfter::pause,
            .pause_s = 2,
            .next = Continuation::load_listing};
}
// Starts from disk() and changes only how the trap ends. The pause is 0 because general_error_trap
// returns through drive_not_ready_wait before it would read pause_s or next, so the place to go on
// comes from the wait itself.
constexpr GeneralTrapRow disk_then_wait(FailureCode code) {
    GeneralTrapRow row = disk(code);
    row.after = TrapAfter::drive_not_ready_wait;
    row.pause_s = 0;
    return row;
}
// Leaves the files open, unlike a disk row. Its display value also picks the pause:
// general_error_trap tests for printer_notice to show the printer's own words while it waits.
constexpr GeneralTrapRow notice(FailureCode code, std::string_view notice_screen) {
    return {.code = code,
            .display = ui::TrapDisplay::printer_notice,
            .notice = notice_screen,
            .close_files = false,
            .after = TrapAfter::pause,
            .pause_s = 3,
            .next = Continuation::record_form};
}
// The rows from 52 on, the same in the three programs.
constexpr std::array disk_rows{
    disk(FailureCode::bad_file_number),
    disk(FailureCode::file_not_found),
    disk(FailureCode::bad_file_mode),
    disk(FailureCode::io_error),
    disk(FailureCode::input_past_end),
    disk(FailureCode::bad_file_name),
    disk_then_wait(FailureCode::write_protected),
    disk_then_wait(FailureCode::media_error),
    disk(FailureCode::access_error),
    disk(FailureCode::path_not_found),
    disk_then_wait(FailureCode::not_ready),
};
// print_message_of dereferences the looked-up message without a test, so a row added here whose
// code has no message must stop the build. The printer rows need no such check, since they send a
// notice screen instead.
static_assert(std::all_of(disk_rows.begin(), disk_rows.end(),
                          [](const GeneralTrapRow& row) { return ui::has_message(row.code); }),
              "every disk row shows a message of the failure table");
// The row for this code comes with each program's FormatTraps and not from disk_rows, so the
// assertion above does not reach it.
static_assert(ui::has_message(FailureCode::cant_continue));

// The general error trap's printer rows, in the programs that have them: the
// notice a printer failure shows, as the printer error trap shows it.
constexpr std::array printer_rows{
    notice(FailureCode::device_timeout, "003"),
    notice(FailureCode::device_fault, "004"),
    notice(FailureCode::out_of_paper, "004"),
};

// --- texts, places and screens ----------------------------------------------

constexpr platform::Colours save_trap_colours = platform::colours(15, 0);  // save_installs_general
constexpr platform::Position disk_message_at{18, 20};
constexpr platform::Position probe_message_at{18, 10};
constexpr std::string_view probe_message = "DISK OR DRIVE NOT READY, RITE PROTECT? FORMATTING?";
constexpr platform::Position wait_line1_at{10, 20};
constexpr platform::Position wait_line2_at{12, 20};
constexpr std::string_view wait_line1 = "DISK DRIVE NOT READY ";
constexpr std::string_view wait_line2 = "ENTER SPACE BAR WHEN READY";
// Each count must cover its text, as the blanks start at the same column: 39 blanks over the 21
// characters of wait_line1, 38 over the 26 of wait_line2. Lengthen a text and its count may have
// to grow.
constexpr int wait_line1_blanks = 39;
constexpr int wait_line2_blanks = 38;
constexpr platform::Position fallback_return_at{10, 15};
constexpr std::string_view fallback_return = " RETURNING TO START OF PROGRAM";
constexpr int fallback_pause_s = 3;
constexpr int printer_trap_pause_s = 3;
constexpr int probe_trap_pause_s = 3;
// Why the printer failed, as the printer says it, on the bottom row while a
// printer notice stands, in the notice's own colours, after one blank and
// cut at a word to the row; the row comes back as it was after.
constexpr int printer_detail_row = 25;
constexpr platform::Colours printer_detail_colours = platform::colours(15, 4);

// Where the printer notices come from on their screens and where they go,
// and the save trap's rectangle.
constexpr screen::Rect notice_source{{1, 1}, {8, 51}};
// The source is 8 rows by 51 columns, so a notice covers rows 10 to 17 and columns 15 to 65, clear
// of the bottom row where the printer's detail goes.
constexpr platform::Position notice_at{10, 15};
// Rows 10 to 16, columns 41 to 80 of MISC, moved left to start at column 20: on the screen it
// covers columns 20 to 59 of the same rows.
constexpr ui::ScreenRect save_failure_box{"MISC", {{10, 41}, {16, 80}}, {10, 20}};

// An empty install tells the caller to leave the trap in force as it is; save_error_trap is the
// one that fills it in afterwards.
TrapOutcome go_on(Continuation next) {
    return TrapOutcome{next, std::nullopt};
}

void locate(Pc& pc, platform::Position at) {
    pc.console.locate(at.row, at.col);
}

void send_notice(Pc& pc, std::string_view notice_screen) {
    ui::send(pc.console, ui::ScreenRect{notice_screen, notice_source, notice_at});
}

// The pointer leads into the caller's table, not to a copy, so it lives as long as that table; the
// arrays searched in this file are static.
const GeneralTrapRow* row_for(std::span<const GeneralTrapRow> rows, FailureCode code) {
    const auto it =
        std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.code == code; });
    return it == rows.end() ? nullptr : &*it;
}

// Searches printer_rows whatever general_shows_printer_notices says, so the printer trap shows
// `003` for a timeout even in a program whose general trap has no printer rows.
std::string_view printer_notice_for(const FormatTraps& traps, FailureCode code) {
    const GeneralTrapRow* row = row_for(printer_rows, code);
    return row != nullptr ? row->notice : traps.printer_other_notice;
}

// The pause of a printer notice, with the printer's own words on the bottom
// row meanwhile when it has any.
void pause_over_printer_notice(Pc& pc, int pause_s) {
    const std::string detail = pc.printer.last_failure_detail();
    // With no words from the printer the bottom row is left untouched and only the pause remains.
    if (detail.empty()) {
        pc.clock.pause_s(pause_s);
        return;
    }
    // Screen, cursor and colours are all taken before the first print, since the detail line
    // overwrites the row and moves the other two.
    const platform::CellGrid saved = pc.console.grid();
    const platform::Position cursor = pc.console.cursor();
    const platform::Colours colours = pc.console.current_colours();
    // The limit is one less than the screen width to leave room for the leading blank. Padding to
    // the full width then covers whatever the row held, in the detail colours.
    std::string line = " " + reason_on_row(detail, platform::screen_cols - 1);
    line.resize(platform::screen_cols, ' ');
    pc.console.locate(printer_detail_row, 1);
    pc.console.set_colours(printer_detail_colours);
    pc.console.print(line);
    pc.clock.pause_s(pause_s);
    // Restored cell by cell because each cell may have its own colours, which a single print of
    // the row would lose.
    for (int col = 1; col <= platform::screen_cols; ++col) {
        const platform::Cell& cell = saved.at(printer_detail_row, col);
        pc.console.locate(printer_detail_row, col);
        pc.console.set_colours(cell.colours);
        pc.console.print(std::string(1, static_cast<char>(cell.ch)));
    }
    // Comes last, as the loop above has moved the cursor and changed the colours at every column.
    pc.console.locate(cursor.row, cursor.col);
    pc.console.set_colours(colours);
}

void print_message_of(Pc& pc, const GeneralTrapRow& row, const TrapContext& context) {
    ui::print_message(pc.console, *ui::failure_message(row.code), context.driveSpec,
                      context.load_name);
}

void show_row(Pc& pc, const FormatTraps& traps, const GeneralTrapRow& row,
              const TrapContext& context) {
    switch (row.display) {
        case ui::TrapDisplay::cleared:
            pc.console.clear_screen();
            print_message_of(pc, row, context);
            return;
        case ui::TrapDisplay::printer_notice:
            send_notice(pc, row.notice);
            return;
        case ui::TrapDisplay::over_screen:
            // The load screen must be sent before the message, or it would paint over it.
            pc.console.clear_screen();
            ui::send_screen(pc.console, traps.load_screen);
            locate(pc, disk_message_at);
            print_message_of(pc, row, context);
            return;
    }
}

}  // namespace

// The first row for the step decides. A step without a row gives keep_trap, on which install_trap
// leaves the state alone.
std::optional<ErrorTrap> trap_installed_at(const FormatTraps& traps, TrapStep step) {
    for (const StepTrap& row : traps.installs) {
        if (row.step == step) {
            return row.install;
        }
    }
    return keep_trap;
}

// Must keep the same order and the same condition as general_trap_row, which searches these parts
// without building the list. With the printer notices there are 1 + 3 + 11 = 15 rows, without them
// 12.
std::vector<GeneralTrapRow> general_trap_rows(const FormatTraps& traps) {
    std::vector<GeneralTrapRow> rows{traps.cant_continue};
    if (traps.general_shows_printer_notices) {
        rows.insert(rows.end(), printer_rows.begin(), printer_rows.end());
    }
    rows.insert(rows.end(), disk_rows.begin(), disk_rows.end());
    return rows;
}

// The result may point into `traps`, so it must not outlive it. In a program without the printer
// notices a device_timeout finds no disk row either and gives nullptr, hence the fallback.
const GeneralTrapRow* general_trap_row(const FormatTraps& traps, FailureCode code) {
    if (traps.cant_continue.code == code) {
        return &traps.cant_continue;
    }
    if (traps.general_shows_printer_notices) {
        if (const GeneralTrapRow* row = row_for(printer_rows, code)) {
            return row;
        }
    }
    return row_for(disk_rows, code);
}

TrapOutcome handle_failure(Pc& pc, const FormatTraps& traps, ErrorTrap trap, const Failure& failure,
                           const TrapContext& context) {
    if (pc.console.window_active()) {
        pc.console.lift_window();
    }
    // Only the general trap needs the context, for the drive and file name in its messages; the
    // save and probe traps do not even look at the failure.
    switch (trap) {
        case ErrorTrap::general:
            return general_error_trap(pc, traps, failure, context);
        case ErrorTrap::save:
            return save_error_trap(pc, traps);
        case ErrorTrap::probe:
            return probe_trap(pc);
        case ErrorTrap::none:
        case ErrorTrap::printer:
            return printer_error_trap(pc, traps, failure);
    }
    return printer_error_trap(pc, traps, failure);
}

TrapOutcome general_error_trap(Pc& pc, const FormatTraps& traps, const Failure& failure,
                               const TrapContext& context) {
    ui::enter_trap(pc);
    const GeneralTrapRow* row = general_trap_row(traps, failure.code());
    if (row == nullptr) {
        return go_on(error_fallback(pc, failure));
    }
    show_row(pc, traps, *row, context);
    // Closed before the pause or the wait, so no file is open while the user is asked to ready the
    // drive.
    if (row->close_files) {
        pc.drives.close_all();
    }
    if (row->after == TrapAfter::drive_not_ready_wait) {
        return go_on(drive_not_ready_wait(pc, traps));
    }
    if (row->display == ui::TrapDisplay::printer_notice) {
        pause_over_printer_notice(pc, row->pause_s);
    } else {
        pc.clock.pause_s(row->pause_s);
    }
    return go_on(row->next);
}

TrapOutcome printer_error_trap(Pc& pc, const FormatTraps& traps, const Failure& failure) {
    send_notice(pc, printer_notice_for(traps, failure.code()));
    pause_over_printer_notice(pc, printer_trap_pause_s);
    return go_on(Continuation::record_form);
}

// Takes no failure because the same box is shown whatever the code was.
TrapOutcome save_error_trap(Pc& pc, const FormatTraps& traps) {
    ui::send(pc.console, save_failure_box);
    pc.clock.pause_s(traps.save_pause_s);
    pc.drives.close_all();
    TrapOutcome outcome = go_on(Continuation::record_form);
    // The trap in force belongs to the program, so the change is handed back in the outcome for
    // the caller to make.
    if (traps.save_installs_general) {
        pc.console.set_colours(save_trap_colours);
        outcome.install = ErrorTrap::general;
    }
    // A program with an entry screen gets it drawn here and goes on at record_form_entry; an empty
    // name keeps the plain record_form set above.
    if (!traps.save_entry_screen.empty()) {
        ui::send_screen(pc.console, traps.save_entry_screen);
        outcome.next = Continuation::record_form_entry;
    }
    return outcome;
}

TrapOutcome probe_trap(Pc& pc) {
    locate(pc, probe_message_at);
    pc.console.print_line(probe_message);
    pc.clock.pause_s(probe_trap_pause_s);
    return go_on(Continuation::start_menu);
}

Continuation drive_not_ready_wait(Pc& pc, const FormatTraps& traps) {
    // Without colours of its own the program's wait is printed in those already in force.
    if (const auto& wait_colours = traps.drive_wait_colours) {
        pc.console.set_colours(*wait_colours);
    }
    locate(pc, wait_line1_at);
    pc.console.print_line(wait_line1);
    locate(pc, wait_line2_at);
    pc.console.print_line(wait_line2);
    // The end of the input leaves this loop as an exception, in which case the two lines are not
    // blanked.
    while (pc.keyboard.read_key() != platform::keys::space) {
    }
    locate(pc, wait_line1_at);
    pc.console.print(std::string(wait_line1_blanks, ' '));
    locate(pc, wait_line2_at);
    pc.console.print(std::string(wait_line2_blanks, ' '));
    return Continuation::load_listing;
}

Continuation error_fallback(Pc& pc, const Failure& failure) {
    pc.console.clear_screen();
    pc.console.print_line(ui::fallback_text(failure));
    // Placed by position, so it lands on row 10 however long the text above is.
    locate(pc, fallback_return_at);
    pc.console.print(fallback_return);
    pc.clock.pause_s(fallback_pause_s);
    return Continuation::start_menu;
}

}  // namespace kadrix::labels
