// The step loop of KADRIX, the dispatch to the steps of its places, and the
// directory error trap's place in the loop.
#include "menu/main_menu_program.h"

#include <utility>

namespace kadrix::menu {

// Holds one current step and replaces it with whatever the step just run returns, until one of the
// two ended steps comes up. The places never call each other through this loop; what one leaves
// for another passes through the shared m_state. If 350 cannot be started, for example, menu_keys
// leaves a bottom notice and returns menu_draw, then menu_drive_line prints it and menu_keys waits
// again.
MainMenuProgram::MainMenuProgram(platform::Pc& pc, platform::HandOverRecord record,
                                 std::string config_directory)
    : m_pc(pc) {
    // The places are already built on references to m_state here, so a place that read the state
    // in its constructor would find it still empty.
    m_state.hand_over = std::move(record);
    m_state.config_directory = std::move(config_directory);
}

platform::ProgramEnd MainMenuProgram::run() {
    KadrixStep step = KadrixStep::start;
    while (step != KadrixStep::ended_shell && step != KadrixStep::ended_switched) {
        try {
            // A step that throws assigns nothing, but what it had already changed in m_state stays
            // for the step the trap names.
            step = run_step(step);
        } catch (const platform::Failure& failure) {
            step = error_trap(failure);
        }
    }
    return step == KadrixStep::ended_shell ? platform::ProgramEnd::shell
                                           : platform::ProgramEnd::switched;
}

KadrixStep MainMenuProgram::error_trap(const platform::Failure& failure) {
    if (!m_state.directory_trap) {
        // Thrown from within run()'s catch block, so the loop's own try does not catch it again
        // and it leaves run().
        throw failure;
    }
    return m_trap.handle(failure);
}

KadrixStep MainMenuProgram::run_step(KadrixStep step) {
    switch (step) {
        case KadrixStep::start:
            return m_start.start();
        case KadrixStep::read_config:
            return m_start.read_config();
        case KadrixStep::notice:
            return m_start.notice();
        case KadrixStep::notice_keys:
            return m_start.notice_keys();
        case KadrixStep::after_notice:
            return m_drive.after_notice();
        case KadrixStep::menu_draw:
            return m_menu.draw();
        case KadrixStep::menu_drive_line:
            return m_menu.drive_line();
        case KadrixStep::menu_keys:
            return m_menu.keys();
        case KadrixStep::leave_system:
            return m_menu.leave_system();
        case KadrixStep::drive_prompt:
            return m_drive.drive_prompt();
        case KadrixStep::drive_prompt_keys:
            return m_drive.drive_prompt_keys();
        case KadrixStep::probe_failure:
            return m_drive.probe_failure();
        case KadrixStep::directory_failure:
            return m_drive.directory_failure();
        case KadrixStep::after_maintenance:
            return m_drive.after_maintenance();
        case KadrixStep::maintenance:
            return m_maintenance.draw();
        case KadrixStep::maintenance_keys:
            return m_maintenance.keys();
        case KadrixStep::action_start:
            return m_maintenance.action_start();
        case KadrixStep::action_entry:
            return m_maintenance.action_entry();
        case KadrixStep::help_panel:
            return m_maintenance.help_panel();
        case KadrixStep::leave_maintenance:
            return m_maintenance.leave();
        case KadrixStep::drive_problem:
            return m_trap.drive_problem();
        // run() stops before dispatching these two; they are listed so that the switch, having no
        // default, names every step.
        case KadrixStep::ended_shell:
        case KadrixStep::ended_switched:
            break;
    }
    return step;
}

}  // namespace kadrix::menu
