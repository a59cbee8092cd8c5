// The drive steps. The configuration, the probe and the change of directory
// each catch their own failures, which lead to their fixed continuations.
#include "menu/drive_prompt.h"

#include <algorithm>
#include <string>

#include "menu/kadrix_io.h"
#include "menu/location_numbers.h"
#include "platform/failure.h"
#include "platform/files/dos_name.h"
#include "ui/screen_rect.h"

namespace kadrix::menu {

namespace {

using platform::Failure;
using platform::Key;
using platform::Position;
namespace keys = platform::keys;

constexpr ui::ScreenRect drive_prompt_box{"350A", {{1, 1}, {10, 48}}, {15, 16}};
constexpr ui::ScreenRect config_failure_box{"003", {{9, 1}, {17, 51}}, {8, 15}};
constexpr ui::ScreenRect probe_failure_box{"004", {{9, 1}, {21, 51}}, {11, 15}};
constexpr Position probed_path_at{14, 32};
constexpr int config_failure_pause_s = 4;
constexpr int wrong_key_hz = 200;
constexpr int wrong_key_ticks = 30;
constexpr std::string_view probe_name = "INTAL";

bool is_drive_letter_key(Key k) {
    return !k.is_extended() &&
           ((k.code >= 'A' && k.code <= 'N') || (k.code >= 'a' && k.code <= 'n'));
}

// DOS compares names without regard to case.
bool same_dos_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return platform::dos_upper(x) == platform::dos_upper(y);
           });
}

}  // namespace

KadrixStep DrivePrompt::after_notice() {
    if (m_state.hand_over.dataDrive.empty()) {
        return KadrixStep::drive_prompt;
    }
    if (auto failed = probe_and_change_directory()) {
        return *failed;
    }
    return KadrixStep::menu_drive_line;
}

KadrixStep DrivePrompt::drive_prompt() {
    m_state.saved_directory = m_state.hand_over.dataDirectory;
    ui::send(m_pc.console, drive_prompt_box);
    m_pc.drives.close_all();
    m_state.drive_spec.clear();
    m_state.hand_over.dataDirectory.clear();
    return KadrixStep::drive_prompt_keys;
}

// A letter A to N in either case is the drive, kept as typed; Enter takes the
// drive from CONFIG.DRV; every other key sounds the tone.
KadrixStep DrivePrompt::drive_prompt_keys() {
    while (true) {
        const Key key = m_pc.keyboard.read_key();
        if (is_drive_letter_key(key)) {
            m_state.hand_over.dataDrive = std::string(1, static_cast<char>(key.code));
            if (auto failed = probe_and_change_directory()) {
                return *failed;
            }
            m_state.maintenance_caller = MaintenanceCaller::drive_prompt;
            return KadrixStep::maintenance;
        }
        if (key == keys::enter) {
            return drive_from_config();
        }
        m_pc.speaker.tone(wrong_key_hz, wrong_key_ticks);
    }
}

KadrixStep DrivePrompt::drive_from_config() {
    try {
        m_config.read();
    } catch (const Failure&) {
        m_pc.drives.close_all();
        platform::Console& console = m_pc.console;
        ui::send(console, config_failure_box);
        m_pc.clock.pause_s(config_failure_pause_s);
        console.locate(1, 1);
        ui::send_screen(console, "KADRIX");
        return KadrixStep::drive_prompt;
    }
    if (auto failed = probe_and_change_directory()) {
        return *failed;
    }
    return KadrixStep::menu_draw;
}

std::optional<KadrixStep> DrivePrompt::probe_and_change_directory() {
    if (!drive_probe()) {
        return KadrixStep::probe_failure;
    }
    if (!change_to_data_directory()) {
        return KadrixStep::directory_failure;
    }
    return std::nullopt;
}

// The probe file is made in the directory current on the drive, before the
// change: the label programs name their files the same way.
bool DrivePrompt::drive_probe() {
    m_state.drive_spec = m_state.hand_over.dataDrive + ":";
    try {
        m_pc.drives.create_empty(m_state.drive_spec + std::string(probe_name), location::probe);
        return true;
    } catch (const Failure&) {
        return false;
    }
}

bool DrivePrompt::change_to_data_directory() {
    try {
        m_pc.drives.change_directory(m_state.drive_spec + "\\" + m_state.hand_over.dataDirectory,
                                     location::change_directory);
        return true;
    } catch (const Failure&) {
        return false;
    }
}

// The drive and directory probed, in the box; Enter, and the prompt again.
KadrixStep DrivePrompt::probe_failure() {
    platform::Console& console = m_pc.console;
    ui::send(console, probe_failure_box);
    m_pc.drives.close_all();
    console.locate(probed_path_at.row, probed_path_at.col);
    console.set_colours(0, 15);
    console.print(m_state.drive_spec + "\\" + m_state.hand_over.dataDirectory);
    console.set_colours(15, 0);
    wait_for(m_pc.keyboard, keys::enter);
    m_state.hand_over.dataDrive.clear();
    console.set_colours(7, 0);
    m_pc.drives.close_all();
    ui::send_screen(console, "KADRIX");
    return KadrixStep::drive_prompt;
}

KadrixStep DrivePrompt::directory_failure() {
    m_pc.console.set_colours(15, 0);
    m_state.hand_over.dataDirectory.clear();
    m_state.maintenance_caller = MaintenanceCaller::directory_failure;
    return KadrixStep::maintenance;
}

KadrixStep DrivePrompt::after_maintenance() {
    switch (m_state.maintenance_caller) {
        case MaintenanceCaller::drive_prompt:
            drop_unsaved_directory();
            break;
        case MaintenanceCaller::directory_failure:
            m_pc.console.set_colours(7, 0);
            break;
        case MaintenanceCaller::menu:
            break;
    }
    return KadrixStep::menu_draw;
}

// After a new drive letter, a directory other than the one in force before
// the prompt is kept only when the operator saved it. One that is not kept
// is left on the drive too, so that the menu, the directory the label
// programs write into and CONFIG.DRV never disagree.
void DrivePrompt::drop_unsaved_directory() {
    if (same_dos_name(m_state.hand_over.dataDirectory, m_state.saved_directory) ||
        m_state.directory_saved) {
        return;
    }
    m_state.hand_over.dataDirectory.clear();
    try {
        m_pc.drives.change_directory(m_state.drive_spec + "\\", location::change_directory);
    } catch (const Failure&) {
        // The drive went away since the probe: the next probe tells.
    }
}

}  // namespace kadrix::menu
