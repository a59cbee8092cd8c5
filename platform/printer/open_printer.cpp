/*
 * Builds the printer the settings describe. The kind selects the destination class and the wording
 * of its display name, and open_printer joins the two in a JobPrinter with a log. The two switches
 * must be kept in step: a new kind needs a case in both, or it is treated as a file.
 */
#include "platform/printer/private/open_printer.h"

#include "platform/printer/private/command_destination.h"
#include "platform/printer/private/device_destination.h"
#include "platform/printer/private/file_destination.h"
#include "platform/printer/private/job_printer.h"
#include "platform/printer/private/pdf_destination.h"
#include "platform/printer/private/pdf_filter_drawing.h"

namespace kadrix::platform {

std::unique_ptr<PrintDestination> make_destination(const PrinterSettings& settings) {
    switch (settings.kind) {
        case PrinterKind::device:
            return std::make_unique<DeviceDestination>(settings.path, settings.timeout);
        case PrinterKind::command:
            return std::make_unique<CommandDestination>(settings.command, settings.timeout);
        case PrinterKind::pdf:
            return std::make_unique<PdfDestination>(
                settings.path, settings.pdf,
                std::make_unique<PdfFilterDrawing>(installed_pdf_filter(), settings.timeout));
        // The file case leaves the switch for the return below it, so that a value outside the
        // enum also has a result.
        case PrinterKind::file:
            break;
    }
    return std::make_unique<FileDestination>(settings.path, settings.timeout);
}

namespace {

// A command word that holds a blank is quoted, as the settings file takes it.
std::string command_word(const std::string& word) {
    // An empty word is quoted too, or it would vanish from the name.
    if (!word.empty() && word.find_first_of(" \t") == std::string::npos) {
        return word;
    }
    // Double quotes by default, single ones when the word itself holds a double quote: my label
    // gives "my label".
    return word.find('"') == std::string::npos ? '"' + word + '"' : '\'' + word + '\'';
}

}  // namespace

// The text names the kind first, then the path or the whole command, as in: command lp -o "my
// label".
std::string destination_name(const PrinterSettings& settings) {
    switch (settings.kind) {
        case PrinterKind::device:
            return "device " + settings.path.string();
        case PrinterKind::command: {
            std::string name = "command";
            for (const auto& word : settings.command) {
                name += ' ' + command_word(word);
            }
            return name;
        }
        case PrinterKind::pdf:
            return "pdf " + settings.path.string();
        case PrinterKind::file:
            break;
    }
    return "file " + settings.path.string();
}

std::unique_ptr<Printer> open_printer(const PrinterSettings& settings,
                                      const std::filesystem::path& log_file) {
    return std::make_unique<JobPrinter>(make_destination(settings), destination_name(settings),
                                        PrinterLog{log_file});
}

}  // namespace kadrix::platform
