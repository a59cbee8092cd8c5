#include "platform/printer/private/spooler_groups.h"

#include <signal.h>

#include <array>
#include <atomic>
#include <cstdlib>

namespace kadrix::platform {

namespace {

// A print run has one command (the PDF destination one filter); a few
// places spare for a job abandoned while the next one starts.
constexpr std::size_t group_places = 8;

// Static on purpose: a signal handler reaches nothing else. 0 is a free place.
std::array<std::atomic<pid_t>, group_places> g_groups{};
std::atomic<bool> g_exit_hook{false};

static_assert(std::atomic<pid_t>::is_always_lock_free, "signal handlers read the groups");

void stop_at_exit() {
    stop_spooler_groups();
}

}  // namespace

bool note_spooler_group(pid_t pgid) {
    if (!g_exit_hook.exchange(true)) {
        std::atexit(stop_at_exit);
    }
    for (auto& place : g_groups) {
        pid_t free = 0;
        if (place.compare_exchange_strong(free, pgid)) {
            return true;
        }
    }
    return false;
}

void forget_spooler_group(pid_t pgid) {
    for (auto& place : g_groups) {
        pid_t noted = pgid;
        if (place.compare_exchange_strong(noted, 0)) {
            return;
        }
    }
}

void stop_spooler_groups() noexcept {
    for (const auto& place : g_groups) {
        const pid_t pgid = place.load();
        if (pgid > 0) {
            ::kill(-pgid, SIGKILL);
        }
    }
}

}  // namespace kadrix::platform
