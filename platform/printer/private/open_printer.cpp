/*
 * Builds the printer that the PC settings ask for, in two layers. The kind of printer chooses a
 * destination, and a JobPrinter takes ownership of it and logs failed runs under a name made from
 * the same settings.
 */
#include "platform/printer/private/open_printer.h"

#include "platform/printer/private/command_destination.h"
#include "platform/printer/private/device_destination.h"
#include "platform/printer/private/file_destination.h"
#include "platform/printer/private/job_printer.h"
#include "platform/printer/private/pdf_destination.h"
#include "platform/printer/private/pdf_filter_drawing.h"
#include "platform/settings/command_words.h"

namespace kadrix::platform {

std::unique_ptr<PrintDestination> make_destination(const PrinterSettings& settings,
                                                   SheetPositionState* positions) {
    switch (settings.kind) {
        case PrinterKind::device:
            return std::make_unique<DeviceDestination>(settings.path, settings.timeout);
        case PrinterKind::command:
            return std::make_unique<CommandDestination>(settings.command, settings.timeout);
        case PrinterKind::pdf:
            // The empty clock means the system clock, and without a ready sheet template the
            // destination looks up the one named in its options when a run first needs it.
            return std::make_unique<PdfDestination>(
                settings.path, settings.pdf,
                std::make_unique<PdfFilterDrawing>(installed_pdf_filter(), settings.timeout),
                PdfDestination::Clock{}, std::nullopt, positions);
        // Leaves the switch for the return below, so every path yields a destination.
        case PrinterKind::file:
            break;
    }
    return std::make_unique<FileDestination>(settings.path, settings.timeout);
}

// As the settings file names it: the kind's word, then its path or command.
std::string destination_name(const PrinterSettings& settings) {
    const std::string what = settings.kind == PrinterKind::command
                                 ? join_command_words(settings.command)
                                 : settings.path.string();
    return std::string(printer_kind_name(settings.kind)) + " " + what;
}

// `positions` must outlive the printer: destroying it ends the session, which may still write a
// gathered PDF sheet and record the next position there.
std::unique_ptr<Printer> open_printer(const PrinterSettings& settings,
                                      const std::filesystem::path& log_file,
                                      SheetPositionState* positions) {
    return std::make_unique<JobPrinter>(make_destination(settings, positions),
                                        destination_name(settings), PrinterLog{log_file});
}

}  // namespace kadrix::platform
