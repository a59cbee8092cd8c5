/*
 * Builds the closing line from the run count, the printer's path and, for PDF output, the position
 * kept for the sheet.
 */
#include "platform/real/private/print_run_line.h"

#include <filesystem>
#include <system_error>

namespace kadrix::platform {

std::string print_run_line(std::uint32_t runs, const PcSettings& settings,
                           const SheetPositions& positions) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path& place = settings.printer.path;
    // On failure the path is shown as the settings give it.
    const fs::path absolute = fs::absolute(place, ec);
    const std::string shown = (ec ? place : absolute).string();
    std::string line = std::to_string(runs) + " print run" + (runs == 1 ? "" : "s");
    // Any other kind of printer gets this wording, and the positions are not consulted.
    if (settings.printer.kind != PrinterKind::pdf) {
        return line + " appended to " + shown;
    }
    line += " drawn as PDF files in " + shown;
    const std::string& sheet = settings.printer.pdf.sheet;
    // Without a kept position or a sheet name the line ends after the folder.
    if (const auto next = sheet_position(positions, sheet); next && !sheet.empty()) {
        line +=
            "; the next label on the sheet " + sheet + " goes on position " + std::to_string(*next);
    }
    return line;
}

}  // namespace kadrix::platform
