// The renderer's arguments: options with their values (--name VALUE,
// --name=VALUE or -x VALUE) and the data files.
#include "tools/printing/render_request.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "labels/formats/formats.h"
#include "platform/filled_text.h"
#include "platform/visible_text.h"
#include "platform/word_list.h"

namespace kadrix::tools {

namespace {

// The paragraphs of the usage that list the formats are filled to lines of
// 79 characters, an option's description under its column.
constexpr std::size_t usage_width = 79;
// 24 blanks, as wide as the left part of the option lines written out by hand below and as "
// --fits PROGRAM    ", so the filled lines of --fits start where the other descriptions do.
constexpr std::string_view option_column = "                        ";

// The usage, its lists of formats from the format tables.
std::string usage_text() {
    namespace formats = labels::formats;
    // Taken from the format tables and used for the synopsis as well as for --fits, so both list
    // the same programs in the same order.
    const std::vector<std::string> names = formats::program_names();
    // The raw strings are printed as they stand: every blank and line end in them counts, and they
    // must be kept within the width by hand. Only the two paragraphs that go through filled_text
    // are broken into lines by the program.
    return R"(Usage: kadrix-labels [OPTION]... FILE...
       kadrix-labels [OPTION]... --from FOLDER [--match PATTERN] [FILE]...
       kadrix-labels [OPTION]... --table TABLE.xlsx|TABLE.ods|TABLE.csv
       kadrix-labels --calibration [--sheet NAME] [-o FILE]
       kadrix-labels --list-sheets [--fits )" +
           platform::listed(names, "|", "|") + "]\n\n" +
           platform::filled_text(
               "Draws saved label data files (" +
                   platform::listed(formats::data_file_names("NAME"), ", ") +
                   ") as PDF labels, true to size, each record exactly as its label program "
                   "prints it: each label on a page of its own at the label's size (a label "
                   "printer's page), or with --sheet on the positions of a sheet of labels, row "
                   "by row.",
               usage_width) +
           R"(
  -o, --output FILE     the PDF to write (default labels.pdf; - for standard
                        output); an existing file is replaced
  -e, --each FOLDER     instead, one PDF per record in FOLDER, named as the
                        PDF printer names its files
  -n, --copies N        copies of each record, 1 to 9 (default 1)
  -f, --from FOLDER     every data file in FOLDER whose name matches PATTERN
  -m, --match PATTERN   a DOS pattern such as *.350 or 0000*.* (default *.*)
  -s, --sheet NAME      the labels on a sheet (--list-sheets names them)
      --start N|next    the first label on position N of the first sheet,
                        to use up a part-used sheet (default 1); next: on
                        the sheet's next free position, which the PDF
                        printer keeps, and keep the one after the labels
      --code CODE       the accession number as a code after each record's
                        labels: datamatrix, qr, code128 or none (default)
      --calibration     a page to measure the offset and scale with a ruler
      --list-sheets     the sheets: name, page, label size, labels a sheet
)" +
           platform::filled_text(
               "with --list-sheets, only the sheets whose labels hold every label of " +
                   platform::listed(names, " or ") + " at full size",
               usage_width, "      --fits PROGRAM    ", option_column) +
           R"(      --table TABLE     the records of a table in kadrix-records' columns (a
                        workbook .xlsx or .ods, else CSV), as they print once
                        imported (bad rows are told and left out); --csv is
                        the same
      --outline on|off  the cut outline around each label
      --offset "R D"    move everything R mm right and D mm down
      --scale "P"       stretch by P percent (or "ACROSS DOWN")
  -q, --quiet           no summary line
  -h, --help            this text
      --version         the version

The outline, offset and scale default to the [printer] keys of the PC
settings file (~/.config/kadrix/pc.conf). Exit status: 0 when every record
was drawn, 1 when some data file could not be read (the others are drawn),
2 when nothing could be written or the command line is wrong.
)";
}

// What an option does with its value (empty for a switch); `name` is its
// long name.
using Apply = std::optional<std::string> (*)(RenderRequest&, std::string_view name,
                                             std::string_view value);

// One row of the option table. The parser reads takes_value to decide whether the next argument
// belongs to the option, and apply then stores the value in the request or gives back the message
// that ends the parsing.
struct Option {
    std::string_view long_name;
    // 0 for an option that has only a long name.
    char short_name;
    bool takes_value;
    // A plain function pointer, so the lambdas of the table capture nothing and reach the request
    // only through their parameter; this also lets the table be constexpr.
    Apply apply;
};

