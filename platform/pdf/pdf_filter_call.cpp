// The filter's command line as the filter reads it (pdf_filter.cpp writes
// it, in the PC).
#include "platform/printer/private/pdf_filter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/printer/page_bounds.h"
#include "platform/settings/pc_settings.h"
#include "platform/visible_text.h"

namespace kadrix::platform {

namespace {

// The text of --help; the numbers in braces are filled in by
// pdf_filter_usage().
constexpr std::string_view usage_template =
    R"(Usage: kadrix-pdf [OPTION]... < PRINT-RUN > RUN.pdf

Draws one print run of the KADRIX label programs (the printer's bytes, on
standard input) true to size as a PDF, on standard output: as a dot-matrix
printer prints it, on the label stock given.

  --stock "WIDTH HEIGHT PITCH MARGIN"
                        the label stock in inches: each label WIDTH by
                        HEIGHT, one every PITCH, the printer's left margin
                        MARGIN right of the labels' edge; a PITCH of 0 is
                        plain paper (default "0 0 0 0.1")
  --outline on|off      the cut outline around each label (default on)
  --offset "R D"        move everything R mm right and D mm down
  --scale "P"           stretch by P percent (or "ACROSS DOWN")
  --title TEXT          the document's title
  --sheet NAME          each label on the next position of a sheet of labels
                        (kadrix-labels --list-sheets names them), instead of
                        a page of its own at the label's size
  --start N             the first label on position N of the first sheet
  --code datamatrix|qr|code128|none
                        the accession number as a code (default none)
  --max-pages N         refuse a run that would make more than N pages
                        (default {max_pages})
  -h, --help            this text
      --version         the version

Runs separated by a form feed (byte 12) go one after the other on the same
sheet. An alignment pattern (rows of X alone) is drawn as a calibration page.

Each side of a label or a sheet's page is from {smallest} to {largest} inches, a label
every pitch of at least its height, the margins not negative and the labels
on the page. A sheet's labels may be up to 10 % smaller than the stock's,
across and down; the lines are condensed and brought closer to fit, with 1
mm kept free inside every cut edge.

Exit status: 0 when the PDF is written whole, 2 for a command line it does
not take (a stock or sheet of numbers out of those bounds among them), and
the printer failure otherwise: 25 (device fault: the font DejaVu Sans Mono
missing, a sheet name unknown or its file faulty, a sheet too small for
the stock's labels, a run larger than 16 MB or of more pages than
--max-pages, a failed drawing) or 27 (out of paper: the disk is full).
)";

// Four numbers, any four: stock_problem() tells what is wrong with those
// out of bounds.
std::optional<LabelStock> read_stock(std::string_view text) {
    double numbers[4] = {};
    for (double& number : numbers) {
        // from_chars() skips no blanks, so they go first. With nothing but blanks left the whole
        // text is removed, from_chars() fails on the empty rest, and fewer than four numbers are
        // refused.
        text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (ec != std::errc{}) {
            return std::nullopt;
        }
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
        // A number must end at a blank or at the end of the text: of "1,5" only the 1 is read, and
        // the comma left over refuses the stock.
        if (!text.empty() && text.front() != ' ') {
            return std::nullopt;
        }
    }
    // Blanks may follow the fourth number, but a fifth number or a unit may not.
    if (text.find_first_not_of(' ') != std::string_view::npos) {
        return std::nullopt;
    }
    return LabelStock{"", numbers[0], numbers[1], numbers[2], numbers[3]};
}

// What the parser must know of an option before it reads on: with takes_value set, an option
// without "=" takes the next argument as its value.
struct Option {
    std::string_view name;
    bool takes_value;
};

// The names parse_pdf_filter_arguments() accepts, without their dashes. One that has no branch of
// its own in apply() goes to read_pdf_setting() under the same name.
constexpr Option options[] = {
    {"stock", true},     {"outline", true}, {"offset", true},   {"scale", true},
    {"title", true},     {"sheet", true},   {"start", true},    {"code", true},
    {"max-pages", true}, {"help", false},   {"version", false},
};

// A sheet's numbers (a sheet's name has no blank), its name, or none; the
// last one given counts.
std::optional<std::string> apply_sheet(PdfFilterCall& call, std::string_view value) {
    // The bounds of the value without its outer blanks. For a blank value `first` is the size and
    // `last` is npos, so the substr() below is empty and the value counts as a name, not as
    // numbers.
    const auto first = std::min(value.find_first_not_of(' '), value.size());
    const auto last = value.find_last_not_of(' ');
    // Both forms are cleared first, since a sheet may be given twice: a name left from an earlier
    // --sheet would make run_pdf_filter() replace the numbers of a later one.
    call.request.sheet.reset();
    call.sheet_name.clear();
    // The length last - first leaves out the last character, which is no blank anyway; a blank
    // found here thus lies between two words, and the value is read as numbers.
    if (value.substr(first, last - first).find(' ') != std::string_view::npos) {
        auto sheet = read_sheet_numbers(value);
        if (auto* error = std::get_if<std::string>(&sheet)) {
            return "--sheet: " + *error;
        }
        call.request.sheet = std::get<SheetTemplate>(std::move(sheet));
    } else if (auto error = read_pdf_setting("sheet", value, call.request.options)) {
        return "--sheet: " + *error;
    } else {
        // The name moves out of the options into the call, leaving the option empty: the sheet
        // itself is looked up later, by run_pdf_filter().
        call.sheet_name = std::exchange(call.request.options.sheet, {});
    }
    return std::nullopt;
}

// Puts one option into the call, or returns what is wrong with it. The conditions of the later
// branches do work themselves: read_pdf_setting() stores the value when it finds no error, and
// only then is the next branch tried.
std::optional<std::string> apply(PdfFilterCall& call, std::string_view name,
                                 std::string_view value) {
    if (name == "help") {
        call.help = true;
    } else if (name == "version") {
        call.version = true;
    } else if (name == "sheet") {
        return apply_sheet(call, value);
    } else if (name == "title") {
        call.request.title = std::string(value);
    } else if (name == "stock") {
        const auto stock = read_stock(value);
        if (!stock) {
            return "the stock is four numbers of inches, \"WIDTH HEIGHT PITCH MARGIN\", not \"" +
                   visible_text(value) + "\"";
        }
        // Checked while the command line is read, so that a stock out of bounds ends with the
        // usage status and not with a printer failure.
        if (auto problem = stock_problem(*stock)) {
            return "--stock: " + *problem;
        }
        call.request.stock = *stock;
    } else if (auto error = read_pdf_setting(name, value, call.request.options)) {
        return "--" + std::string(name) + ": " + *error;
    } else if (name == "start" && call.request.options.start == start_at_next) {
        // Reached with the start already stored by read_pdf_setting(), which takes this value; the
        // filter refuses it, as it has no earlier run to go on from.
        return std::string(
            "--start: the filter keeps no sheet positions: name the position, a "
            "whole number from 1");
    }
    return std::nullopt;
}

}  // namespace

