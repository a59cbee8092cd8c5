// A printer that captures the bytes of every print run, with failures that
// tests inject at a given line of a given run.
#pragma once

#include "platform/private/host_side.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/printer/printer.h"

namespace kadrix::platform {

struct CapturedRun {
    std::string bytes;                   // what reached the paper
    bool completed = false;              // end_run() succeeded
    std::optional<FailureCode> failure;  // the injected failure that ended it
    std::optional<int> failure_location;
};

class VirtualPrinter : public Printer {
public:
    // Fails the run numbered `run` (1 is the first run this printer sees; 0
    // is every run) with `code` as its line `line` starts: the line ends
    // (CR LF) of lines 1 to line-1 are captured, no byte of line `line` is.
    // Line 1 so fails at the run's first byte; bytes after the last line end
    // (a closing byte 18) are line count+1. `line` 0 fails at end_run()
    // instead, once every byte is captured.
    struct Fault {
        FailureCode code = FailureCode::device_fault;
        int run = 1;
        int line = 0;
    };

    void inject(Fault fault) { m_faults.push_back(fault); }
    void clear_faults() { m_faults.clear(); }
    // What last_failure_detail() says after an injected failure (code page
    // 437, one line); empty, the default, says nothing more than the code.
    void set_failure_detail(std::string detail) { m_failure_detail = std::move(detail); }

    void write(std::string_view bytes, int location) override;
    void end_run(int location) override;
    std::string last_failure_detail() const override;

    // Every run so far, the open one last.
    const std::vector<CapturedRun>& runs() const { return m_runs; }
    // The bytes of all runs in order, as a printer would have printed them.
    std::string bytes() const;
    bool run_open() const { return m_open; }
    void clear();

private:
    const Fault* fault_for_run(bool at_end) const;
    [[noreturn]] void fail(FailureCode code, int location);

    std::vector<Fault> m_faults;
    std::vector<CapturedRun> m_runs;
    bool m_open = false;
    int m_line_ends = 0;      // CR LF pairs in the open run
    bool m_after_cr = false;  // the open run's last byte was CR
    std::string m_failure_detail;
    bool m_last_run_failed = false;
};

}  // namespace kadrix::platform
