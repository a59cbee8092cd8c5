// The directory error trap over its table of failure codes.
#include "menu/directory_trap.h"

#include "menu/maintenance_actions.h"
#include "ui/failure_table.h"
#include "ui/screen_rect.h"

namespace kadrix::menu {

namespace {

using platform::Position;

constexpr Position message_at{18, 20};
constexpr int failure_pause_s = 3;
constexpr ui::ScreenRect drive_problem_box{"DIR02", {{19, 61}, {23, 80}}, {10, 25}};
constexpr Position drive_problem_text_at{18, 10};

// A linear search by code; nullptr means the table has no row for it, which handle() turns into
// the fallback.
const DirectoryTrapRow* trap_row(platform::FailureCode code) {
    for (const auto& row : directory_trap_rows) {
        if (row.code == code) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

KadrixStep DirectoryTrap::handle(const platform::Failure& failure) {
    platform::Console& console = m_pc.console;
    ui::enter_trap(m_pc);
    const DirectoryTrapRow* row = trap_row(failure.code());
    if (row == nullptr) {
        return fallback(failure);
    }
    // Clearing waits until a row is found, because the fallback writes over the screen as it
    // stands.
    console.clear_screen();
    if (row->display == ui::TrapDisplay::over_screen) {
        ui::send_screen(console, "DIR01");
    }
    console.locate(message_at.row, message_at.col);
    // The dereference relies on the static_assert beside directory_trap_rows: a row whose code has
    // no message does not compile.
    ui::print_message(console, *ui::failure_message(row->code), m_state.drive_spec,
                      m_state.hand_over.dataDirectory);
    switch (row->next) {
        case TrapContinue::failure_box:
            // The operation must not be leave, for which operation_of() would give the make entry.
            // A failed erase sends rows 19 to 23 of DIR02 to row 10, so the box ends at row 14,
            // above the message on row 18.
            ui::send(console, operation_of(m_state.operation).failure_box);
            m_state.remembered_name.clear();
            m_pc.clock.pause_s(failure_pause_s);
            return KadrixStep::maintenance;
        // There is no pause here and remembered_name stays as it is; drive_problem() runs as the
        // next step and waits for a key.
        case TrapContinue::drive_problem:
            return KadrixStep::drive_problem;
    }
    return KadrixStep::maintenance;
}

KadrixStep DirectoryTrap::fallback(const platform::Failure& failure) {
    m_pc.console.locate(message_at.row, message_at.col);
    m_pc.console.print_line(ui::fallback_text(failure));
    m_pc.clock.pause_s(failure_pause_s);
    return KadrixStep::maintenance;
}

KadrixStep DirectoryTrap::drive_problem() {
    platform::Console& console = m_pc.console;
    ui::send(console, drive_problem_box);
    console.locate(drive_problem_text_at.row, drive_problem_text_at.col);
    console.print_line("CORRECT DRIVE PROBLEM - RETURN TO PROCEED.");
    m_pc.keyboard.read_key();
    return KadrixStep::ended_shell;
}

}  // namespace kadrix::menu
