// The steps of KADRIX. Each step does its screen work and returns the step
// to go on at; file and directory failures are caught where the program
// guards them and lead to their fixed continuation.
#include "menu/main_menu_program.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "menu/config_file.h"
#include "menu/menu_items.h"
#include "platform/failure.h"
#include "screen/command.h"

namespace kadrix::menu {

namespace {

using platform::Failure;
using platform::Key;
namespace keys = platform::keys;
using screen::copy_rect;
using screen::load_library;
using screen::show_screen;

// Location numbers of the steps that touch files and directories.
constexpr int loc_read_config = 140;
constexpr int loc_probe = 310;
constexpr int loc_change_directory = 320;
constexpr int loc_save_config = 160;
constexpr int loc_leave_root = 250;

constexpr std::size_t config_line_bytes = 4096;
constexpr int prompt_tone_hz = 200;
constexpr int prompt_tone_ticks = 30;
constexpr std::string_view config_name = "CONFIG.DRV";
constexpr std::string_view probe_name = "INTAL";

bool is_drive_letter_key(Key k) {
    return !k.is_extended() && ((k.code >= 'A' && k.code <= 'N') || (k.code >= 'a' && k.code <= 'n'));
}

bool is_key(Key k, char upper) {
    return !k.is_extended() && (k.code == upper || k.code == upper + ('a' - 'A'));
}

// DOS compares names without regard to case.
bool same_dos_name(std::string_view a, std::string_view b) {
    const auto upper = [](char c) {
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return upper(x) == upper(y); });
}

// Notices on the bottom row of a freshly drawn main menu.
std::string program_not_started_notice(std::string_view program) {
    return " PROGRAM " + std::string(program) + " CANNOT BE STARTED - CHOOSE ANOTHER ITEM";
}
constexpr std::string_view config_not_written_notice =
    " CONFIG.DRV CANNOT BE WRITTEN - THE SETTING IS NOT KEPT FOR THE NEXT START";

}  // namespace

MainMenuProgram::MainMenuProgram(platform::Pc& pc, platform::HandOverRecord record,
                                 std::string config_directory)
    : m_pc(pc), m_record(std::move(record)), m_config_directory(std::move(config_directory)) {}

platform::ProgramEnd MainMenuProgram::run() {
    Step step = Step::start;
    while (step != Step::ended_shell && step != Step::ended_switched) {
        step = run_step(step);
    }
    return step == Step::ended_shell ? platform::ProgramEnd::shell
                                     : platform::ProgramEnd::switched;
}

MainMenuProgram::Step MainMenuProgram::run_step(Step step) {
    switch (step) {
        case Step::start: return start();
        case Step::read_config: return read_config_at_start();
        case Step::notice: return notice();
        case Step::notice_keys: return notice_keys();
        case Step::after_notice: return after_notice();
        case Step::menu_draw: return menu_draw();
        case Step::menu_drive_line: return menu_drive_line();
        case Step::menu_keys: return menu_keys();
        case Step::drive_prompt: return drive_prompt();
        case Step::drive_prompt_keys: return drive_prompt_keys();
        case Step::probe_failure: return probe_failure();
        case Step::directory_failure: return directory_failure();
        case Step::maintenance: return maintenance();
        case Step::maintenance_keys: return maintenance_keys();
        case Step::action_start: return action_start();
        case Step::action_entry: return action_entry();
        case Step::help_panel: return help_panel();
        case Step::leave_maintenance: return leave_maintenance();
        case Step::leave_system: return leave_system();
        case Step::ended_shell:
        case Step::ended_switched: break;
    }
    return step;
}

// --- start-up -------------------------------------------------------------

MainMenuProgram::Step MainMenuProgram::start() {
    platform::Console& console = m_pc.console;
    console.set_colours(7, 0);
    if (m_record.noticeShown == "Y") {
        screen::send(console, load_library("KADRIX"));
        console.clear_screen();
        console.locate(1, 1);
        screen::send(console, show_screen("KADRIX"));
    }
    return Step::read_config;
}

// A missing or unreadable file is not reported: start-up goes on with the
// notice, and with no drive known the drive prompt follows it.
MainMenuProgram::Step MainMenuProgram::read_config_at_start() {
    if (m_record.dataDrive.empty()) {
        try {
            read_config();
        } catch (const Failure&) {
            m_pc.drives.close_all();
        }
    }
    return Step::notice;
}

