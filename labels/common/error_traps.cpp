// The traps' tables (which step installs which trap, the general error trap's
// rows, the differences between the programs) and the routines that carry a
// row out on the PC.
#include "labels/common/error_traps.h"

#include <algorithm>
#include <array>

#include "labels/common/numeric_print.h"
#include "screen/command.h"

namespace kadrix::labels {

namespace {

using platform::Failure;
using platform::Pc;

// --- which trap each step installs ------------------------------------------

using Install = std::optional<ErrorTrap>;
constexpr Install keep = std::nullopt;
constexpr Install none = ErrorTrap::none;
constexpr Install general = ErrorTrap::general;
constexpr Install printer = ErrorTrap::printer;
constexpr Install save = ErrorTrap::save;
constexpr Install probe = ErrorTrap::probe;

struct InstallRow {
    TrapStep step;
    Install in_100;
    Install in_350;
    Install in_220;
};

// clang-format off
constexpr std::array install_table{
    //          step                         100      350      220
    InstallRow{TrapStep::program_start,     none,    none,    none},
    InstallRow{TrapStep::copies_prompt,     keep,    keep,    general},
    InstallRow{TrapStep::print_run,         printer, printer, printer},
    InstallRow{TrapStep::save_start,        save,    save,    save},
    InstallRow{TrapStep::save_line_written, keep,    general, keep},
    InstallRow{TrapStep::load_start,        general, general, general},
    InstallRow{TrapStep::load_probe,        probe,   probe,   probe},
    InstallRow{TrapStep::load_listing,      general, general, general},
};
// clang-format on

// --- the general error trap -------------------------------------------------

constexpr GeneralTrapRow disk(int code, std::string_view message,
                              MessageLead lead = MessageLead::none) {
    return {.code = code,
            .display = TrapDisplay::disk_message,
            .message = message,
            .lead = lead,
            .close_files = true,
            .after = TrapAfter::pause,
            .pause_s = 2,
            .next = Continuation::load_listing};
}
constexpr GeneralTrapRow disk_then_wait(int code, std::string_view message,
                                        MessageLead lead = MessageLead::none) {
    GeneralTrapRow row = disk(code, message, lead);
    row.after = TrapAfter::drive_not_ready_wait;
    row.pause_s = 0;
    return row;
}
constexpr GeneralTrapRow notice(int code, std::string_view notice_screen) {
    return {.code = code,
            .display = TrapDisplay::printer_notice,
            .message = notice_screen,
            .lead = MessageLead::none,
            .close_files = false,
            .after = TrapAfter::pause,
            .pause_s = 3,
            .next = Continuation::record_form};
}
constexpr GeneralTrapRow cant_continue(int pause_s, Continuation next) {
    return {.code = 17,
            .display = TrapDisplay::cant_continue,
            .message = " CAN'T CONTINUE ",
            .lead = MessageLead::none,
            .close_files = true,
            .after = TrapAfter::pause,
            .pause_s = pause_s,
            .next = next};
}

// The rows from 52 on, the same in the three programs.
constexpr std::array disk_rows{
    disk(52, " BAD FILE NUMBER "),
    disk(53, " FILE NOT FOUND ON DISK ", MessageLead::drive_spec_and_load_name),
    disk(54, " BAD FILE MODE "),
    disk(57, " FILE FORMATION ERROR"),
    disk(62, " INPUT PAST END - FILE FORMATION ERROR"),
    disk(64, " BAD FILE NAME"),
    disk_then_wait(70, " DISK WRITE PROTECTED"),
    disk_then_wait(72, " BAD DISK"),
    disk(75, " PATH / FILE ACCESS ERROR "),
    disk(76, " PATH NOT FOUND "),
    disk_then_wait(71, " DISK DRIVE NOT READY", MessageLead::drive_spec),
};

template <std::size_t N, std::size_t M>
constexpr std::array<GeneralTrapRow, N + M> joined(const std::array<GeneralTrapRow, N>& head,
                                                   const std::array<GeneralTrapRow, M>& tail) {
    std::array<GeneralTrapRow, N + M> rows{};
    std::copy(head.begin(), head.end(), rows.begin());
    std::copy(tail.begin(), tail.end(), rows.begin() + N);
    return rows;
}

constexpr auto general_rows_350_220 = joined(
    std::array{
        cant_continue(3, Continuation::start_menu),
        notice(24, "003"),
        notice(25, "004"),
        notice(27, "004"),
    },
    disk_rows);

// 100 has no printer rows: 24, 25 and 27 take the fallback.
constexpr auto general_rows_100 =
    joined(std::array{cant_continue(2, Continuation::load_listing)}, disk_rows);

// --- the differences between the programs -----------------------------------

constexpr TrapDifferences differences_100{
    .load_screen = "LOAD100",
    .printer_other_notice = "004",
    .save_pause_s = 2,
    .save_installs_general = false,
    .save_entry_screen = {},
    .drive_wait_colours = std::nullopt,
};
constexpr TrapDifferences differences_350{
    .load_screen = "LOAD350",
    .printer_other_notice = "003",
    .save_pause_s = 3,
    .save_installs_general = true,
    .save_entry_screen = {},
    .drive_wait_colours = std::nullopt,
};
constexpr TrapDifferences differences_220{
    .load_screen = "LOAD220",
    .printer_other_notice = "004",
    .save_pause_s = 3,
    .save_installs_general = false,
    .save_entry_screen = "220",
    .drive_wait_colours = platform::colours(15, 0),
};

// --- texts, places and screens ----------------------------------------------

constexpr platform::Colours trap_colours = platform::colours(14, 0);
constexpr platform::Colours save_trap_colours_350 = platform::colours(15, 0);
constexpr platform::Position trap_cursor{2, 5};
constexpr platform::Position disk_message_at{18, 20};
constexpr platform::Position probe_message_at{18, 10};
constexpr std::string_view probe_message = "DISK OR DRIVE NOT READY, RITE PROTECT? FORMATTING?";
constexpr platform::Position wait_line1_at{10, 20};
constexpr platform::Position wait_line2_at{12, 20};
constexpr std::string_view wait_line1 = "DISK DRIVE NOT READY ";
constexpr std::string_view wait_line2 = "ENTER SPACE BAR WHEN READY";
constexpr int wait_line1_blanks = 39;
constexpr int wait_line2_blanks = 38;
constexpr platform::Position fallback_return_at{10, 15};
constexpr std::string_view fallback_return = " RETURNING TO START OF PROGRAM";
constexpr int fallback_pause_s = 3;
constexpr int printer_trap_pause_s = 3;
constexpr int probe_trap_pause_s = 3;

// The printer notices and the save trap's rectangle.
const screen::Rect notice_source{{1, 1}, {8, 51}};
const platform::Position notice_at{10, 15};
const screen::Rect misc_source{{10, 41}, {16, 80}};
const platform::Position misc_at{10, 20};

TrapOutcome go_on(Continuation next) {
    return TrapOutcome{next, std::nullopt};
}

void locate(Pc& pc, platform::Position at) {
    pc.console.locate(at.row, at.col);
}

void send_notice(Pc& pc, std::string_view notice_screen) {
    screen::send(pc.console, screen::copy_rect(notice_screen, notice_source, notice_at));
}

std::string_view printer_notice_for(LabelFormat format, int code) {
    if (code == platform::number(platform::FailureCode::device_timeout)) {
        return "003";
    }
    if (code == platform::number(platform::FailureCode::device_fault) ||
        code == platform::number(platform::FailureCode::out_of_paper)) {
        return "004";
    }
    return trap_differences(format).printer_other_notice;
}

std::string lead_text(MessageLead lead, const TrapContext& context) {
    switch (lead) {
        case MessageLead::none:
            return {};
        case MessageLead::drive_spec:
            return std::string(context.driveSpec);
        case MessageLead::drive_spec_and_load_name:
            return std::string(context.driveSpec) + std::string(context.load_name);
    }
    return {};
}

void show_row(Pc& pc, LabelFormat format, const GeneralTrapRow& row, const TrapContext& context) {
    switch (row.display) {
        case TrapDisplay::cant_continue:
            pc.console.clear_screen();
            pc.console.print_line(row.message);
            return;
        case TrapDisplay::printer_notice:
            send_notice(pc, row.message);
            return;
        case TrapDisplay::disk_message:
            pc.console.clear_screen();
            screen::send(pc.console, screen::show_screen(trap_differences(format).load_screen));
            locate(pc, disk_message_at);
            pc.console.print(lead_text(row.lead, context) + std::string(row.message));
            return;
    }
}

}  // namespace

std::optional<ErrorTrap> trap_installed_at(LabelFormat format, TrapStep step) {
    for (const auto& row : install_table) {
        if (row.step == step) {
            switch (format) {
                case LabelFormat::prints_flats:
                    return row.in_100;
                case LabelFormat::slides_35mm:
                    return row.in_350;
                case LabelFormat::slides_2_1_4:
                    return row.in_220;
            }
        }
    }
    return std::nullopt;
}

std::span<const GeneralTrapRow> general_trap_rows(LabelFormat format) {
    if (format == LabelFormat::prints_flats) {
        return general_rows_100;
    }
    return general_rows_350_220;
}

const GeneralTrapRow* general_trap_row(LabelFormat format, int code) {
    const auto rows = general_trap_rows(format);
    const auto it =
        std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.code == code; });
    return it == rows.end() ? nullptr : &*it;
}

