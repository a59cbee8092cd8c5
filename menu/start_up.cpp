// The start-up steps. A return from another program carries the notice flag
// "Y" and a drive, so it skips both the notice and CONFIG.DRV.
#include "menu/start_up.h"

#include "platform/failure.h"
#include "screen/command.h"
#include "ui/screen_rect.h"

namespace kadrix::menu {

namespace {

namespace keys = platform::keys;
using screen::load_library;

constexpr ui::ScreenRect leaving_notice_box{"005", {{9, 1}, {16, 51}}, {12, 15}};

}  // namespace

KadrixStep StartUp::start() {
    platform::Console& console = m_pc.console;
    console.set_colours(7, 0);
    if (m_state.hand_over.noticeShown == "Y") {
        screen::send(console, load_library("KADRIX"));
        console.clear_screen();
        console.locate(1, 1);
        ui::send_screen(console, "KADRIX");
    }
    return KadrixStep::read_config;
}

// A missing or unreadable file is not reported: start-up goes on with the
// notice, and with no drive known the drive prompt follows it.
KadrixStep StartUp::read_config() {
    if (m_state.hand_over.dataDrive.empty()) {
        try {
            m_config.read();
        } catch (const platform::Failure&) {
            m_pc.drives.close_all();
        }
    }
    return KadrixStep::notice;
}

KadrixStep StartUp::notice() {
    if (m_state.hand_over.noticeShown == "Y") {
        return KadrixStep::after_notice;
    }
    platform::Console& console = m_pc.console;
    screen::send(console, load_library("DRIX"));
    console.locate(1, 1);
    console.clear_screen();
    ui::send_screen(console, "SHARE");
    // assign(1, 'Y'), not = "Y": GCC 12 warns of a false overlap (-Wrestrict)
    // when the literal's copy is inlined here.
    m_state.hand_over.noticeShown.assign(1, 'Y');
    return KadrixStep::notice_keys;
}

// Space, or H for HELP; every other key is ignored. Without a help program
// to start, H goes on as Space does.
KadrixStep StartUp::notice_keys() {
    while (true) {
        const platform::Key key = m_pc.keyboard.read_key();
        const bool help = keys::is_letter(key, 'H');
        if (key != keys::space && !help) {
            continue;
        }
        ui::send(m_pc.console, leaving_notice_box);
        if (help) {
            screen::send(m_pc.console, load_library("HELP"));
            if (m_pc.programs.start("HELP", m_state.hand_over) == platform::StartResult::started) {
                return KadrixStep::ended_switched;
            }
        }
        show_menu_screen();
        return KadrixStep::after_notice;
    }
}

void StartUp::show_menu_screen() {
    platform::Console& console = m_pc.console;
    screen::send(console, load_library("KADRIX"));
    console.locate(1, 1);
    ui::send_screen(console, "KADRIX");
}

}  // namespace kadrix::menu
