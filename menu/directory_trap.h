// The directory error trap: what a failed make, erase or change directory
// shows, by the failure code, and where the program goes on. The program's
// step loop hands it every failure while it is in force.
#pragma once

#include "menu/kadrix_state.h"
#include "menu/kadrix_step.h"
#include "platform/failure.h"
#include "platform/pc.h"

namespace kadrix::menu {

class DirectoryTrap {
public:
    DirectoryTrap(platform::Pc& pc, KadrixState& state) : m_pc(pc), m_state(state) {}

    // Shows the failure of the operation under way and returns the step to
    // go on at: the maintenance, after the operation's failure box or a
    // pause, or the drive-problem prompt.
    KadrixStep handle(const platform::Failure& failure);

    // The drive needs the operator's hands: any key ends KADRIX. Throws
    // InputEnded.
    KadrixStep drive_problem();

private:
    // A code without a row: its fallback text at row 18, column 20 over the
    // screen as it is, a pause, then the maintenance without a failure box.
    KadrixStep fallback(const platform::Failure& failure);

    platform::Pc& m_pc;
    KadrixState& m_state;
};

}  // namespace kadrix::menu