const TrapDifferences& trap_differences(LabelFormat format) {
    switch (format) {
        case LabelFormat::prints_flats:
            return differences_100;
        case LabelFormat::slides_35mm:
            return differences_350;
        case LabelFormat::slides_2_1_4:
            return differences_220;
    }
    return differences_350;
}

TrapOutcome handle_failure(Pc& pc, LabelFormat format, ErrorTrap trap, const Failure& failure,
                           const TrapContext& context) {
    if (pc.console.window_active()) {
        pc.console.lift_window();
    }
    switch (trap) {
        case ErrorTrap::general:
            return general_error_trap(pc, format, failure, context);
        case ErrorTrap::save:
            return save_error_trap(pc, format);
        case ErrorTrap::probe:
            return probe_trap(pc);
        case ErrorTrap::none:
        case ErrorTrap::printer:
            return printer_error_trap(pc, format, failure);
    }
    return printer_error_trap(pc, format, failure);
}

TrapOutcome general_error_trap(Pc& pc, LabelFormat format, const Failure& failure,
                               const TrapContext& context) {
    pc.console.set_colours(trap_colours);
    pc.speaker.tone(trap_tone_hz, trap_tone_ticks);
    locate(pc, trap_cursor);
    const GeneralTrapRow* row = general_trap_row(format, platform::number(failure.code()));
    if (row == nullptr) {
        return go_on(error_fallback(pc, failure));
    }
    show_row(pc, format, *row, context);
    if (row->close_files) {
        pc.drives.close_all();
    }
    if (row->after == TrapAfter::drive_not_ready_wait) {
        return go_on(drive_not_ready_wait(pc, format));
    }
    pc.clock.pause_s(row->pause_s);
    return go_on(row->next);
}

