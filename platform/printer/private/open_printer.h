// The real PC's printer, built from the PC settings.
#pragma once

#include "platform/private/host_side.h"

#include <filesystem>
#include <memory>
#include <string>

#include "platform/printer/printer.h"
#include "platform/printer/printer_settings.h"
#include "platform/printer/private/print_destination.h"
#include "platform/printer/private/sheet_position_state.h"

namespace kadrix::platform {

// The destination the settings name. Opens nothing yet: a destination is
// opened at the start of each run, so a printer switched on later works. The
// PDF destination draws through the installation's PDF filter, its sheet
// positions from and to `positions` (not owned, may be null: each program
// then starts at the start setting).
std::unique_ptr<PrintDestination> make_destination(const PrinterSettings& settings,
                                                   SheetPositionState* positions = nullptr);

// The destination as the settings file writes it ("command kadrix-lp
// LABELS", "file /home/ann/labels.prn"), for the printer log.
std::string destination_name(const PrinterSettings& settings);

// A JobPrinter on that destination, whose failed runs go to the printer log
// `log_file` (none when it is empty).
std::unique_ptr<Printer> open_printer(const PrinterSettings& settings,
                                      const std::filesystem::path& log_file = {},
                                      SheetPositionState* positions = nullptr);

}  // namespace kadrix::platform
