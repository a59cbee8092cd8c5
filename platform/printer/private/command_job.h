// One print run on a command's standard input: a spooler command's job, or
// the PDF filter's.
#pragma once

#include "platform/private/host_side.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/printer/private/child_process.h"
#include "platform/printer/private/error_output.h"
#include "platform/printer/private/print_destination.h"
#include "platform/private/unique_fd.h"

namespace kadrix::platform {

// The failure a command's non-zero exit status (-1: a signal) stands for.
using ExitMeaning = FailureCode (*)(int status);

// Any failing status: the printer is at fault, as for a spooler command.
FailureCode any_failure_is_a_fault(int status);

// The command starts with the job. Its output goes to `output_fd` (not
// owned), or nowhere when that is -1; the first kilobytes of its standard
// error are kept. Failures: a command that cannot be started, or exits
// before it has read the run, is device_fault (25); one that exits with a
// status other than 0 fails as `meaning` says; one that takes no bytes, or
// does not exit, within the timeout is killed with everything it started,
// and the run fails with device_timeout (24). The fault's words are the
// first line of the command's standard error where it wrote one, and its
// status how the command ended.
class CommandJob : public PrintJob {
public:
    CommandJob(const std::vector<std::string>& words, std::chrono::milliseconds timeout,
               int output_fd = -1, ExitMeaning meaning = any_failure_is_a_fault);

    void write(std::string_view bytes) override;
    void finish() override;

private:
    [[noreturn]] void fail(FailureCode code, const std::string& words, std::string status = {});

    std::string m_name;
    std::chrono::milliseconds m_timeout;
    ExitMeaning m_meaning;
    ErrorOutput m_errors;
    UniqueFd m_input;  // declared before m_child: closed after the child is stopped
    std::optional<ChildProcess> m_child;
};

}  // namespace kadrix::platform
