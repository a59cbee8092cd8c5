#include "platform/programs/private/exec_programs.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/programs/private/program_locator.h"

namespace kadrix::platform {

sigset_t deferred_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        sigaddset(&set, sig);
    }
    return set;
}

void accept_deferred_signals() {
    const sigset_t deferred = deferred_signals();
    ::sigprocmask(SIG_UNBLOCK, &deferred, nullptr);
}

std::optional<SwitchValue> take_switch_value() {
    const char* text = std::getenv(switch_variable);
    if (text == nullptr) {
        return std::nullopt;
    }
    auto value = decode_switch_value(text);
    ::unsetenv(switch_variable);
    return value;
}

StartResult ExecPrograms::start(std::string_view name, const HandOverRecord& record) {
    const auto path = locate_program(m_running, name);
    if (!path) {
        return StartResult::not_found;
    }
    SwitchValue value{record, m_hooks.capture_state ? m_hooks.capture_state() : PcState{}};
    const std::string encoded = encode_switch_value(value);
    const std::string program_name(name);
    if (m_hooks.before_exec) {
        m_hooks.before_exec();
    }
    ::setenv(switch_variable, encoded.c_str(), 1);
    // A termination signal between the exec and the moment the next program
    // has armed its terminal restore would leave the terminal raw: such
    // signals wait, blocked across the exec, until it is ready for them.
    sigset_t old_mask;
    const sigset_t deferred = deferred_signals();
    ::sigprocmask(SIG_BLOCK, &deferred, &old_mask);
    char* const argv[] = {const_cast<char*>(program_name.c_str()), nullptr};
    ::execv(path->c_str(), argv);
    // Still here: the exec failed. Put everything back as it was.
    ::sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    ::unsetenv(switch_variable);
    if (m_hooks.after_failed_exec) {
        m_hooks.after_failed_exec();
    }
    return StartResult::failed;
}

}  // namespace kadrix::platform
