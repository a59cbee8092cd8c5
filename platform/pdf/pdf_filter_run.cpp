/*
 * Runs the filter from its arguments to its exit status. The command line is parsed first, and a
 * wrong one, --help or --version ends the work before any input is read. Otherwise the run is read
 * whole into memory, a named sheet is put into the request, and the drawing gets both. The helpers
 * report failure by throwing PrinterFault, which run_pdf_filter() turns into a message and a
 * status.
 */
#include "platform/pdf/pdf_filter_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "platform/pdf/pdf_renderer_drawing.h"
#include "platform/pdf/printer_font.h"
#include "platform/printer/private/pdf_filter.h"
#include "platform/printer/private/print_destination.h"
#include "platform/printer/private/sheet_catalogue.h"
#include "platform/version.h"

namespace kadrix::platform {

namespace {

// All of the run, at most pdf_run_limit_bytes of it.
std::string read_run(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) {
            return bytes;
        }
        if (n < 0) {
            // A signal came before any byte was read; nothing is lost, and the read is tried
            // again.
            if (errno == EINTR) {
                continue;
            }
            throw PrinterFault{FailureCode::device_fault,
                               std::string("reading the print run: ") + std::strerror(errno)};
        }
        // Tested before the bytes are added, so the buffer never holds more than the limit; a run
        // of just the limit passes.
        if (bytes.size() + static_cast<std::size_t>(n) > pdf_run_limit_bytes) {
            throw PrinterFault{FailureCode::device_fault, "the print run is too large for a PDF"};
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// The sheet of a --sheet NAME: one the catalogue does not have, or whose
// file is faulty, is the printer's fault, as for the PDF destination.
SheetTemplate named_sheet(const std::string& name) {
    auto sheet = find_sheet(installed_sheet_folders(), name);
    if (const auto* error = std::get_if<std::string>(&sheet)) {
        throw PrinterFault{FailureCode::device_fault, "--sheet: " + *error};
    }
    return std::get<SheetTemplate>(std::move(sheet));
}

}  // namespace

int run_pdf_filter(std::span<const std::string_view> arguments, int in_fd, int out_fd,
                   std::ostream& help, std::ostream& errors) {
    const auto call = parse_pdf_filter_arguments(arguments);
    if (const auto* error = std::get_if<std::string>(&call)) {
        errors << pdf_filter_name << ": " << *error << " (" << pdf_filter_name
               << " --help tells the options)\n";
        return pdf_filter_usage_status;
    }
    // A copy that can be changed, for the sheet found by name is put into its request below.
    PdfFilterCall filter = std::get<PdfFilterCall>(call);
    if (filter.help) {
        // Help comes before the version when both are asked for.
        help << pdf_filter_usage();
        return 0;
    }
    if (filter.version) {
        help << pdf_filter_name << " " << kadrix::version << "\n";
        return 0;
    }
    try {
        const std::string bytes = read_run(in_fd);
        if (!filter.sheet_name.empty()) {
            // Looked up before the font is loaded, so an unknown sheet is the failure told when
            // both are wrong.
            filter.request.sheet = named_sheet(filter.sheet_name);
        }
        const PrinterFont font;
        PdfRendererDrawing(font).draw(bytes, filter.request, out_fd);
        return 0;
    } catch (const PrinterFault& fault) {
        errors << pdf_filter_name << ": " << fault.what() << "\n";
        return pdf_filter_status(fault.code());
    } catch (const std::bad_alloc&) {
        // Lack of memory ends as a device fault with its own words, not as an exception out of the
        // filter.
        errors << pdf_filter_name << ": not enough memory to draw the run\n";
        return pdf_filter_status(FailureCode::device_fault);
    }
}

}  // namespace kadrix::platform
