// The PDF filter kadrix-pdf, a program of its own that draws one print run
// true to size as a PDF, so that only it (and kadrix-labels) links cairo and
// fontconfig. It reads the run's bytes on standard input and writes the PDF
// to standard output:
//
//     kadrix-pdf [--stock "WIDTH HEIGHT PITCH MARGIN"] [--outline on|off]
//                [--offset "RIGHT DOWN"] [--scale "ACROSS DOWN"] [--title TEXT]
//                [--sheet NAME|"NUMBERS"] [--start N] [--code CODE]
//                [--max-pages N]
//
// The stock is in inches (label width, label height, a label every PITCH,
// the printer's left margin; a pitch of 0 is plain paper); outline, offset,
// scale, start, code and max-pages are the PDF printer's settings, written
// as in the PC settings file. The sheet is a template's name, or its ten
// numbers as sheet_numbers() writes them. A stock or sheet of numbers out of
// bounds (stock_problem(), sheet_problem()) is a command line the filter
// does not take. Runs on standard input separated by a form feed (byte 12,
// which the label programs never send) are drawn one after the other on the
// same sheet. Its exit status is 0 for a PDF written whole, else the printer
// failure of the run: a sheet name it cannot find, or more pages than
// max-pages, is device_fault. This file is the filter's whole interface:
// the PC's PDF destination and the filter itself both hold to it.
#pragma once

#include "platform/private/host_side.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/failure.h"
#include "platform/printer/label_stock.h"
#include "platform/printer/printer_settings.h"
#include "platform/printer/sheet_template.h"

namespace kadrix::platform {

inline constexpr std::string_view pdf_filter_name = "kadrix-pdf";

// The largest run the PDF printer takes; a larger one is device_fault.
inline constexpr std::size_t pdf_run_limit_bytes = 16u << 20;

// The byte that separates runs drawn on one sheet.
inline constexpr char pdf_run_separator = '\f';

// How one run is drawn. The stock's program is not part of it: the drawing
// does not depend on it; nor is the sheet's name in the options or the
// flush, which are the PDF destination's: the sheet travels as itself.
struct PdfRequest {
    LabelStock stock;
    PdfOptions options;
    std::string title = "KADRIX labels";
    std::optional<SheetTemplate> sheet = {};
    friend bool operator==(const PdfRequest&, const PdfRequest&) = default;
};

// The arguments (after the program's name) that ask the filter for
// `request`: they read back as the same request, to the last bit of every
// number the settings can give (a scale is read as a percentage over 100).
std::vector<std::string> pdf_filter_arguments(const PdfRequest& request);

struct PdfFilterCall {
    PdfRequest request;
    std::string sheet_name = {};  // a --sheet NAME, to be looked up
    bool help = false;
    bool version = false;
};

// The call a command line asks for, or what is wrong with it. Pure.
std::variant<PdfFilterCall, std::string> parse_pdf_filter_arguments(
    std::span<const std::string_view> arguments);

// The text of --help.
std::string_view pdf_filter_usage();

// The exit status of a run that failed with `code`: the code's number for
// the printer failures (24, 25, 27), else that of device_fault.
int pdf_filter_status(FailureCode code);

// The exit status of a command line the filter does not take.
inline constexpr int pdf_filter_usage_status = 2;

// What a non-zero exit status of the filter (-1: killed by a signal) says:
// the printer failure of its number, and device_fault for any other.
FailureCode failure_of_pdf_filter_status(int status);

}  // namespace kadrix::platform
