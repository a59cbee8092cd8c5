// The renderer's arguments: options with their values (--name VALUE,
// --name=VALUE or -x VALUE) and the data files.
#include "tools/printing/render_request.h"

#include <algorithm>
#include <charconv>

namespace kadrix::tools {

namespace {

constexpr std::string_view usage_text =
    R"(Usage: kadrix-labels [OPTION]... FILE...
       kadrix-labels [OPTION]... --from FOLDER [--match PATTERN] [FILE]...
       kadrix-labels [OPTION]... --csv TABLE.csv

Draws saved label data files (NAME.350, NAME.220, NAME.100) as PDF labels,
true to size, each record exactly as its label program prints it: one page
per record, on the program's label stock.

  -o, --output FILE     the PDF to write (default labels.pdf; - for standard
                        output); an existing file is replaced
  -e, --each FOLDER     instead, one PDF per record in FOLDER, named as the
                        PDF printer names its files
  -n, --copies N        copies of each record, 1 to 9 (default 1)
  -f, --from FOLDER     every data file in FOLDER whose name matches PATTERN
  -m, --match PATTERN   a DOS pattern such as *.350 or 0000*.* (default *.*)
      --csv TABLE.csv   the records of a table in kadrix-records' columns,
                        as they print once imported (bad rows are told and
                        left out)
      --outline on|off  the cut outline around each label
      --offset "R D"    move everything R mm right and D mm down
      --scale "P"       stretch by P percent (or "ACROSS DOWN")
  -q, --quiet           no summary line
  -h, --help            this text

The outline, offset and scale default to the [printer] keys of the PC
settings file (~/.config/kadrix/pc.conf). Exit status: 0 when every record
was drawn, 1 when some data file could not be read (the others are drawn),
2 when nothing could be written.
)";

struct Option {
    std::string_view long_name;
    char short_name;
    bool takes_value;
};

constexpr Option options[] = {
    {"output", 'o', true}, {"each", 'e', true},  {"copies", 'n', true}, {"from", 'f', true},
    {"match", 'm', true},  {"outline", 0, true}, {"offset", 0, true},   {"scale", 0, true},
    {"quiet", 'q', false}, {"help", 'h', false}, {"csv", 0, true},
};

const Option* find_option(std::string_view argument, std::string_view& inline_value,
                          bool& has_inline) {
    has_inline = false;
    if (argument.starts_with("--")) {
        std::string_view name = argument.substr(2);
        if (const auto eq = name.find('='); eq != std::string_view::npos) {
            inline_value = name.substr(eq + 1);
            has_inline = true;
            name = name.substr(0, eq);
        }
        const auto* o = std::find_if(std::begin(options), std::end(options),
                                     [&](const Option& x) { return x.long_name == name; });
        return o == std::end(options) ? nullptr : o;
    }
    if (argument.size() == 2) {
        const auto* o = std::find_if(std::begin(options), std::end(options),
                                     [&](const Option& x) { return x.short_name == argument[1]; });
        return o == std::end(options) ? nullptr : o;
    }
    return nullptr;
}

std::optional<std::string> apply(RenderRequest& request, const Option& option,
                                 std::string_view value) {
    const std::string_view name = option.long_name;
    if (name == "output") {
        request.output = std::string(value);
    } else if (name == "each") {
        request.each_folder = std::string(value);
    } else if (name == "from") {
        request.from_folder = std::string(value);
    } else if (name == "match") {
        request.pattern = std::string(value);
    } else if (name == "copies") {
        int n = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec != std::errc{} || end != value.data() + value.size() || n < 1 || n > 9) {
            return "the copies are 1 to 9, not \"" + std::string(value) + "\"";
        }
        request.copies = n;
    } else if (name == "csv") {
        request.csv = std::string(value);
    } else if (name == "quiet") {
        request.quiet = true;
    } else if (name == "help") {
        request.help = true;
    } else {
        std::string text(value);
        std::replace(text.begin(), text.end(), ',', ' ');  // --offset=1.5,-0.5 as well
        request.printer_keys.emplace_back(std::string(name), text);
    }
    return std::nullopt;
}

}  // namespace

std::string_view render_usage() {
    return usage_text;
}

ParsedRequest parse_render_request(std::span<const std::string_view> arguments) {
    RenderRequest request;
    bool options_end = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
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
            return "unknown option " + std::string(argument);
        }
        if (option->takes_value && !has_inline) {
            if (i + 1 == arguments.size()) {
                return std::string(argument) + " needs a value";
            }
            value = arguments[++i];
        } else if (!option->takes_value && has_inline) {
            return std::string(argument) + " takes no value";
        }
        if (auto error = apply(request, *option, value)) {
            return *error;
        }
    }
    if (!request.help && request.files.empty() && !request.from_folder && !request.csv) {
        return std::string("no data files: name them, or a folder with --from");
    }
    return request;
}

}  // namespace kadrix::tools