// Sets the copies only after the whole value has passed the test, so a refused value leaves the
// request as it was.
std::optional<std::string> set_copies(RenderRequest& request, std::string_view,
                                      std::string_view value) {
    int n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // from_chars stops at the first character that is no digit and calls that a success, so the
    // end has to be compared too: "3x" gives 3 but stops before the x and is refused. An empty
    // value or "+3" fails in ec, as does a number too large for an int; "12" is read in full and
    // falls to the range.
    if (ec != std::errc{} || end != value.data() + value.size() || n < 1 || n > 9) {
        return "the copies are 1 to 9, not \"" + platform::visible_text(value) + "\"";
    }
    request.copies = n;
    return std::nullopt;
}

// The [printer] key of the PC settings of the option's name, read by the
// settings' rules once the settings are loaded.
std::optional<std::string> set_printer_key(RenderRequest& request, std::string_view name,
                                           std::string_view value) {
    std::string text(value);
    std::replace(text.begin(), text.end(), ',', ' ');  // --offset=1.5,-0.5 as well
    // Added, not replaced: an option given twice leaves two entries in the order of the command
    // line. The comma has become a blank by now for every option that comes through here, --sheet
    // and --code as well as --offset.
    request.printer_keys.emplace_back(std::string(name), text);
    return std::nullopt;
}

// Searched from the front by find_option. The long name is more than the spelling on the command
// line: for the rows with set_printer_key it is also the key stored in printer_keys, so renaming
// such a row changes the key. In the rows that assign a plain field, a repeated option overwrites
// the earlier value.
constexpr Option options[] = {
    {"output", 'o', true,
     [](RenderRequest& r, std::string_view, std::string_view v) -> std::optional<std::string> {
         r.output = std::string(v);
         return std::nullopt;
     }},
    {"each", 'e', true,
     [](RenderRequest& r, std::string_view, std::string_view v) -> std::optional<std::string> {
         r.each_folder = std::string(v);
         return std::nullopt;
     }},
    {"copies", 'n', true, set_copies},
    {"from", 'f', true,
     [](RenderRequest& r, std::string_view, std::string_view v) -> std::optional<std::string> {
         r.from_folder = std::string(v);
         return std::nullopt;
     }},
    {"match", 'm', true,
     [](RenderRequest& r, std::string_view, std::string_view v) -> std::optional<std::string> {
         r.pattern = std::string(v);
         return std::nullopt;
     }},
    {"sheet", 's', true, set_printer_key},
    {"start", 0, true, set_printer_key},
    {"code", 0, true, set_printer_key},
    {"outline", 0, true, set_printer_key},
    {"offset", 0, true, set_printer_key},
    {"scale", 0, true, set_printer_key},
    {"calibration", 0, false,
     [](RenderRequest& r, std::string_view, std::string_view) -> std::optional<std::string> {
         r.calibration = true;
         return std::nullopt;
     }},
    {"list-sheets", 0, false,
     [](RenderRequest& r, std::string_view, std::string_view) -> std::optional<std::string> {
         r.list_sheets = true;
         return std::nullopt;
     }},
    {"fits", 0, true,
     [](RenderRequest& r, std::string_view, std::string_view v) -> std::optional<std::string> {
         // Refused while parsing, so a request that comes back with fits set names a program the
         // format tables know.
         if (labels::formats::format_named(v) == nullptr) {
             return "--fits takes a label program, " +
                    platform::listed(labels::formats::program_names(), " or ") + ", not \"" +
                    platform::visible_text(v) + "\"";
         }
         r.fits = std::string(v);
         return std::nullopt;
     }},
    {"quiet", 'q', false,
     [](RenderRequest& r, std::string_view, std::string_view) -> std::optional<std::string> {
         r.quiet = true;
         return std::nullopt;
     }},
    {"help", 'h', false,
     [](RenderRequest& r, std::string_view, std::string_view) -> std::optional<std::string> {
         r.help = true;
         return std::nullopt;
     }},
    {"version", 0, false,
     [](RenderRequest& r, std::string_view, std::string_view) -> std::optional<std::string> {
         r.version = true;
         return std::nullopt;
     }},
    {"table", 0, true,
     [](RenderRequest& r, std::string_view, std::string_view v) -> std::optional<std::string> {
         // The same field as --csv writes, so of the two the one given last counts.
         r.csv = std::string(v);
         return std::nullopt;
     }},
    // The name of --table before tables could be workbooks.
    {"csv", 0, true,
     [](RenderRequest& r, std::string_view, std::string_view v) -> std::optional<std::string> {
         r.csv = std::string(v);
         return std::nullopt;
     }},
};

