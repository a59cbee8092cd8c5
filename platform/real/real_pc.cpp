#include "platform/real/real_pc.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <system_error>

#include "platform/display/display_service.h"
#include "platform/display/library_root.h"
#include "platform/files/private/folder_drives.h"
#include "platform/files/private/output_file.h"
#include "platform/printer/private/open_printer.h"
#include "platform/printer/private/sheet_position_state.h"
#include "platform/printer/private/spooler_groups.h"
#include "platform/programs/private/exec_programs.h"
#include "platform/programs/private/program_locator.h"
#include "platform/real/private/command_line.h"
#include "platform/real/private/counting_printer.h"
#include "platform/real/private/presenting_drives.h"
#include "platform/real/private/presenting_printer.h"
#include "platform/real/private/print_run_line.h"
#include "platform/real/private/start_guards.h"
#include "platform/settings/pc_settings.h"
#include "platform/settings/private/settings_file.h"
#include "platform/terminal/private/terminal.h"
#include "platform/terminal/private/terminal_clock.h"
#include "platform/terminal/private/terminal_keyboard.h"
#include "platform/terminal/private/terminal_signals.h"
#include "platform/terminal/private/terminal_speaker.h"

namespace kadrix::platform {

namespace {

namespace fs = std::filesystem;

std::map<char, std::string> drive_map(const PcSettings& settings, const fs::path& start_folder) {
    std::map<char, std::string> folders;
    const auto all = settings.drive_folders(start_folder);
    for (int i = 0; i < drive_count; ++i) {
        if (all[static_cast<std::size_t>(i)]) {
            folders.emplace(static_cast<char>('A' + i), all[static_cast<std::size_t>(i)]->string());
        }
    }
    return folders;
}

std::string bytes_of(const termios& modes) {
    return std::string(reinterpret_cast<const char*>(&modes), sizeof modes);
}

// The parts, in the order they must be built and torn down: the terminal is
// restored last, after everything that might still draw.
struct RealParts {
    RealParts(const PcSettings& settings, const SettingsPlaces& places,
              std::optional<SwitchValue> handed, bool count_runs)
        : runs_counted(count_runs),
          start_folder(handed && !handed->pc.start_folder.empty()
                           ? fs::path(handed->pc.start_folder)
                           : fs::current_path()),
          drives(drive_map(settings, start_folder), 'C'),
          display(find_library_root().value_or(fs::path{})),
          terminal(TerminalOptions{
              "/dev/tty", handed ? shell_modes_from(handed->pc.terminal_modes) : std::nullopt}),
          keyboard(terminal, console, settings.sound),
          speaker(terminal, console, settings.sound),
          clock(terminal, console),
          sheet_positions(SheetPositionFile(places.sheet_positions),
                          handed ? handed->pc.sheet_positions : SheetPositions{}),
          printer(open_printer(settings.printer, places.printer_log, &sheet_positions)),
          counted(*printer, handed ? handed->pc.print_runs : 0),
          programs(running_executable(), hooks()) {
        console.attach_display(&display);
        console.attach_sink(&terminal);
        if (handed) {
            drives.restore(DriveState{handed->pc.current_drive, handed->pc.current_directories});
            display.set_library_in_force(handed->pc.library_in_force);
            start_directory = handed->pc.start_directory;
            keyboard.restore(handed->pc.typed_ahead);
        }
        if (start_directory.empty()) {
            const char drive = drives.current_drive();
            start_directory = std::string(1, drive) + ":\\" + drives.current_directory(drive);
        }
    }

    ExecPrograms::Hooks hooks() {
        return ExecPrograms::Hooks{
            [this] {
                // A part-filled sheet of labels goes out first, so that the
                // positions handed on are those after it.
                printer->end_session();
                const DriveState state = drives.state();
                return PcState{state.current_drive,        state.directories,
                               start_folder.string(),      start_directory,
                               display.library_in_force(), bytes_of(terminal.original_modes()),
                               keyboard.typed_ahead(),     counted.runs(),
                               sheet_positions.carried()};
            },
            [this] {
                console.present();
                terminal.hand_over();
            },
            [this] {
                terminal.cancel_hand_over();
                console.touch();
            }};
    }

    // The programs get the drives and the printer behind a present, so what
    // they drew for a slow operation is on screen while it runs.
    Pc pc() { return Pc{console, keyboard, speaker, clock, shown_drives, shown_printer, programs}; }

