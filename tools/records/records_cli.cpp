// Commands are rows of a table (name, options, the function that builds
// and runs its request); a new command is one more row.
#include "tools/records/records_cli.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "labels/formats/formats.h"
#include "platform/filled_text.h"
#include "platform/version.h"
#include "platform/visible_text.h"
#include "platform/word_list.h"
#include "tools/records/record_columns.h"
#include "tools/records/record_commands.h"

namespace kadrix::records {

namespace {

// The paragraphs of the usage that list the formats are filled to lines of
// 79 characters, an option's description under its column.
constexpr std::size_t usage_width = 79;
// As wide as the text in front of each option's description, so that the wrapped lines of the
// --format paragraph stay under the first one. Changing the column means changing the literal text
// of the other options too.
constexpr std::string_view option_column = "                        ";

// The usage, its lists of formats and columns from the format tables.
std::string usage_text() {
    namespace formats = labels::formats;
    // One list feeds both the --format choice of the first line and the option's own description,
    // so the two cannot name different formats.
    const std::vector<std::string> names = formats::program_names();
    return "Usage: kadrix-records export DIR [--format " + platform::listed(names, "|", "|") +
           "] [-o FILE.xlsx|FILE.ods|FILE.csv]\n" +
           R"(                             [--table xlsx|ods|csv] [--for-spreadsheet]
       kadrix-records import FILE.xlsx|FILE.ods|FILE.csv|- --to DIR [--format F]
                             [--replace] [--dry-run] [--ignore-unknown]
                             [--pad-accession] [--table xlsx|ods|csv]
                             [--encoding cp1252]
       kadrix-records find DIR TEXT...

)" +
           platform::filled_text("Copies label records between the data files of a folder (" +
                                     platform::listed(formats::data_file_names("NAME"), ", ") +
                                     ") and a table: a spreadsheet workbook (XLSX for Excel, ODS "
                                     "for LibreOffice: a sheet for each program, every cell "
                                     "text) or a CSV table (UTF-8, comma-separated, a header "
                                     "row naming the columns).",
                                 usage_width) +
           R"(
  export   every data file of DIR as one table, ordered by accession number,
           to standard output or FILE; all formats unless --format names one
  import   the rows of FILE (- for standard input) as data files of DIR;
           every row is checked first, and if any is bad nothing is written
  find     the records of DIR holding every TEXT (any case): their file name
           and first text line

)" +
           platform::filled_text("only records of program F (" + platform::listed(names, " or ") +
                                     "); for import, the format of a table without a format "
                                     "column",
                                 usage_width, "  -f, --format F        ", option_column) +
           R"(  -o, --output FILE     export: write the table to FILE (replaced once whole);
                        its kind by its name: .xlsx, .ods, else CSV
      --table KIND      the kind of table (xlsx, ods, csv) where no file name
                        tells it, as on standard input and output
      --for-spreadsheet export: a CSV value beginning with =, +, - or @ goes
                        behind a tab, so that a spreadsheet does not compute it
                        (import takes the tab off)
  -t, --to DIR          import: the folder of the data files
      --replace         import: replace existing data files of the same name
                        (a version saved there after the check is kept)
      --dry-run         import: check and tell what would be written; write
                        nothing
      --ignore-unknown  import: leave out columns that no format has
      --pad-accession   import: pad an accession number of digits that lost
                        its leading zeros (101) with zeros (00000101)
      --encoding cp1252 import: the CSV table is Windows-1252, as Excel saves
                        plain "CSV" on Windows
  -h, --help            this text
      --version         the version

)" +
           platform::filled_text("Columns, named as the form shows them: " +
                                     columns_described(formats::all_formats()) +
                                     "; and format when several formats share a CSV table. "
                                     "Only accession is needed: a missing line or suffix is "
                                     "empty, a missing setting what the form starts with. See "
                                     "docs/records.md.",
                                 usage_width) +
           R"(
