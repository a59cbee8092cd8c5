// The line KADRIX prints on standard error when the system ends after print
// runs went where they are easily looked for in vain: the default printer
// file, or the PDF printer's folder.
#pragma once

#include "platform/private/host_side.h"

#include <cstdint>
#include <string>

#include "platform/printer/sheet_positions.h"
#include "platform/settings/pc_settings.h"

namespace kadrix::platform {

// Without "KADRIX: " and the line end: "3 print runs appended to PATH", or
// for the PDF printer "3 print runs drawn as PDF files in FOLDER", and with
// a sheet whose position `positions` holds "; the next label on the sheet
// letter-80 goes on position 7". The path made absolute where it can be.
std::string print_run_line(std::uint32_t runs, const PcSettings& settings,
                           const SheetPositions& positions);

}  // namespace kadrix::platform
