// The filter's command line as the PC writes it, and its exit statuses
// (pdf_filter_call.cpp reads the command line, in the filter).
#include "platform/printer/private/pdf_filter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/printer/label_positions.h"

namespace kadrix::platform {

namespace {

// The printer failures the exit status carries as their own numbers.
constexpr FailureCode printer_failures[] = {
    FailureCode::device_timeout,
    FailureCode::device_fault,
    FailureCode::out_of_paper,
};

std::string shortest(double value) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, ec == std::errc{} ? end : text);
}

// The percentage that reads back (divided by 100, as the settings read it)
// as `factor` itself.
std::string percent_of(double factor) {
    double percent = factor * 100;
    for (int step = 0; step < 8 && percent / 100 != factor; ++step) {
        percent = std::nextafter(percent, percent / 100 < factor ? HUGE_VAL : -HUGE_VAL);
    }
    return shortest(percent);
}

std::string words(std::initializer_list<double> numbers) {
    std::string text;
    for (const double n : numbers) {
        text += (text.empty() ? "" : " ") + shortest(n);
    }
    return text;
}

}  // namespace

std::vector<std::string> pdf_filter_arguments(const PdfRequest& request) {
    const LabelStock& s = request.stock;
    const PdfOptions& o = request.options;
    std::vector<std::string> arguments = {
        "--stock",     words({s.width_in, s.height_in, s.pitch_in, s.first_column_in}),
        "--outline",   o.outline ? "on" : "off",
        "--offset",    words({o.offset_right_mm, o.offset_down_mm}),
        "--scale",     percent_of(o.scale_across) + " " + percent_of(o.scale_down),
        "--title",     request.title,
        "--code",      std::string(code_name(o.code)),
        "--max-pages", std::to_string(o.max_pages),
    };
    // The filter keeps no positions: "next" is its own first position.
    if (o.start != start_at_next) {
        arguments.insert(arguments.end(), {"--start", std::to_string(o.start)});
    }
    if (request.sheet) {
        arguments.insert(arguments.end(), {"--sheet", sheet_numbers(*request.sheet)});
    }
    return arguments;
}

int pdf_filter_status(FailureCode code) {
    const bool printer_failure = std::find(std::begin(printer_failures), std::end(printer_failures),
                                           code) != std::end(printer_failures);
    return number(printer_failure ? code : FailureCode::device_fault);
}

FailureCode failure_of_pdf_filter_status(int status) {
    for (const FailureCode code : printer_failures) {
        if (number(code) == status) {
            return code;
        }
    }
    return FailureCode::device_fault;
}

}  // namespace kadrix::platform
