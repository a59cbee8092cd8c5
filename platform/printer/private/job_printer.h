// The real PC's printer: each print run becomes one job of a destination.
#pragma once

#include "platform/private/host_side.h"

#include <memory>
#include <string>

#include "platform/printer/printer.h"
#include "platform/printer/private/print_destination.h"
#include "platform/printer/private/printer_log.h"

namespace kadrix::platform {

// Starts a job at the first write of a run and finishes it at end_run(). A
// PrinterFault from the destination abandons the job and becomes
// Failure{code, location}; its words are the failure detail, and the run is
// one line of the printer log, under the destination's name. A run still
// open when the printer goes is finished quietly, and the session ended, so
// nothing sent is lost.
class JobPrinter : public Printer {
public:
    explicit JobPrinter(std::unique_ptr<PrintDestination> destination,
                        std::string destination_name = {}, PrinterLog log = PrinterLog{{}})
        : m_destination(std::move(destination)),
          m_destination_name(std::move(destination_name)),
          m_log(std::move(log)) {}
    ~JobPrinter() override;
    JobPrinter(const JobPrinter&) = delete;
    JobPrinter& operator=(const JobPrinter&) = delete;

    void begin_run(const LabelStock& stock) override { m_destination->use_stock(stock); }
    void write(std::string_view bytes, int location) override;
    void end_run(int location) override;
    std::string last_failure_detail() const override { return m_detail; }
    // The destination's end_session(); a failure is lost, as nobody is left
    // to tell.
    void end_session() override;

    bool run_open() const { return m_job != nullptr; }

private:
    void report(const PrinterFault& fault) noexcept;
    void end_destination_session();

    std::unique_ptr<PrintDestination> m_destination;
    std::unique_ptr<PrintJob> m_job;
    std::string m_destination_name;
    PrinterLog m_log;
    std::string m_detail;  // code page 437
};

// The first line of `text` (UTF-8) as code page 437 for the screen: control
// characters become blanks, characters code page 437 lacks (and malformed
// bytes) question marks.
std::string screen_line(std::string_view text);

}  // namespace kadrix::platform
