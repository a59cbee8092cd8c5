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
#include "platform/printer/private/open_printer.h"
#include "platform/programs/private/exec_programs.h"
#include "platform/programs/private/program_locator.h"
#include "platform/real/private/presenting_drives.h"
#include "platform/real/private/presenting_printer.h"
#include "platform/settings/pc_settings.h"
#include "platform/settings/private/settings_file.h"
#include "platform/terminal/private/terminal.h"
#include "platform/terminal/private/terminal_clock.h"
#include "platform/terminal/private/terminal_keyboard.h"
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

std::optional<termios> modes_from(const std::string& bytes) {
    if (bytes.size() != sizeof(termios)) {
        return std::nullopt;
    }
    termios modes{};
    std::memcpy(&modes, bytes.data(), sizeof modes);
    return modes;
}

std::string bytes_of(const termios& modes) {
    return std::string(reinterpret_cast<const char*>(&modes), sizeof modes);
}

// The parts, in the order they must be built and torn down: the terminal is
// restored last, after everything that might still draw.
struct RealParts {
    RealParts(const PcSettings& settings, std::optional<SwitchValue> handed)
        : start_folder(handed && !handed->pc.start_folder.empty()
                           ? fs::path(handed->pc.start_folder)
                           : fs::current_path()),
          drives(drive_map(settings, start_folder), 'C'),
          display(find_library_root().value_or(fs::path{})),
          terminal(TerminalOptions{"/dev/tty",
                                   handed ? modes_from(handed->pc.terminal_modes) : std::nullopt}),
          keyboard(terminal, console, settings.sound),
          speaker(terminal, console, settings.sound),
          clock(terminal, console),
          printer(open_printer(settings.printer)),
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
                const DriveState state = drives.state();
                return PcState{state.current_drive,        state.directories,
                               start_folder.string(),      start_directory,
                               display.library_in_force(), bytes_of(terminal.original_modes()),
                               keyboard.typed_ahead()};
            },
            [this] {
                printer->end_session();  // a part-filled sheet of labels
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

    fs::path start_folder;
    std::string start_directory;
    FolderDrives drives;
    DisplayService display;
    Console console;
    Terminal terminal;
    TerminalKeyboard keyboard;
    TerminalSpeaker speaker;
    TerminalClock clock;
    std::unique_ptr<Printer> printer;
    PresentingDrives shown_drives{drives, console};
    PresentingPrinter shown_printer{*printer, console};
    ExecPrograms programs;
};

// A program started by a switch took the terminal over raw, in the
// alternate screen. When it cannot run, it hands the terminal back to the
// shell in the modes the first program found it in.
void give_terminal_back(const SwitchValue& handed) {
    try {
        Terminal terminal(TerminalOptions{"/dev/tty", modes_from(handed.pc.terminal_modes)});
    } catch (const std::exception&) {
        // No terminal to give back.
    }
}

}  // namespace

int run_on_real_pc(std::string_view program_name, StartedFrom started_from,
                   const ProgramBody& body) {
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
        parts = std::make_unique<RealParts>(settings, handed);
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
    try {
        body(start);
    } catch (const InputEnded&) {
        // The terminal went away: nothing is left to show.
    } catch (const std::exception& e) {
        fault = e.what();
    }
    parts.reset();  // the terminal as it was found, before any message
    if (!fault.empty()) {
        std::fprintf(stderr, "KADRIX: stopped by an internal fault: %s\n", fault.c_str());
        return 1;
    }
    return 0;
}

}  // namespace kadrix::platform