    bool runs_counted;  // the printer in force is the default printer file or PDF files
    fs::path start_folder;
    std::string start_directory;
    FolderDrives drives;
    DisplayService display;
    Console console;
    Terminal terminal;
    TerminalKeyboard keyboard;
    TerminalSpeaker speaker;
    TerminalClock clock;
    SheetPositionState sheet_positions;  // outlives the printer, which writes to it
    std::unique_ptr<Printer> printer;
    CountingPrinter counted;
    PresentingDrives shown_drives{drives, console};
    PresentingPrinter shown_printer{runs_counted ? counted : *printer, console};
    ExecPrograms programs;
};

// A program started by a switch took the terminal over raw, in the
// alternate screen. When it cannot run, it hands the terminal back to the
// shell in the modes the first program found it in.
void give_terminal_back(const SwitchValue& handed) {
    try {
        Terminal terminal(TerminalOptions{"/dev/tty", shell_modes_from(handed.pc.terminal_modes)});
    } catch (const std::exception&) {
        // No terminal to give back.
    }
}

// Labels sent to the default printer file or drawn as PDF files are easily
// looked for in vain: the system tells where they went when it ends.
bool counts_print_runs(const PcSettings& settings, const SettingsPlaces& places) {
    return settings.printer.kind == PrinterKind::pdf ||
           (settings.printer.kind == PrinterKind::file &&
            settings.printer.path == places.default_printer_file);
}

// What a fatal signal (SIGTERM, SIGHUP, a crash, ...) does first: a spooler
// command running now ends with the program, and a save cut off leaves no
// temporary file. Async-signal-safe, as both are.
void on_fatal_signal() noexcept {
    stop_spooler_groups();
    remove_unfinished_temporaries();
}

void tell_print_runs(std::uint32_t runs, const PcSettings& settings,
                     const SheetPositions& positions) {
    if (runs == 0) {
        return;
    }
    std::fprintf(stderr, "KADRIX: %s\n", print_run_line(runs, settings, positions).c_str());
}

}  // namespace

int run_on_real_pc(int argc, char** argv, std::string_view program_name, StartedFrom started_from,
                   const ProgramBody& body) {
    return run_on_real_pc(argc, argv, usage_of(program_name), started_from, body);
}

int run_on_real_pc(int argc, char** argv, const ProgramUsage& usage, StartedFrom started_from,
                   const ProgramBody& body) {
    const std::string_view program_name = usage.name;
    open_missing_standard_descriptors();
    if (const auto answered = answer_command_line(usage, argc, argv)) {
        return *answered;
    }
    set_fatal_signal_hook(on_fatal_signal);
    std::optional<SwitchValue> handed = take_switch_value();
    if (!handed && started_from == StartedFrom::system_only) {
        std::fprintf(stderr, "%.*s: part of the KADRIX system; start it with KADRIX\n",
                     static_cast<int>(program_name.size()), program_name.data());
        accept_deferred_signals();
        return 2;
    }
    const SettingsPlaces places = settings_places_from_environment();
    const SettingsResult loaded = load_pc_settings(places);
    if (const auto* error = std::get_if<SettingsError>(&loaded)) {
        if (handed) {
            give_terminal_back(*handed);
        }
        accept_deferred_signals();
        std::fprintf(stderr, "KADRIX: %s\n", describe(*error, places.settings_file).c_str());
        return 2;
    }
    const auto& settings = std::get<PcSettings>(loaded);
    std::unique_ptr<RealParts> parts;
    try {
        parts = std::make_unique<RealParts>(settings, places, handed,
                                            counts_print_runs(settings, places));
    } catch (const TerminalError& e) {
        accept_deferred_signals();
        std::fprintf(stderr, "KADRIX: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        accept_deferred_signals();
        std::fprintf(stderr, "KADRIX: cannot start: %s\n", e.what());
        return 2;
    }
    // The terminal restores itself from here on: signals a previous program
    // held back across the switch may come now.
    accept_deferred_signals();
    Pc pc = parts->pc();
    ProgramStart start{pc, handed ? handed->record : HandOverRecord{}, parts->start_directory};
    std::string fault;
    bool terminal_gone = false;
    try {
        body(start);
    } catch (const InputEnded&) {
        // The terminal went away: nothing is left to show.
        terminal_gone = true;
    } catch (const std::exception& e) {
        fault = e.what();
    }
    parts->printer->end_session();  // a part-filled sheet, for the positions told
    const std::uint32_t print_runs = parts->counted.runs();
    const SheetPositions positions = parts->sheet_positions.carried();
    parts.reset();  // the terminal as it was found, before any message
    if (!terminal_gone) {
        tell_print_runs(print_runs, settings, positions);
    }
    if (!fault.empty()) {
        std::fprintf(stderr, "KADRIX: stopped by an internal fault: %s\n", fault.c_str());
        return 1;
    }
    return 0;
}

}  // namespace kadrix::platform