std::string MainMenuProgram::config_path() const {
    if (m_config_directory.empty()) {
        return std::string(config_name);
    }
    const bool ends_in_separator = m_config_directory.back() == '\\';
    return m_config_directory + (ends_in_separator ? "" : "\\") + std::string(config_name);
}

std::optional<std::string> MainMenuProgram::read_config_line() {
    platform::Drives& drives = m_pc.drives;
    const platform::FileHandle file = drives.open_input(config_path(), loc_read_config);
    std::optional<std::string> line;
    try {
        line = drives.read_line(file, config_line_bytes, loc_read_config);
    } catch (const Failure& f) {
        drives.close_all();
        if (f.code() != platform::FailureCode::input_past_end) {
            throw;
        }
        return std::nullopt;
    }
    drives.close(file, loc_read_config);
    return line;
}

void MainMenuProgram::read_config() {
    const std::optional<std::string> line = read_config_line();
    ConfigItems items{m_record.dataDrive, m_spare1, m_spare2, m_record.dataDirectory};
    if (line) {  // an empty file has no item to read: every value stays
        read_config_items(*line + "\r\n", items);
    }
    m_record.dataDrive = items.dataDrive;
    m_spare1 = items.spare1;
    m_spare2 = items.spare2;
    m_record.dataDirectory = items.dataDirectory;
    m_remembered_name = m_record.dataDirectory;
}

MainMenuProgram::Step MainMenuProgram::notice() {
    if (m_record.noticeShown == "Y") {
        return Step::after_notice;
    }
    platform::Console& console = m_pc.console;
    screen::send(console, load_library("DRIX"));
    console.locate(1, 1);
    console.clear_screen();
    screen::send(console, show_screen("SHARE"));
    m_record.noticeShown = "Y";
    return Step::notice_keys;
}

MainMenuProgram::Step MainMenuProgram::notice_keys() {
    platform::Console& console = m_pc.console;
    while (true) {
        const Key key = m_pc.keyboard.read_key();
        const bool space = key == keys::space;
        const bool help = is_key(key, 'H');
        if (!space && !help) {
            continue;
        }
        screen::send(console, copy_rect("005", {{9, 1}, {16, 51}}, {12, 15}));
        if (help) {
            screen::send(console, load_library("HELP"));
            if (m_pc.programs.start("HELP", m_record) == platform::StartResult::started) {
                return Step::ended_switched;
            }
            // No help program: carry on as if space had been pressed.
        }
        screen::send(console, load_library("KADRIX"));
        console.locate(1, 1);
        screen::send(console, show_screen("KADRIX"));
        return Step::after_notice;
    }
}

MainMenuProgram::Step MainMenuProgram::after_notice() {
    if (m_record.dataDrive.empty()) {
        return Step::drive_prompt;
    }
    if (auto failed = probe_and_change_directory()) {
        return *failed;
    }
    return Step::menu_drive_line;
}

// --- the main menu --------------------------------------------------------

MainMenuProgram::Step MainMenuProgram::menu_draw() {
    platform::Console& console = m_pc.console;
    console.locate(1, 1);
    console.clear_screen();
    screen::send(console, show_screen("KADRIX"));
    return Step::menu_drive_line;
}

MainMenuProgram::Step MainMenuProgram::menu_drive_line() {
    platform::Console& console = m_pc.console;
    m_drive_spec = m_record.dataDrive + ":";
    console.set_colours(0, 15);
    console.locate(21, 36);
    console.print(m_drive_spec);
    console.locate(21, 39);
    console.print(m_record.dataDirectory);
    m_highlighted = 1;
    highlight(1, true);
    show_bottom_notice();
    return Step::menu_keys;
}

// A notice left for the next menu (a program that would not start, a setting
// that could not be saved) stands on row 25 until the menu is drawn again.
void MainMenuProgram::show_bottom_notice() {
    if (m_bottom_notice.empty()) {
        return;
    }
    platform::Console& console = m_pc.console;
    console.set_colours(14, 0);
    console.locate(25, 1);
    std::string line = std::exchange(m_bottom_notice, {});
    line.resize(80, ' ');
    console.print(line);
    console.set_colours(15, 0);
}

