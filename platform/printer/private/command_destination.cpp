/*
 * Starts a separate command for each print run, refusing an empty word list before CommandJob
 * takes its first word.
 */
#include "platform/printer/private/command_destination.h"

#include "platform/printer/private/command_job.h"

namespace kadrix::platform {

std::unique_ptr<PrintJob> CommandDestination::start_job() {
    if (m_words.empty()) {
        throw PrinterFault{FailureCode::device_fault, "no printer command"};
    }
    return std::make_unique<CommandJob>(m_words, m_timeout);
}

}  // namespace kadrix::platform
