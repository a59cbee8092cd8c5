// The real PC's printer as the programs get it: the screen is shown before
// every step that can block, so what a program drew for the print run (the
// printing notice) is on the terminal while a slow destination works.
#pragma once

#include "platform/private/host_side.h"

#include "platform/console.h"
#include "platform/printer/printer.h"

namespace kadrix::platform {

// Presents the console, then passes the call on to `printer` unchanged:
// the same bytes, the same failures. begin_run() sends nothing and never
// waits, so it shows nothing. Presenting writes only changed cells, so a
// write after a write costs nothing on the terminal.
class PresentingPrinter : public Printer {
public:
    PresentingPrinter(Printer& printer, Console& console)
        : m_printer(printer), m_console(console) {}

    void begin_run(const LabelStock& stock) override;
    void write(std::string_view bytes, int location) override;
    void end_run(int location) override;
    std::string last_failure_detail() const override { return m_printer.last_failure_detail(); }
    void end_session() override { m_printer.end_session(); }

private:
    Printer& m_printer;
    Console& m_console;
};

}  // namespace kadrix::platform
