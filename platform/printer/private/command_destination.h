// Print runs handed to a spooler command (for example lp -d LABELS -o raw):
// one command per run, the run's bytes on its standard input.
#pragma once

#include "platform/private/host_side.h"

#include <chrono>
#include <string>
#include <vector>

#include "platform/printer/private/print_destination.h"

namespace kadrix::platform {

// The command is run without a shell, its words as they are; its output is
// discarded. Failures: a command that cannot be started, exits before it has
// read the run, or exits with a non-zero status is device_fault (25); one
// that takes no bytes, or does not exit, within the timeout is killed with
// everything it started, and the run fails with device_timeout (24).
class CommandDestination : public PrintDestination {
public:
    CommandDestination(std::vector<std::string> words, std::chrono::milliseconds timeout)
        : m_words(std::move(words)), m_timeout(timeout) {}
    std::unique_ptr<PrintJob> start_job() override;

private:
    std::vector<std::string> m_words;
    std::chrono::milliseconds m_timeout;
};

}  // namespace kadrix::platform
