// The directory error trap over its table of failure codes.
#include "menu/directory_trap.h"

#include <string>

#include "labels/common/numeric_print.h"
#include "menu/kadrix_io.h"
#include "menu/maintenance_actions.h"

namespace kadrix::menu {

namespace {

using platform::Position;

constexpr int trap_tone_hz = 37;
constexpr int trap_tone_ticks = 50;
constexpr Position first_cursor_at{2, 5};
constexpr Position message_at{18, 20};
constexpr int failure_pause_s = 3;
constexpr int file_not_found = 53;
constexpr int drive_not_ready = 71;
constexpr labels::ScreenRect drive_problem_box{"DIR02", {{19, 61}, {23, 80}}, {10, 25}};
constexpr Position drive_problem_text_at{18, 10};

const DirectoryTrapRow& trap_row(int code) {
    for (const auto& row : directory_trap_rows) {
        if (row.code == code || row.display == TrapDisplay::fallback) {
            return row;
        }
    }
    return directory_trap_rows.back();
}

}  // namespace

KadrixStep DirectoryTrap::handle(const platform::Failure& failure) {
    platform::Console& console = m_pc.console;
    const int code = platform::number(failure.code());
    console.set_colours(14, 0);
    m_pc.speaker.tone(trap_tone_hz, trap_tone_ticks);
    console.locate(first_cursor_at.row, first_cursor_at.col);
    const DirectoryTrapRow& row = trap_row(code);
    switch (row.display) {
        case TrapDisplay::cant_continue:
            console.clear_screen();
            break;
        case TrapDisplay::message:
            console.clear_screen();
            send_screen(console, "DIR01");
            break;
        case TrapDisplay::fallback:
            break;
    }
    console.locate(message_at.row, message_at.col);
    std::string text(row.text);
    if (code == file_not_found) {
        text = m_state.drive_spec + m_state.hand_over.dataDirectory + text;
    } else if (code == drive_not_ready) {
        text = m_state.drive_spec + text;
    } else if (row.display == TrapDisplay::fallback) {
        text = "ERROR " + labels::numeric_print(code) + " IN LINE" +
               labels::numeric_print(failure.location());
    }
    console.print(text);
    if (row.line_end) {
        console.line_end();
    }
    switch (row.next) {
        case TrapContinue::failure_box:
            send(console, operation_of(m_state.operation).failure_box);
            m_state.remembered_name.clear();
            m_pc.clock.pause_s(failure_pause_s);
            return KadrixStep::maintenance;
        case TrapContinue::drive_problem:
            return KadrixStep::drive_problem;
        case TrapContinue::maintenance:
            m_pc.clock.pause_s(failure_pause_s);
            return KadrixStep::maintenance;
    }
    return KadrixStep::maintenance;
}

KadrixStep DirectoryTrap::drive_problem() {
    platform::Console& console = m_pc.console;
    send(console, drive_problem_box);
    console.locate(drive_problem_text_at.row, drive_problem_text_at.col);
    console.print_line("CORRECT DRIVE PROBLEM - RETURN TO PROCEED.");
    m_pc.keyboard.read_key();
    return KadrixStep::ended_shell;
}

}  // namespace kadrix::menu
