// sigaction() with SA_RESETHAND: the handler runs once, then the signal is
// raised again with its default action. Only unlinkat() and raise() run in
// the handler.
#include "platform/files/private/tool_signals.h"

#include <signal.h>

#include <cerrno>

#include "platform/files/private/output_file.h"

namespace kadrix::platform {

namespace {

void on_ending_signal(int sig) {
    const int saved = errno;
    remove_unfinished_temporaries();
    errno = saved;
    ::raise(sig);  // delivered once this returns, with the default action
}

}  // namespace

void install_tool_signals() {
    struct sigaction ending {};
    ending.sa_handler = on_ending_signal;
    ending.sa_flags = SA_RESETHAND;
    sigemptyset(&ending.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&ending.sa_mask, sig);
    }
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction previous {};
        // A signal the shell ignored (nohup, a background job) stays ignored.
        if (::sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(sig, &ending, nullptr);
    }
    ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace kadrix::platform
