// The real printer's back end: a destination that takes print runs as jobs.
// A new kind of destination (another device, a renderer) is one more
// PrintDestination; JobPrinter turns any of them into the PC's Printer.
#pragma once

#include "platform/private/host_side.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/failure.h"
#include "platform/printer/label_stock.h"

namespace kadrix::platform {

// Thrown by destinations and jobs: the failure code and what went wrong, in
// words (a command's own message where it gave one), for the printer log,
// the operator and tests.
class PrinterFault : public std::runtime_error {
public:
    PrinterFault(FailureCode code, const std::string& detail, std::string status = {})
        : std::runtime_error(detail), m_code(code), m_status(std::move(status)) {}
    FailureCode code() const { return m_code; }
    // How a command ended ("exit 4", "signal 9"); empty where no command
    // ended by itself.
    const std::string& status() const { return m_status; }

private:
    FailureCode m_code;
    std::string m_status;
};

// One print run on its way out. write() may be called any number of times,
// then finish() once. Destroying a job that was not finished abandons it:
// descriptors are closed and a command is stopped and reaped, never left
// behind. Both calls throw PrinterFault; the job is then dead and is only
// destroyed.
class PrintJob {
public:
    virtual ~PrintJob() = default;
    virtual void write(std::string_view bytes) = 0;
    virtual void finish() = 0;
};

class PrintDestination {
public:
    virtual ~PrintDestination() = default;
    // Opens the destination for a new run. Throws PrinterFault.
    virtual std::unique_ptr<PrintJob> start_job() = 0;
    // The stock of the jobs started from now on (Printer::begin_run). Only a
    // destination that draws the labels needs it; never throws.
    virtual void use_stock(const LabelStock& /*stock*/) {}
    // The program ends: what the destination holds back (a part-filled
    // sheet of labels) goes out now. Throws PrinterFault.
    virtual void end_session() {}
};

}  // namespace kadrix::platform
