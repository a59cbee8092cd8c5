/*
 * Forwards a print run to the wrapped printer, while write() marks the run open and end_run()
 * counts it.
 */
#include "platform/real/private/counting_printer.h"

#include <limits>

namespace kadrix::platform {

void CountingPrinter::begin_run(const LabelStock& stock) {
    m_printer.begin_run(stock);
}

void CountingPrinter::write(std::string_view bytes, int location) {
    try {
        m_printer.write(bytes, location);
    } catch (...) {
        m_run_open = false;  // the run is abandoned
        throw;
    }
    m_run_open = true;
}

void CountingPrinter::end_run(int location) {
    const bool was_open = m_run_open;
    // Cleared before the call that may throw, so a failed run cannot make a later empty one count.
    m_run_open = false;
    m_printer.end_run(location);
    if (was_open && m_runs < std::numeric_limits<std::uint32_t>::max()) {
        ++m_runs;
    }
}

}  // namespace kadrix::platform