// Reads the arguments in order and stops at the first error, whose words it returns in place of
// the call. --help and --version only set a flag, so a wrong option after them is still an error;
// no arguments at all give the defaults.
std::variant<PdfFilterCall, std::string> parse_pdf_filter_arguments(
    std::span<const std::string_view> arguments) {
    PdfFilterCall call;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // The one short option is turned into its long form before the test for "--", which would
        // refuse it.
        if (argument == "-h") {
            argument = "--help";
        }
        if (!argument.starts_with("--")) {
            return "unexpected argument \"" + visible_text(argument) + "\"";
        }
        std::string_view name = argument.substr(2);
        std::optional<std::string_view> value;
        // Split at the first "=", so a value may hold more of them: --title=a=b gives the title
        // "a=b". After --title= the value is present but empty, and the next argument is not taken
        // for it.
        if (const auto eq = name.find('='); eq != std::string_view::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        // Names match whole, so a shortened option is unknown, as is a bare "--", whose name is
        // empty.
        const auto* option = std::find_if(std::begin(options), std::end(options),
                                          [&](const Option& o) { return o.name == name; });
        if (option == std::end(options)) {
            return "unknown option " + visible_text(argument);
        }
        if (option->takes_value && !value) {
            if (i + 1 == arguments.size()) {
                return visible_text(argument) + " needs a value";
            }
            // The next argument is taken whatever it begins with, so that --offset "-1 2" works;
            // moving i on keeps the loop from reading it as an option.
            value = arguments[++i];
        } else if (!option->takes_value && value) {
            return visible_text(argument) + " takes no value";
        }
        // The empty text stands in only for --help and --version; an option that takes a value has
        // one by now.
        if (auto error = apply(call, name, value.value_or(""))) {
            return *error;
        }
    }
    return call;
}

std::string_view pdf_filter_usage() {
    // Filled in once, at the first call, and kept for the life of the program, so the view
    // returned stays valid.
    static const std::string text = [] {
        std::string filled(usage_template);
        const std::pair<std::string_view, std::string> numbers[] = {
            {"{max_pages}", std::to_string(default_pdf_max_pages)},
            {"{smallest}", number_text(smallest_page_in)},
            {"{largest}", number_text(largest_page_in)},
        };
        for (const auto& [name, number] : numbers) {
            // Replaces the first place a name stands, so each name must be in usage_template, and
            // just once: for one not found, replace() would throw std::out_of_range.
            filled.replace(filled.find(name), name.size(), number);
        }
        return filled;
    }();
    return text;
}

}  // namespace kadrix::platform