Exit status: 0 when all went well, 1 when some input was bad (a data file
that is no record, a link skipped, a bad row: nothing imported; an import
that stopped: the count written is told), 2 for a wrong command line.
)";
}

// Thrown while the command line is parsed and while a run function builds its request, and turned
// into one line on the error stream by run_records_tool. Text the user typed goes through
// visible_text before it enters the message, which keeps control characters out of that line.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One accepted option. The long name stands without its dashes and is also the key under which
// parse stores the option; a short name of 0 means the option has none.
struct OptionDef {
    std::string_view long_name;
    char short_name = 0;
    bool takes_value = false;
};

// What parse made of a command's arguments. Options are keyed by long name however they were
// typed, so -o and --output both end up under "output".
struct Arguments {
    std::vector<std::string> operands;
    std::map<std::string, std::string, std::less<>> options;  // a flag holds ""

    // Tells whether the option was given at all, which is the only question to ask of a flag,
    // since its stored value is empty.
    bool has(std::string_view name) const { return options.contains(name); }
    // Keeps an option that was not given (nullopt) apart from one given an empty value, as in
    // --format=, which yields an empty string.
    std::optional<std::string> value(std::string_view name) const {
        const auto it = options.find(name);
        return it == options.end() ? std::nullopt : std::optional(it->second);
    }
};

// Expects the argument with its dashes but without any =VALUE. The pointer returned points into
// the table passed in, so that table must outlive it.
const OptionDef* find_option(std::span<const OptionDef> known, std::string_view argument) {
    const auto found = std::find_if(known.begin(), known.end(), [&](const OptionDef& o) {
        // A single dash takes exactly one letter: -f is found, while -format and -f350 match
        // nothing and are reported as unknown.
        return argument.starts_with("--") ? o.long_name == argument.substr(2)
                                          : argument.size() == 2 && o.short_name == argument[1];
    });
    return found == known.end() ? nullptr : &*found;
}

// --name VALUE, --name=VALUE, -x VALUE, flags, operands, and -- before
// operands that begin with a dash.
Arguments parse(std::span<const std::string_view> arguments, std::span<const OptionDef> known) {
    Arguments parsed;
    bool options_end = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // A lone dash counts as an operand, because import reads standard input under that name.
        // Once options_end is set everything is an operand, even a second "--".
        if (options_end || argument == "-" || !argument.starts_with("-")) {
            parsed.operands.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            options_end = true;
            continue;
        }
        std::optional<std::string_view> inline_value;
        // Only long options are split, and at the first equals sign: --to=a=b gives option --to
        // and value a=b. With -f=350 nothing is split, so the whole argument is looked up and is
        // unknown.
        if (const auto eq = argument.find('='); argument.starts_with("--") && eq != argument.npos) {
            inline_value = argument.substr(eq + 1);
            argument = argument.substr(0, eq);
        }
        const OptionDef* option = find_option(known, argument);
        if (option == nullptr) {
            throw UsageError("unknown option '" + platform::visible_text(argument) + "'");
        }
        // This tests whether a value was attached, not whether it is empty, so --replace= is
        // refused just like --replace=yes.
        if (!option->takes_value && inline_value) {
            throw UsageError("option '--" + std::string(option->long_name) + "' takes no value");
        }
        std::string value(inline_value.value_or(""));
        // An attached value, even an empty one, satisfies the option; the next argument is
        // consulted only when there was no equals sign.
        if (option->takes_value && !inline_value) {
            if (i + 1 == arguments.size()) {
                throw UsageError("option '--" + std::string(option->long_name) + "' needs a value");
            }
            // The next argument is taken as it stands, even if it begins with a dash: "-o -"
            // stores "-" as the output. Advancing i keeps the value from being read again as an
            // operand or option.
            value = arguments[++i];
        }
        // A repeated option overwrites the earlier one, so the last one given wins.
        parsed.options[std::string(option->long_name)] = value;
    }
    return parsed;
}

