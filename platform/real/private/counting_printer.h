// The real PC's printer with a count of the print runs it completed, for
// the line that tells the operator, when the system ends, how many runs
// went to the default printer file or the PDF printer's folder. The count
// travels with each program switch (PcState::print_runs).
#pragma once

#include "platform/private/host_side.h"

#include <cstdint>

#include "platform/printer/printer.h"

namespace kadrix::platform {

// Passes every call on to `printer` unchanged (the same bytes, the same
// failures) and counts the runs whose end_run() succeeded after at least
// one write; a failed or empty run is not counted. The count saturates.
class CountingPrinter : public Printer {
public:
    CountingPrinter(Printer& printer, std::uint32_t runs_before)
        : m_printer(printer), m_runs(runs_before) {}

    void begin_run(const LabelStock& stock) override;
    void write(std::string_view bytes, int location) override;
    void end_run(int location) override;

    // The runs counted before (handed over) and since.
    std::uint32_t runs() const { return m_runs; }

private:
    Printer& m_printer;
    std::uint32_t m_runs;
    bool m_run_open = false;
};

}  // namespace kadrix::platform
