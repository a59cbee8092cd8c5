// A command's standard error, kept for the printer's failure report: the
// first few kilobytes, read whenever the printer waits on the command, so a
// chatty command never blocks on a full pipe.
#pragma once

#include "platform/private/host_side.h"

#include <cstddef>
#include <string>

#include "platform/private/unique_fd.h"

namespace kadrix::platform {

class ErrorOutput {
public:
    // What is kept; the rest is read and dropped.
    static constexpr std::size_t kept_bytes = 4096;

    // Makes the pipe. Without one (no descriptors left) nothing is kept:
    // the command's errors go nowhere, and the run is not failed for it.
    ErrorOutput();

    // The end the command writes to, for its standard error (-1: nowhere);
    // close it in this process once the command has started.
    int command_end() const { return m_command_end.get(); }
    void close_command_end() { m_command_end.reset(); }

    // The end to poll for input (POLLIN); -1 once the command's side is
    // closed and everything is read.
    int fd() const { return m_ours.get(); }
    // Reads what is there now, without waiting.
    void drain();

    const std::string& text() const { return m_text; }
    // The first line that is not blank, without its line end, blanks at
    // both ends and control characters taken out; empty when there is none.
    std::string first_line() const;

private:
    UniqueFd m_ours;
    UniqueFd m_command_end;
    std::string m_text;
};

}  // namespace kadrix::platform
