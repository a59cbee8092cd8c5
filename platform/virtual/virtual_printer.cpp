/*
 * Captures printed bytes run by run and raises injected failures at the chosen point. The first
 * non-empty write opens a run, later writes add to it, and end_run closes it. A failure also
 * closes the run, keeping what was captured, so the next write starts a new one.
 */
#include "platform/virtual/virtual_printer.h"

#include <algorithm>

namespace kadrix::platform {

void VirtualPrinter::write(std::string_view bytes, int location) {
    if (bytes.empty()) {
        return;
    }
    if (!m_open) {
        m_runs.emplace_back();
        m_open = true;
        m_last_run_failed = false;
        m_line_ends = 0;
        m_after_cr = false;
    }
    // Looked up only after the run is added, since its number is the size of m_runs.
    const Fault* fault = fault_for_run(false);
    std::string& captured = m_runs.back().bytes;
    for (const char c : bytes) {
        if (fault != nullptr && m_line_ends == fault->line - 1) {
            fail(fault->code, location);
        }
        captured.push_back(c);
        if (m_after_cr && c == '\n') {
            ++m_line_ends;
        }
        // Kept between calls, so a CR ending one write and an LF starting the next still count as
        // one line end.
        m_after_cr = c == '\r';
    }
}

void VirtualPrinter::end_run(int location) {
    if (!m_open) {
        return;
    }
    if (const Fault* fault = fault_for_run(true)) {
        fail(fault->code, location);
    }
    m_runs.back().completed = true;
    m_open = false;
}

std::string VirtualPrinter::bytes() const {
    std::string all;
    for (const auto& run : m_runs) {
        all += run.bytes;
    }
    return all;
}

std::string VirtualPrinter::last_failure_detail() const {
    return m_last_run_failed ? m_failure_detail : std::string{};
}

// Injected faults stay in place, and run numbers start from 1 again.
void VirtualPrinter::clear() {
    m_runs.clear();
    m_open = false;
    m_last_run_failed = false;
}

const VirtualPrinter::Fault* VirtualPrinter::fault_for_run(bool at_end) const {
    const int run = static_cast<int>(m_runs.size());
    const auto it = std::find_if(m_faults.begin(), m_faults.end(), [&](const Fault& f) {
        return (f.run == 0 || f.run == run) && (at_end ? f.line == 0 : f.line > 0);
    });
    return it == m_faults.end() ? nullptr : &*it;
}

void VirtualPrinter::fail(FailureCode code, int location) {
    m_runs.back().failure = code;
    m_runs.back().failure_location = location;
    m_open = false;
    m_last_run_failed = true;
    throw Failure{code, location};
}

}  // namespace kadrix::platform