void MainMenuProgram::highlight(int item, bool on) {
    platform::Console& console = m_pc.console;
    const MenuItem& it = menu_item(item);
    console.set_colours(on ? 0 : 15, on ? 15 : 0);
    console.locate(it.row, it.col);
    console.print(it.text);
    console.set_colours(15, 0);
}

MainMenuProgram::Step MainMenuProgram::menu_keys() {
    while (true) {
        const Key key = m_pc.keyboard.read_key();
        const MenuItem& item = menu_item(m_highlighted);
        int next = 0;
        if (key == keys::up) {
            if (m_highlighted == 3) {
                return Step::menu_draw;
            }
            next = item.up;
        } else if (key == keys::down) {
            next = item.down;
        } else if (key == keys::left) {
            next = item.left;
        } else if (key == keys::right) {
            next = item.right;
        } else if (key == keys::home) {
            return Step::drive_prompt;
        } else if (key == keys::end) {
            m_maintenance_caller = MaintenanceCaller::menu;
            return Step::maintenance;
        } else if (key == keys::enter) {
            if (item.action == MenuAction::leave_system) {
                return Step::leave_system;
            }
            return start_label_program(m_highlighted);
        }
        if (next != 0) {
            highlight(m_highlighted, false);
            m_highlighted = next;
            highlight(next, true);
        }
    }
}

MainMenuProgram::Step MainMenuProgram::start_label_program(int item) {
    platform::Console& console = m_pc.console;
    const std::string_view program = menu_item(item).program;
    screen::send(console, copy_rect("350A", {{14, 49}, {17, 80}}, {11, 25}));
    if (m_pc.programs.start(program, m_record) == platform::StartResult::started) {
        return Step::ended_switched;
    }
    // The program is not there: say so on the bottom row of a fresh menu.
    m_bottom_notice = program_not_started_notice(program);
    return Step::menu_draw;
}

MainMenuProgram::Step MainMenuProgram::leave_system() {
    platform::Console& console = m_pc.console;
    screen::send(console, copy_rect("005", {{17, 1}, {24, 33}}, {11, 25}));
    try {
        m_pc.drives.change_directory(m_drive_spec + "\\", loc_leave_root);
    } catch (const Failure&) {
        // The drive went away: there is nothing left to tidy on it.
    }
    m_pc.clock.pause_s(3);
    console.clear_screen();
    return Step::ended_shell;
}

// --- data drive and path --------------------------------------------------

MainMenuProgram::Step MainMenuProgram::drive_prompt() {
    m_saved_directory = m_record.dataDirectory;
    screen::send(m_pc.console, copy_rect("350A", {{1, 1}, {10, 48}}, {15, 16}));
    m_pc.drives.close_all();
    m_drive_spec.clear();
    m_record.dataDirectory.clear();
    return Step::drive_prompt_keys;
}

MainMenuProgram::Step MainMenuProgram::drive_prompt_keys() {
    while (true) {
        const Key key = m_pc.keyboard.read_key();
        if (is_drive_letter_key(key)) {
            m_record.dataDrive = std::string(1, static_cast<char>(key.code));
            if (auto failed = probe_and_change_directory()) {
                return *failed;
            }
            m_maintenance_caller = MaintenanceCaller::drive_prompt;
            return Step::maintenance;
        }
        if (key == keys::enter) {
            try {
                read_config();
            } catch (const Failure&) {
                m_pc.drives.close_all();
                platform::Console& console = m_pc.console;
                screen::send(console, copy_rect("003", {{9, 1}, {17, 51}}, {8, 15}));
                m_pc.clock.pause_s(4);
                console.locate(1, 1);
                screen::send(console, show_screen("KADRIX"));
                return Step::drive_prompt;
            }
            if (auto failed = probe_and_change_directory()) {
                return *failed;
            }
            return Step::menu_draw;
        }
        m_pc.speaker.tone(prompt_tone_hz, prompt_tone_ticks);
    }
}

std::optional<MainMenuProgram::Step> MainMenuProgram::probe_and_change_directory() {
    if (!drive_probe()) {
        return Step::probe_failure;
    }
    if (!change_to_data_directory()) {
        return Step::directory_failure;
    }
    return std::nullopt;
}

bool MainMenuProgram::drive_probe() {
    m_drive_spec = m_record.dataDrive + ":";
    try {
        platform::Drives& drives = m_pc.drives;
        const platform::FileHandle probe =
            drives.open_output(m_drive_spec + std::string(probe_name), loc_probe);
        drives.close(probe, loc_probe);
        return true;
    } catch (const Failure&) {
        return false;
    }
}