// Null means that --format was not given, and the caller decides what that stands for:
// formats_option takes every format, while run_import passes the null on in its request. An
// unknown name never comes back as null; it throws.
const labels::FormatTable* format_option(const Arguments& arguments) {
    const auto name = arguments.value("format");
    if (!name) {
        return nullptr;
    }
    const labels::FormatTable* table = labels::formats::format_named(*name);
    if (table == nullptr) {
        throw UsageError("--format " + platform::visible_text(*name) + ": the formats are " +
                         platform::listed(labels::formats::program_names(), " and "));
    }
    return table;
}

// Export and find need a list to work through, so one named format becomes a list of one and no
// name becomes the list of all formats.
std::vector<const labels::FormatTable*> formats_option(const Arguments& arguments) {
    if (const auto* table = format_option(arguments)) {
        return {table};
    }
    const auto all = labels::formats::all_formats();
    return {all.begin(), all.end()};
}

// Both bounds are inclusive. With bounds 1 and 1 and the text "DIR", no operand gives "missing
// DIR" and two give "too many operands: expected DIR".
void expect_operands(const Arguments& arguments, std::size_t least, std::size_t most,
                     std::string_view what) {
    const std::size_t n = arguments.operands.size();
    if (n < least || n > most) {
        throw UsageError(std::string(n < least ? "missing " : "too many operands: expected ") +
                         std::string(what));
    }
}

// No value means that --table was not given, which leaves the caller free to go by the file name
// or a default; an unknown kind throws instead.
std::optional<TableKind> table_option(const Arguments& arguments) {
    const auto name = arguments.value("table");
    if (!name) {
        return std::nullopt;
    }
    const auto kind = table_kind_named(*name);
    if (!kind) {
        throw UsageError("--table " + platform::visible_text(*name) +
                         ": the kinds are csv, xlsx and ods");
    }
    return kind;
}

// Settles the whole request before export_records is called, so a wrong option is reported before
// any record is exported.
int run_export(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    expect_operands(arguments, 1, 1, "DIR");
    ExportRequest request{arguments.operands[0], formats_option(arguments), std::nullopt};
    // An output of "-" is treated like no output at all: the field stays empty, as it does for
    // standard output.
    if (const auto output = arguments.value("output"); output && *output != "-") {
        request.output = *output;
    }
    // An explicit --table beats the file name. For example, -o set.ods alone takes its kind from
    // the name, -o set.ods --table csv is CSV, and with neither an output file nor --table the
    // kind is CSV.
    const auto named = table_option(arguments);
    request.kind =
        request.output && !named ? table_kind_of(*request.output) : named.value_or(TableKind::csv);
    request.for_spreadsheet = arguments.has("for-spreadsheet");
    // This has to follow the choice of kind, since a workbook may have been chosen by the file
    // name alone, without --table.
    if (request.for_spreadsheet && request.kind != TableKind::csv) {
        throw UsageError("--for-spreadsheet is for a CSV table (a workbook holds text cells)");
    }
    return export_records(request, out, err);
}

// Checks and copies the options into the request; the rows themselves are the business of
// import_records.
int run_import(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    expect_operands(arguments, 1, 1, "FILE");
    const auto to = arguments.value("to");
    if (!to) {
        throw UsageError("import needs --to DIR, the folder of the data files");
    }
    ImportRequest request;
    // This field holds the FILE operand whatever its kind, so it may also be a workbook's name or
    // "-".
    request.csv = arguments.operands[0];
    request.folder = *to;
    request.format = format_option(arguments);
    request.replace = arguments.has("replace");
    request.dry_run = arguments.has("dry-run");
    request.ignore_unknown = arguments.has("ignore-unknown");
    request.pad_accession = arguments.has("pad-accession");
    // Unlike export, no kind is settled here: without --table the request goes on without one.
    request.kind = table_option(arguments);
    if (const auto encoding = arguments.value("encoding")) {
        // Only these exact spellings are accepted. Naming utf-8 is allowed and sets the flag to
        // false.
        if (*encoding != "cp1252" && *encoding != "utf-8") {
            throw UsageError("--encoding " + platform::visible_text(*encoding) +
                             ": the encodings are utf-8 and cp1252 (Windows-1252)");
        }
        request.windows_1252 = *encoding == "cp1252";
    }
    return import_records(request, out, err);
}

