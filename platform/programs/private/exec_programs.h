// The real program switch: exec of the named executable, with the hand-over
// record and the PC's state in one validated environment value.
#pragma once

#include "platform/private/host_side.h"

#include <signal.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/programs/pc_state.h"
#include "platform/programs/programs.h"

namespace kadrix::platform {

// The environment variable that carries the switch value to the next program.
inline constexpr const char* switch_variable = "KADRIX_HANDOVER";

// Reads the switch value this process was started with and removes it from
// the environment, so no child of ours (a spooler command, a shell) sees it.
// Nothing when started from the shell or given a malformed value.
std::optional<SwitchValue> take_switch_value();

// The termination signals a program switch holds back across the exec, and
// taking them again: the started program calls accept_deferred_signals()
// once it can restore the terminal, and any that came meanwhile arrive then.
sigset_t deferred_signals();
void accept_deferred_signals();

class ExecPrograms : public Programs {
public:
    struct Hooks {
        std::function<PcState()> capture_state;   // the PC state to carry along
        std::function<void()> before_exec;        // e.g. hand the terminal over
        std::function<void()> after_failed_exec;  // take the terminal back
    };

    ExecPrograms(std::filesystem::path running, Hooks hooks)
        : m_running(std::move(running)), m_hooks(std::move(hooks)) {}

    StartResult start(std::string_view name, const HandOverRecord& record) override;

private:
    std::filesystem::path m_running;
    Hooks m_hooks;
};

}  // namespace kadrix::platform
