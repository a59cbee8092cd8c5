// The real PC's printer: each print run becomes one job of a destination.
#pragma once

#include "platform/private/host_side.h"

#include <memory>

#include "platform/printer/printer.h"
#include "platform/printer/private/print_destination.h"

namespace kadrix::platform {

// Starts a job at the first write of a run and finishes it at end_run(). A
// PrinterFault from the destination abandons the job and becomes
// Failure{code, location}. A run still open when the printer goes is
// finished quietly, and the session ended, so nothing sent is lost.
class JobPrinter : public Printer {
public:
    explicit JobPrinter(std::unique_ptr<PrintDestination> destination)
        : m_destination(std::move(destination)) {}
    ~JobPrinter() override;
    JobPrinter(const JobPrinter&) = delete;
    JobPrinter& operator=(const JobPrinter&) = delete;

    void begin_run(const LabelStock& stock) override { m_destination->use_stock(stock); }
    void write(std::string_view bytes, int location) override;
    void end_run(int location) override;
    // The destination's end_session(); a failure is lost, as nobody is left
    // to tell.
    void end_session() override;

    bool run_open() const { return m_job != nullptr; }

private:
    void end_destination_session();

    std::unique_ptr<PrintDestination> m_destination;
    std::unique_ptr<PrintJob> m_job;
};

}  // namespace kadrix::platform