int run_find(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    // The largest std::size_t serves as "no upper limit". The lower bound of two ensures that
    // there is a folder and at least one text, so that begin() + 1 below is a valid start of the
    // texts.
    expect_operands(arguments, 2, static_cast<std::size_t>(-1), "DIR and TEXT");
    FindRequest request{arguments.operands[0],
                        {arguments.operands.begin() + 1, arguments.operands.end()},
                        formats_option(arguments)};
    return find_records(request, out, err);
}

// Belongs in the table of every command, because run_command looks for "help" among the parsed
// options and parse accepts only what the table lists.
constexpr OptionDef help_option{"help", 'h', false};
constexpr OptionDef format_choice{"format", 'f', true};

constexpr OptionDef table_choice{"table", 0, true};

// An option is known only to the commands that list it, so export --replace is an unknown option.
// The long names must match the strings that the run functions ask for, because a misspelt one
// would simply look as if it had not been given.
constexpr OptionDef export_options[] = {
    help_option, format_choice, {"output", 'o', true}, table_choice, {"for-spreadsheet", 0, false},
};
constexpr OptionDef import_options[] = {
    help_option,           format_choice,
    {"to", 't', true},     {"replace", 0, false},
    {"dry-run", 0, false}, {"ignore-unknown", 0, false},
    table_choice,          {"pad-accession", 0, false},
    {"encoding", 0, true},
};
constexpr OptionDef find_options[] = {help_option, format_choice};

// One row of the command table. The run function receives options already checked against the
// row's own list, but must check the number of operands itself; what it returns becomes the exit
// status.
struct Command {
    std::string_view name;
    std::span<const OptionDef> options;
    int (*run)(const Arguments&, std::ostream& out, std::ostream& err);
};

constexpr Command commands[] = {
    {"export", export_options, run_export},
    {"import", import_options, run_import},
    {"find", find_options, run_find},
};

int run_command(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err) {
    // An empty view stands in when there are no arguments, so that the comparisons below need no
    // check of their own; the missing command is reported after them.
    const std::string_view first = arguments.empty() ? std::string_view() : arguments[0];
    if (first == "--help" || first == "-h") {
        out << usage_text();
        return exit_done;
    }
    if (first == "--version") {
        out << "kadrix-records " << kadrix::version << "\n";
        return exit_done;
    }
    // Without this check an empty command line would be reported as an unknown command with an
    // empty name.
    if (arguments.empty()) {
        throw UsageError("no command given (export, import or find)");
    }
    const auto* command = std::find_if(std::begin(commands), std::end(commands),
                                       [&](const Command& c) { return c.name == first; });
    if (command == std::end(commands)) {
        // Options belong behind the command, so "--format 350 export" ends here as an unknown
        // option rather than being parsed.
        throw UsageError(
            std::string(first.starts_with("-") ? "unknown option '" : "unknown command '") +
            platform::visible_text(first) + "'");
    }
    // The command's own name is dropped first, so operands[0] is the first word behind it.
    const Arguments parsed = parse(arguments.subspan(1), command->options);
    // Help is answered before the operands are checked, so "import --help" works without a FILE.
    // The options were parsed before that, so an unknown one beside --help is still an error.
    if (parsed.has("help")) {
        out << usage_text();
        return exit_done;
    }
    return command->run(parsed, out, err);
}

}  // namespace

int run_records_tool(std::span<const std::string_view> arguments, std::ostream& out,
                     std::ostream& err) {
    // Only a wrong command line is handled here; any other exception passes through to the caller.
    try {
        return run_command(arguments, out, err);
    } catch (const UsageError& e) {
        err << "kadrix-records: " << e.what() << " (see kadrix-records --help)\n";
        return exit_usage;
    }
}

}  // namespace kadrix::records
