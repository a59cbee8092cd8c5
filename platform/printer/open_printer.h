// The real PC's printer, built from the PC settings.
#pragma once

#include <memory>

#include "platform/printer/print_destination.h"
#include "platform/printer/printer.h"
#include "platform/printer/printer_settings.h"

namespace kadrix::platform {

// The destination the settings name. Opens nothing yet: a destination is
// opened at the start of each run, so a printer switched on later works.
std::unique_ptr<PrintDestination> make_destination(const PrinterSettings& settings);

// A JobPrinter on that destination.
std::unique_ptr<Printer> open_printer(const PrinterSettings& settings);

}  // namespace kadrix::platform
