// The PC's printer as the programs see it: a byte stream cut into print runs,
// each run delivered to the destination as one job.
#pragma once

#include <string>
#include <string_view>

#include "platform/printer/label_stock.h"

namespace kadrix::platform {

// Contract:
// - write() sends bytes (code page 437, exactly as given: no translation, no
//   line-end or control-byte handling) as part of the current print run; the
//   first write after a completed or abandoned run starts a new run.
// - end_run() completes the run: the destination gets the whole job (a
//   spooler command sees the end of its input and its exit status is
//   checked). Without an open run it does nothing.
// - Both throw Failure{code, location} with code device_timeout (24, no
//   answer within the timeout), device_fault (25, device error, command
//   failed or not found) or out_of_paper (27). After a failure the run is
//   abandoned: nothing more of it is sent, and the next write starts afresh.
// - Bytes already sent before a failure stay sent (labels already printed
//   stay printed). Neither call ever retries by itself.
// - begin_run() says which label stock the run that the next write starts
//   (and every later run, until it is said again) is printed on. It sends
//   nothing and never fails; a character printer ignores it (the default),
//   a renderer lays its pages out by it. A run already open keeps its stock.
// - last_failure_detail() says in words why the last failure of write() or
//   end_run() happened, as one line of code page 437 text (a spooler's own
//   message where it gave one), for the operator while the failure is shown.
//   Empty when nothing more than the failure code is known (the default),
//   and again once a new run starts. Never fails.
// - end_session() says the program ends: a printer that holds labels back
//   to fill a sheet gives them out. It never throws; the default does
//   nothing.
class Printer {
public:
    virtual ~Printer() = default;
    virtual void begin_run(const LabelStock& /*stock*/) {}
    virtual void end_session() {}
    virtual void write(std::string_view bytes, int location) = 0;
    virtual void end_run(int location) = 0;
    virtual std::string last_failure_detail() const { return {}; }
};

}  // namespace kadrix::platform