TrapOutcome printer_error_trap(Pc& pc, LabelFormat format, const Failure& failure) {
    send_notice(pc, printer_notice_for(format, platform::number(failure.code())));
    pc.clock.pause_s(printer_trap_pause_s);
    return go_on(Continuation::record_form);
}

TrapOutcome save_error_trap(Pc& pc, LabelFormat format) {
    const TrapDifferences& differences = trap_differences(format);
    screen::send(pc.console, screen::copy_rect("MISC", misc_source, misc_at));
    pc.clock.pause_s(differences.save_pause_s);
    pc.drives.close_all();
    TrapOutcome outcome = go_on(Continuation::record_form);
    if (differences.save_installs_general) {
        pc.console.set_colours(save_trap_colours_350);
        outcome.install = ErrorTrap::general;
    }
    if (!differences.save_entry_screen.empty()) {
        screen::send(pc.console, screen::show_screen(differences.save_entry_screen));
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

Continuation drive_not_ready_wait(Pc& pc, LabelFormat format) {
    if (const auto& wait_colours = trap_differences(format).drive_wait_colours) {
        pc.console.set_colours(*wait_colours);
    }
    locate(pc, wait_line1_at);
    pc.console.print_line(wait_line1);
    locate(pc, wait_line2_at);
    pc.console.print_line(wait_line2);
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
    pc.console.print_line("ERROR " + numeric_print(platform::number(failure.code())) + " IN LINE" +
                          numeric_print(failure.location()));
    locate(pc, fallback_return_at);
    pc.console.print(fallback_return);
    pc.clock.pause_s(fallback_pause_s);
    return Continuation::start_menu;
}

}  // namespace kadrix::labels
