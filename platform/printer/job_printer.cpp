/*
 * Turns a stream of writes into jobs on a destination. The first bytes after a finished or failed
 * job start a new one, and end_run finishes it. A PrinterFault becomes a Failure carrying the
 * caller's location, except while closing down, where it is dropped.
 */
#include "platform/printer/private/job_printer.h"

namespace kadrix::platform {

JobPrinter::~JobPrinter() {
    if (m_job) {
        try {
            m_job->finish();
        } catch (const PrinterFault&) {
            // Nobody is left to tell; the job is abandoned below.
        }
        m_job.reset();
    }
    end_destination_session();
}

void JobPrinter::end_session() {
    end_destination_session();
}

void JobPrinter::end_destination_session() {
    try {
        m_destination->end_session();
    } catch (const PrinterFault&) {
        // Nobody is left to tell.
    }
}

void JobPrinter::write(std::string_view bytes, int location) {
    if (bytes.empty()) {
        return;
    }
    try {
        if (!m_job) {
            m_job = m_destination->start_job();
        }
        m_job->write(bytes);
    } catch (const PrinterFault& fault) {
        // A failed job is dropped, so the next write starts afresh.
        m_job.reset();
        throw Failure{fault.code(), location};
    }
}

void JobPrinter::end_run(int location) {
    if (!m_job) {
        return;
    }
    // Moved out first, so m_job is already empty if finish() throws.
    const auto job = std::move(m_job);
    try {
        job->finish();
    } catch (const PrinterFault& fault) {
        throw Failure{fault.code(), location};
    }
}

}  // namespace kadrix::platform
