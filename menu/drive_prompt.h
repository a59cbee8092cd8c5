// The data drive and its directory: the drive prompt, the probe that proves
// the drive writable, the change to the data directory, what follows when
// either fails, and the tidy-up when the directory maintenance that the
// prompt or a failed change opened returns.
#pragma once

#include <optional>

#include "menu/configuration.h"
#include "menu/kadrix_state.h"
#include "menu/kadrix_step.h"
#include "platform/pc.h"

namespace kadrix::menu {

class DrivePrompt {
public:
    DrivePrompt(platform::Pc& pc, KadrixState& state) : m_pc(pc), m_state(state) {}

    // Each step draws what it owns, reads the keys it needs and returns the
    // step to go on at. drive_prompt_keys() and probe_failure() throw
    // InputEnded.
    //
    // After the notice: the drive prompt when no drive is known, else the
    // probe and the change of directory, then the menu's drive line.
    KadrixStep after_notice();
    KadrixStep drive_prompt();
    KadrixStep drive_prompt_keys();
    KadrixStep probe_failure();
    KadrixStep directory_failure();
    KadrixStep after_maintenance();

private:
    // The probe and the change to the data directory, as every start that
    // knows the drive runs them: the step to go on at when one fails.
    std::optional<KadrixStep> probe_and_change_directory();
    bool drive_probe();
    bool change_to_data_directory();
    // Enter at the prompt: CONFIG.DRV again, then as a start with a drive.
    KadrixStep drive_from_config();
    void drop_unsaved_directory();

    platform::Pc& m_pc;
    KadrixState& m_state;
    Configuration m_config{m_pc, m_state};
};

}  // namespace kadrix::menu