// The table row of an argument, or null when no option is spelled so. The result points into the
// static table and stays valid. inline_value is written only when has_inline comes back true, so
// the caller has to look at the flag before it uses the value.
const Option* find_option(std::string_view argument, std::string_view& inline_value,
                          bool& has_inline) {
    has_inline = false;
    if (argument.starts_with("--")) {
        std::string_view name = argument.substr(2);
        // Cut at the first equals sign, so the value may hold more of them: "--output=a=b.pdf" is
        // the option output with the value "a=b.pdf". "--output=" has an inline value too, an
        // empty one, and therefore does not take the next argument.
        if (const auto eq = name.find('='); eq != std::string_view::npos) {
            inline_value = name.substr(eq + 1);
            has_inline = true;
            name = name.substr(0, eq);
        }
        // The full name only: "--out" is not taken as a short way to write "--output".
        const auto* o = std::find_if(std::begin(options), std::end(options),
                                     [&](const Option& x) { return x.long_name == name; });
        return o == std::end(options) ? nullptr : o;
    }
    // A short option is one dash and one letter, nothing more. "-n3" and "-qh" have three
    // characters, find no row and end as unknown options; the value of "-n" comes as an argument
    // of its own.
    if (argument.size() == 2) {
        const auto* o = std::find_if(std::begin(options), std::end(options),
                                     [&](const Option& x) { return x.short_name == argument[1]; });
        return o == std::end(options) ? nullptr : o;
    }
    return nullptr;
}

}  // namespace

std::string render_usage() {
    return usage_text();
}

// One pass from left to right that stops at the first error, then the checks that need the whole
// command line. --help and --version only set a flag, so a wrong option after them is still an
// error.
ParsedRequest parse_render_request(std::span<const std::string_view> arguments) {
    RenderRequest request;
    bool options_end = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A lone "-" and an empty argument count as file names, and so does everything after "--".
        // This test comes before the one for "--", so a second "--" is a file name as well.
        if (options_end || argument == "-" || !argument.starts_with('-')) {
            request.files.emplace_back(std::string(argument));
            continue;
        }
        if (argument == "--") {
            options_end = true;
            continue;
        }
        std::string_view value;
        bool has_inline = false;
        const Option* option = find_option(argument, value, has_inline);
        if (option == nullptr) {
            return "unknown option " + platform::visible_text(argument);
        }
        // Only a value that was not written with "=" is looked for in the next argument; as the
        // last argument such an option has none.
        if (option->takes_value && !has_inline) {
            if (i + 1 == arguments.size()) {
                return platform::visible_text(argument) + " needs a value";
            }
            // Taken whatever it looks like, so that "-o -" and "--offset -1" work; "-o --quiet"
            // likewise writes to a file named "--quiet". Moving i on keeps the loop from reading
            // the value again as a file or an option.
            value = arguments[++i];
        } else if (!option->takes_value && has_inline) {
            return platform::visible_text(argument) + " takes no value";
        }
        // The long name is passed even when the short one was typed: "-s NAME" is stored under
        // "sheet".
        if (auto error = option->apply(request, option->long_name, value)) {
            return *error;
        }
    }
    // Checked after the loop, as --fits may stand before --list-sheets.
    if (!request.fits.empty() && !request.list_sheets) {
        return std::string("--fits goes with --list-sheets");
    }
    // These four do their work without records, so they are accepted with no data file named.
    const bool needs_records =
        !request.help && !request.version && !request.list_sheets && !request.calibration;
    // Naming a folder or a table is enough here. Whether it exists or holds any records is not
    // looked at, as the parsing does not touch the disk.
    if (needs_records && request.files.empty() && !request.from_folder && !request.csv) {
        return std::string("no data files: name them, or a folder with --from");
    }
    return request;
}

}  // namespace kadrix::tools