bool MainMenuProgram::change_to_data_directory() {
    try {
        m_pc.drives.change_directory(m_drive_spec + "\\" + m_record.dataDirectory,
                                     loc_change_directory);
        return true;
    } catch (const Failure&) {
        return false;
    }
}

MainMenuProgram::Step MainMenuProgram::probe_failure() {
    platform::Console& console = m_pc.console;
    screen::send(console, copy_rect("004", {{9, 1}, {21, 51}}, {11, 15}));
    m_pc.drives.close_all();
    console.locate(14, 32);
    console.set_colours(0, 15);
    console.print(m_drive_spec + "\\" + m_record.dataDirectory);
    console.set_colours(15, 0);
    wait_for(13);
    m_record.dataDrive.clear();
    console.set_colours(7, 0);
    m_pc.drives.close_all();
    screen::send(console, show_screen("KADRIX"));
    return Step::drive_prompt;
}

MainMenuProgram::Step MainMenuProgram::directory_failure() {
    m_pc.console.set_colours(15, 0);
    m_record.dataDirectory.clear();
    m_maintenance_caller = MaintenanceCaller::directory_failure;
    return Step::maintenance;
}

MainMenuProgram::Step MainMenuProgram::after_maintenance() {
    switch (m_maintenance_caller) {
        case MaintenanceCaller::drive_prompt:
            drop_unsaved_directory();
            break;
        case MaintenanceCaller::directory_failure:
            m_pc.console.set_colours(7, 0);
            break;
        case MaintenanceCaller::menu:
            break;
    }
    return Step::menu_draw;
}

// After a new drive letter, a directory other than the one in force before
// the prompt is kept only when the operator saved it. One that is not kept
// is left on the drive too, so that the menu, the directory the label
// programs write into and CONFIG.DRV never disagree.
void MainMenuProgram::drop_unsaved_directory() {
    if (same_dos_name(m_record.dataDirectory, m_saved_directory) || m_directory_saved) {
        return;
    }
    m_record.dataDirectory.clear();
    try {
        m_pc.drives.change_directory(m_drive_spec + "\\", loc_change_directory);
    } catch (const Failure&) {
        // The drive went away since the probe: the next probe tells.
    }
}

void MainMenuProgram::wait_for(std::uint8_t code) {
    while (m_pc.keyboard.read_key() != Key::character(code)) {
    }
}

// --- saving the configuration ---------------------------------------------

void MainMenuProgram::save_dialog() {
    m_directory_saved = false;
    screen::send(m_pc.console, copy_rect("MISC", {{1, 41}, {9, 80}}, {14, 20}));
    while (true) {
        const Key key = m_pc.keyboard.read_key();
        if (is_key(key, 'N')) {
            return;
        }
        if (is_key(key, 'Y')) {
            break;
        }
    }
    m_directory_saved = true;
    read_spare_items();
    platform::Drives& drives = m_pc.drives;
    const ConfigItems items{m_record.dataDrive, m_spare1, m_spare2, m_record.dataDirectory};
    try {
        const platform::FileHandle file = drives.open_output(config_path(), loc_save_config);
        drives.write(file, config_line(items), loc_save_config);
        drives.close(file, loc_save_config);
    } catch (const Failure&) {
        // The old file is still whole, but the values in force are the ones
        // the operator chose: they stay, and the menu says they are not kept.
        drives.close_all();
        m_bottom_notice = config_not_written_notice;
        return;
    }
    try {
        read_config();
    } catch (const Failure&) {
        // Written but not readable: the values in force stay.
        drives.close_all();
    }
}

// The spare items are written back as the file holds them. A return from a
// label program or HELP reads no file, so they are taken from the file just
// before it is replaced; a file that cannot be read leaves them as they are.
void MainMenuProgram::read_spare_items() {
    ConfigItems items{m_record.dataDrive, m_spare1, m_spare2, m_record.dataDirectory};
    try {
        if (const auto line = read_config_line()) {
            read_config_items(*line + "\r\n", items);
        }
    } catch (const Failure&) {
        m_pc.drives.close_all();
        return;
    }
    m_spare1 = items.spare1;
    m_spare2 = items.spare2;
}

}  // namespace kadrix::menu
