// Where the real printer's output goes, as the PC settings name it.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kadrix::platform {

enum class PrinterKind {
    file,     // appended to a file (the default)
    device,   // written to a device such as /dev/usb/lp0
    command,  // each print run is one job on a spooler command's standard input
    pdf,      // each print run drawn true to size as one PDF file in a folder
};

// The word that names each kind, in the settings file ("device /dev/lp0"),
// in the printer log's destination and in the settings report, and what the
// settings file writes after the word.
struct PrinterKindName {
    std::string_view name;
    PrinterKind kind;
    std::string_view argument;
};

inline constexpr PrinterKindName printer_kind_names[] = {
    {"file", PrinterKind::file, "PATH"},
    {"device", PrinterKind::device, "PATH"},
    {"command", PrinterKind::command, "PROGRAM ARGUMENTS..."},
    {"pdf", PrinterKind::pdf, "FOLDER"},
};

constexpr std::string_view printer_kind_name(PrinterKind kind) {
    for (const PrinterKindName& named : printer_kind_names) {
        if (named.kind == kind) {
            return named.name;
        }
    }
    return {};
}

// The code of the accession number the PDF printer adds to a record's
// labels.
enum class LabelCode { none, datamatrix, qr, code128 };

// When the PDF printer writes a sheet of labels: once it is full, and a
// part-filled one when the program ends (at_exit); or after every print
// run, each run's labels at the positions after the last run's, to feed the
// same sheet again (each_run).
enum class SheetFlush { at_exit, each_run };

// The most pages the PDF printer makes of one document unless told
// otherwise: a run that would make more is refused before any page is
// drawn.
inline constexpr int default_pdf_max_pages = 10000;

// The start setting "next": the first label goes on the sheet's next free
// position, kept from the last run of the system (sheet_positions.h).
inline constexpr int start_at_next = 0;

// How the PDF destination lays what the printer prints onto its page. The
// corrections are for printers that do not print a PDF where it says: the
// whole page (labels, outline and text) is stretched about its top left
// corner, then moved.
struct PdfOptions {
    bool outline = true;         // a thin cut line around every label
    double offset_right_mm = 0;  // negative: to the left
    double offset_down_mm = 0;   // negative: up
    double scale_across = 1.0;   // 1.0 is true size
    double scale_down = 1.0;
    // The sheet template's name; empty: each label a page of its own size.
    std::string sheet = {};
    LabelCode code = LabelCode::none;
    // The sheet position of the first label after the system starts (the
    // positions then go on through the program switches), or start_at_next.
    int start = start_at_next;
    SheetFlush flush = SheetFlush::at_exit;
    int max_pages = default_pdf_max_pages;  // of one PDF document
    friend bool operator==(const PdfOptions&, const PdfOptions&) = default;
};

struct PrinterSettings {
    // {kind, path, command, timeout} as before there were PDF options.
    PrinterSettings() = default;
    PrinterSettings(PrinterKind kind_, std::filesystem::path path_,
                    std::vector<std::string> command_, std::chrono::milliseconds timeout_,
                    PdfOptions pdf_ = {})
        : kind(kind_),
          path(std::move(path_)),
          command(std::move(command_)),
          timeout(timeout_),
          pdf(std::move(pdf_)) {}

    PrinterKind kind = PrinterKind::file;
    std::filesystem::path path;        // file and device; the folder of pdf
    std::vector<std::string> command;  // command: the program and its arguments
    // How long the printer may make no progress (accept no byte, or a
    // command not exit) before the run fails with device_timeout.
    std::chrono::milliseconds timeout = std::chrono::seconds{10};
    PdfOptions pdf;
    friend bool operator==(const PrinterSettings&, const PrinterSettings&) = default;
};

}  // namespace kadrix::platform
