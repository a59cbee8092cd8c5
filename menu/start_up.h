// KADRIX from its start to the drive: the KADRIX library and screen on a
// return from another program, CONFIG.DRV on a cold start, and the opening
// notice with its way into HELP.
#pragma once

#include "menu/configuration.h"
#include "menu/kadrix_state.h"
#include "menu/kadrix_step.h"
#include "platform/pc.h"

namespace kadrix::menu {

class StartUp {
public:
    StartUp(platform::Pc& pc, KadrixState& state) : m_pc(pc), m_state(state) {}

    // Each step draws what it owns, reads the keys it needs and returns the
    // step to go on at. notice_keys() throws InputEnded.
    KadrixStep start();
    KadrixStep read_config();
    KadrixStep notice();
    KadrixStep notice_keys();

private:
    void show_menu_screen();

    platform::Pc& m_pc;
    KadrixState& m_state;
    Configuration m_config{m_pc, m_state};
};

}  // namespace kadrix::menu
