/*
 * Parses the text of the PC settings file into PcSettings, line by line, and stops at the first
 * error. parse_pc_settings cuts the text into lines for a SettingsParser, which starts from the
 * defaults, keeps the current section and the keys already set, and passes each value to a handler
 * found in a table or, for a drive, straight to drive. Handlers return nothing on success and a
 * message on failure; parse_pc_settings adds the line number and describe the file name.
 * read_pdf_setting sends one PDF key through the same parser, so both ways in apply the same
 * checks.
 */
#include "platform/settings/pc_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <map>
#include <vector>

#include "platform/printer/label_positions.h"
#include "platform/printer/sheet_positions.h"
#include "platform/settings/command_words.h"

namespace kadrix::platform {

namespace fs = std::filesystem;

namespace {

constexpr int max_timeout_s = 3600;
// The messages of offset and scale spell these limits out in words, so a changed limit needs its
// message changed too.
constexpr double max_offset_mm = 100;
constexpr double min_scale_percent = 50;
constexpr double max_scale_percent = 200;

using LineError = std::optional<std::string>;

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Changes ASCII letters only, whatever the locale; the bytes of UTF-8 text pass through as they
// are.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return out;
}

std::string quoted(std::string_view s) {
    std::string out(1, '"');
    out.append(s).push_back('"');
    return out;
}

// A tab is let through because it counts as a blank. Taking unsigned char matters: where char is
// signed, the bytes of UTF-8 text would be negative and so fall below 0x20.
bool has_control_character(std::string_view s) {
    return std::any_of(s.begin(), s.end(),
                       [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; });
}

// Without "." and ".." steps and without a trailing slash.
fs::path tidy(const fs::path& path) {
    // Works on the text of the path alone, so links are not followed. "/srv/labels/" has no file
    // name after its last slash and parent_path makes it "/srv/labels"; the root is kept, as its
    // slash is all there is.
    const fs::path normal = path.lexically_normal();
    return normal.has_filename() || normal == normal.root_path() ? normal : normal.parent_path();
}

// An absolute path, or one starting with ~/ (the home folder).
LineError to_path(std::string_view value, const fs::path& home, fs::path& out) {
    // Only the bare ~ is known: "~name/x" goes on to the test below and is refused as not
    // absolute.
    if (value == "~" || value.starts_with("~/")) {
        if (home.empty()) {
            return "~ stands for the home folder, and it is not known (HOME is not set)";
        }
        // For "~/labels" the slash is skipped as well, because operator/ would take "/labels" for
        // an absolute path and drop the home folder. A lone ~ joins an empty part, and tidy
        // removes the slash that leaves.
        out = tidy(home / std::string(value.substr(value == "~" ? 1 : 2)));
        return std::nullopt;
    }
    if (!fs::path(value).is_absolute()) {
        return quoted(value) + " is not an absolute path (start it with / or ~/)";
    }
    out = tidy(value);
    return std::nullopt;
}

// The drive letter a key names: "C" or "C:", either case.
std::optional<int> drive_index(std::string_view key) {
    if (key.size() == 2 && key[1] == ':') {
        key.remove_suffix(1);
    }
    // entry has already lowered the key, so only a to z is tested. "d:" loses its colon above and
    // gives 'd' - 'a' = 3.
    if (key.size() != 1 || key[0] < 'a' || key[0] > 'z') {
        return std::nullopt;
    }
    return key[0] - 'a';
}

enum class Section { none, drives, printer, sound };

struct SectionName {
    std::string_view name;
    Section section;
};

constexpr SectionName section_names[] = {
    {"drives", Section::drives},
    {"printer", Section::printer},
    {"sound", Section::sound},
};

// Each kind's word and what follows it: "file PATH, device PATH, ... or pdf
// FOLDER".
std::string destination_usage() {
    // Made from printer_kind_names, the table that destination searches, so the message and the
    // accepted words cannot drift apart.
    std::string usage;
    const std::size_t count = std::size(printer_kind_names);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            usage += i + 1 == count ? " or " : ", ";
        }
        usage += printer_kind_names[i].name;
        usage += ' ';
        usage += printer_kind_names[i].argument;
    }
    return usage;
}

struct SwitchName {
    std::string_view name;
    bool on;
};

constexpr SwitchName switch_names[] = {
    {"on", true},
    {"off", false},
};

// The entry of a table of names that `value` names, whatever its case.
template <typename Entry, std::size_t N>
const Entry* named(const Entry (&names)[N], std::string_view value) {
    // Only the value is lowered, so the names in a table must be in lower case to be found. No
    // match gives null.
    const std::string name = lower(value);
    for (const Entry& entry : names) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

// A whole number from `least` to `most`, and nothing else.
std::optional<int> whole_number(std::string_view text, int least, int most) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The test of end refuses "30s", which from_chars alone would read as 30. A leading blank or
    // plus sign fails in from_chars itself, and a number too big for int comes back as an error
    // code.
    if (ec != std::errc{} || end != text.data() + text.size() || value < least || value > most) {
        return std::nullopt;
    }
    return value;
}

// One or two decimal numbers separated by blanks ("1.5", "-2 0.75"), in the
// C locale whatever the user's locale is.
std::optional<std::vector<double>> numbers(std::string_view text) {
    std::vector<double> out;
    // Trimming on each pass drops the blanks between numbers: "-2 0.75" gives -2, leaves " 0.75",
    // and the next pass reads 0.75.
    while (!(text = trim(text)).empty()) {
        double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        const auto used = static_cast<std::size_t>(end - text.data());
        // A number must end at a blank or at the end of the text, so "1.5,2" is refused.
        // from_chars also reads "inf" and "nan"; a NaN would slip through the callers' range
        // tests, where every comparison with it is false. The size test refuses a third number.
        if (ec != std::errc{} || (used < text.size() && text[used] != ' ' && text[used] != '\t') ||
            !std::isfinite(value) || out.size() == 2) {
            return std::nullopt;
        }
        out.push_back(value);
        text.remove_prefix(used);
    }
    if (out.empty()) {
        return std::nullopt;
    }
    return out;
}

struct FlushName {
    std::string_view name;
    SheetFlush flush;
};

constexpr FlushName flush_names[] = {
    {"exit", SheetFlush::at_exit},
    {"run", SheetFlush::each_run},
};

constexpr int most_pdf_pages = 1'000'000;  // the largest max-pages

struct SoundName {
    std::string_view name;
    SoundMode mode;
};

constexpr SoundName sound_names[] = {
    {"bell", SoundMode::bell},
    {"console", SoundMode::console},
    {"off", SoundMode::off},
};

// Carries what one line leaves for the next: the settings so far, the section and the keys seen. A
// handler may fail after changing part of the settings, as destination does when it sets the kind
// before looking at the rest, so the result is to be taken only when every line has passed.
class SettingsParser {
public:
    explicit SettingsParser(const SettingsPlaces& places)
        : m_home(places.home), m_settings(default_pc_settings(places)) {}

    LineError line(std::string_view text, int number);
    PcSettings& settings() { return m_settings; }

private:
    using Handler = LineError (SettingsParser::*)(std::string_view value);
    // Ties a key to its section and to the handler of its value. Drive letters have no rows; entry
    // deals with them itself.
    struct Key {
        Section section;
        std::string_view name;
        Handler apply;
    };
    static const Key keys[];

    LineError header(std::string_view text);
    LineError entry(std::string_view key, std::string_view value, int number);
    LineError first_time(const std::string& name, int number);
    LineError drive(int index, std::string_view value);
    LineError destination(std::string_view value);
    LineError timeout(std::string_view value);
    LineError outline(std::string_view value);
    LineError offset(std::string_view value);
    LineError scale(std::string_view value);
    LineError sheet(std::string_view value);
    LineError code(std::string_view value);
    LineError start(std::string_view value);
    LineError flush(std::string_view value);
    LineError max_pages(std::string_view value);
    LineError speaker(std::string_view value);

    fs::path m_home;
    PcSettings m_settings;
    Section m_section = Section::none;
    std::map<std::string, int> m_set_on_line;  // "section.key" -> line
};

// A key added here also belongs in the messages of entry, which list the keys in words, and a PDF
// key in pdf_keys of read_pdf_setting as well.
const SettingsParser::Key SettingsParser::keys[] = {
    {Section::printer, "destination", &SettingsParser::destination},
    {Section::printer, "timeout", &SettingsParser::timeout},
    {Section::printer, "outline", &SettingsParser::outline},
    {Section::printer, "offset", &SettingsParser::offset},
    {Section::printer, "scale", &SettingsParser::scale},
    {Section::printer, "sheet", &SettingsParser::sheet},
    {Section::printer, "code", &SettingsParser::code},
    {Section::printer, "start", &SettingsParser::start},
    {Section::printer, "flush", &SettingsParser::flush},
    {Section::printer, "max-pages", &SettingsParser::max_pages},
    {Section::sound, "speaker", &SettingsParser::speaker},
};

LineError SettingsParser::line(std::string_view text, int number) {
    // Tested before anything else, so a control character is refused even in a comment line.
    if (has_control_character(text)) {
        return "the line holds a control character";
    }
    text = trim(text);
    // A # or ; begins a comment only at the start of a line. Further on it is part of the value,
    // so a path or a command may hold one.
    if (text.empty() || text.front() == '#' || text.front() == ';') {
        return std::nullopt;
    }
    if (text.front() == '[') {
        return header(text);
    }
    // The first = divides the line, and later ones stay in the value, as in "destination = command
    // lp -o media=label".
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) {
        return "expected \"[section]\" or \"key = value\"";
    }
    return entry(trim(text.substr(0, equals)), trim(text.substr(equals + 1)), number);
}

LineError SettingsParser::header(std::string_view text) {
    // A lone "[" fails here, as its last character is not "]". What passes has at least two
    // characters, so size() - 2 below cannot wrap around.
    if (text.back() != ']') {
        return "a section header ends with \"]\"";
    }
    const std::string name = lower(trim(text.substr(1, text.size() - 2)));
    for (const auto& s : section_names) {
        if (s.name == name) {
            // A section may be opened again later. The keys already set are remembered across
            // headers, so a repeated key is still found.
            m_section = s.section;
            return std::nullopt;
        }
    }
    return "unknown section [" + name + "] (the sections are [drives], [printer] and [sound])";
}

LineError SettingsParser::entry(std::string_view key_text, std::string_view value, int number) {
    const std::string key = lower(key_text);
    if (key.empty()) {
        return std::string("a key is missing before \"=\"");
    }
    if (m_section == Section::none) {
        return quoted(key_text) + " comes before any [section]";
    }
    // Refused here for all keys, so the handlers can count on a value that is not empty and, since
    // line trimmed it, has no blanks at its ends.
    if (value.empty()) {
        return "no value for " + quoted(key_text);
    }
    if (m_section == Section::drives) {
        const auto index = drive_index(key);
        if (!index) {
            return quoted(key_text) + " is not a drive letter (A to Z)";
        }
        // "c", "C" and "C:" all become "drive C", so they count as the same setting and the second
        // one is refused.
        if (auto error = first_time("drive " + std::string(1, char('A' + *index)), number)) {
            return error;
        }
        return drive(*index, value);
    }
    for (const auto& k : keys) {
        if (k.section == m_section && k.name == key) {
            if (auto error = first_time(key, number)) {
                return error;
            }
            return (this->*k.apply)(value);
        }
    }
    return "unknown key " + quoted(key_text) +
           (m_section == Section::printer
                ? " in [printer] (the keys are destination, timeout, outline, offset, scale, "
                  "sheet, code, start, flush and max-pages)"
                : " in [sound] (the key is speaker)");
}

// The name is both the map's key and the start of the message. It carries no section, so two
// sections cannot each have a key of the same name without clashing here.
LineError SettingsParser::first_time(const std::string& name, int number) {
    // emplace leaves an existing entry alone, so on a repeat at->second is still the line that set
    // the key first.
    const auto [at, inserted] = m_set_on_line.emplace(name, number);
    if (!inserted) {
        return name + " is already set on line " + std::to_string(at->second);
    }
    return std::nullopt;
}

LineError SettingsParser::drive(int index, std::string_view value) {
    fs::path folder;
    if (auto error = to_path(value, m_home, folder)) {
        return error;
    }
    m_settings.drives[static_cast<std::size_t>(index)] = folder;
    return std::nullopt;
}

LineError SettingsParser::destination(std::string_view value) {
    // With no blank in the value this is npos, and substr(0, npos) is the whole value: a kind
    // given alone is still recognised, and the message then says what it lacks.
    const auto blank = value.find_first_of(" \t");
    const std::string kind_name = lower(value.substr(0, blank));
    // Only the word for the kind is lowered; the path or command keeps its case.
    const std::string_view rest =
        blank == std::string_view::npos ? std::string_view{} : trim(value.substr(blank));
    const auto* kind = std::find_if(std::begin(printer_kind_names), std::end(printer_kind_names),
                                    [&](const auto& k) { return k.name == kind_name; });
    if (kind == std::end(printer_kind_names)) {
        return "unknown printer destination " + quoted(value.substr(0, blank)) + " (use " +
               destination_usage() + ")";
    }
    PrinterSettings& printer = m_settings.printer;
    printer.kind = kind->kind;
    if (kind->kind == PrinterKind::command) {
        auto words = split_command_words(rest);
        if (auto* error = std::get_if<std::string>(&words)) {
            return *error;
        }
        printer.command = std::get<std::vector<std::string>>(std::move(words));
        // A command of just "" splits into one empty word, so testing for no words is not enough.
        if (printer.command.empty() || printer.command.front().empty()) {
            return std::string("a printer command needs a program to run");
        }
        // The defaults put the default printer file here. Each kind clears the field it does not
        // use, so no stale path or command stays beside the new one.
        printer.path.clear();
        return std::nullopt;
    }
    if (rest.empty()) {
        return "a printer " + kind_name + " needs a " + lower(kind->argument);
    }
    printer.command.clear();
    // All of the rest is one path, blanks included. Quotes are not taken off here, so a path put
    // in quotes is refused as not absolute.
    return to_path(rest, m_home, printer.path);
}

LineError SettingsParser::timeout(std::string_view value) {
    const auto seconds = whole_number(value, 1, max_timeout_s);
    if (!seconds) {
        return "the printer timeout is whole seconds from 1 to " + std::to_string(max_timeout_s) +
               ", not " + quoted(value);
    }
    m_settings.printer.timeout = std::chrono::seconds{*seconds};
    return std::nullopt;
}

LineError SettingsParser::outline(std::string_view value) {
    if (const auto* s = named(switch_names, value)) {
        m_settings.printer.pdf.outline = s->on;
        return std::nullopt;
    }
    return "the outline is on or off, not " + quoted(value);
}

// RIGHT DOWN in millimetres; one number moves right only.
LineError SettingsParser::offset(std::string_view value) {
    const auto mm = numbers(value);
    // numbers never returns an empty list, so once this test has passed front() is there to read.
    if (!mm || std::any_of(mm->begin(), mm->end(),
                           [](double v) { return std::fabs(v) > max_offset_mm; })) {
        return "the offset is millimetres right and down, each from -100 to 100 (for example "
               "\"1.5 -0.5\"), not " +
               quoted(value);
    }
    m_settings.printer.pdf.offset_right_mm = mm->front();
    // One number sets the downward offset to 0 and does not keep an earlier one: "1.5" gives 1.5
    // right and 0 down.
    m_settings.printer.pdf.offset_down_mm = mm->size() == 2 ? mm->back() : 0.0;
    return std::nullopt;
}

// PERCENT for both directions, or ACROSS DOWN.
LineError SettingsParser::scale(std::string_view value) {
    const auto percent = numbers(value);
    if (!percent || std::any_of(percent->begin(), percent->end(), [](double v) {
            return v < min_scale_percent || v > max_scale_percent;
        })) {
        return "the scale is a percentage from 50 to 200, or one across and one down (for "
               "example \"100.5 99.8\"), not " +
               quoted(value);
    }
    // Kept as a factor, not as a percentage: "100.5 99.8" gives 1.005 and 0.998. With a single
    // number front() and back() are the same element, so both directions get it.
    m_settings.printer.pdf.scale_across = percent->front() / 100;
    m_settings.printer.pdf.scale_down = percent->back() / 100;
    return std::nullopt;
}

// A sheet template's name, or none for a page per label.
LineError SettingsParser::sheet(std::string_view value) {
    // Tested before the name, so no template called none can be chosen, in either case. Any other
    // name is stored with its case unchanged.
    if (lower(value) == "none") {
        m_settings.printer.pdf.sheet.clear();
        return std::nullopt;
    }
    if (!is_sheet_name(value)) {
        return "the sheet is a template's name such as letter-80 (letters, digits, -, _ and .), "
               "or none, not " +
               quoted(value);
    }
    m_settings.printer.pdf.sheet = std::string(value);
    return std::nullopt;
}

LineError SettingsParser::code(std::string_view value) {
    if (const auto named = code_named(lower(value))) {
        m_settings.printer.pdf.code = *named;
        return std::nullopt;
    }
    return "the code is datamatrix, qr, code128 or none, not " + quoted(value);
}

// "next", or the position of the first label after the system starts.
LineError SettingsParser::start(std::string_view value) {
    // start_at_next goes into the same field as a position, so readers of start must test for it
    // before using the number.
    if (lower(value) == "next") {
        m_settings.printer.pdf.start = start_at_next;
        return std::nullopt;
    }
    // The limit is the general one, not that of the chosen sheet, whose name may come on a later
    // line or not at all.
    const auto position = whole_number(value, 1, max_sheet_position);
    if (!position) {
        return "the start is next or the position on the sheet, a whole number from 1, not " +
               quoted(value);
    }
    m_settings.printer.pdf.start = *position;
    return std::nullopt;
}

LineError SettingsParser::flush(std::string_view value) {
    if (const auto* f = named(flush_names, value)) {
        m_settings.printer.pdf.flush = f->flush;
        return std::nullopt;
    }
    return "the flush is exit or run, not " + quoted(value);
}

LineError SettingsParser::max_pages(std::string_view value) {
    const auto pages = whole_number(value, 1, most_pdf_pages);
    if (!pages) {
        return "the max-pages is the most pages of one PDF, a whole number from 1 to " +
               std::to_string(most_pdf_pages) + ", not " + quoted(value);
    }
    m_settings.printer.pdf.max_pages = *pages;
    return std::nullopt;
}

LineError SettingsParser::speaker(std::string_view value) {
    if (const auto* s = named(sound_names, value)) {
        m_settings.sound = s->mode;
        return std::nullopt;
    }
    return "unknown speaker " + quoted(value) + " (use bell, console or off)";
}

}  // namespace

std::array<std::optional<fs::path>, drive_count> PcSettings::drive_folders(
    const fs::path& start_folder) const {
    // Fills in a copy, so drives itself still shows whether the settings named a folder for C:.
    auto folders = drives;
    if (!folders['C' - 'A']) {
        folders['C' - 'A'] = start_folder;
    }
    return folders;
}

PcSettings default_pc_settings(const SettingsPlaces& places) {
    PcSettings settings;
    settings.printer.kind = PrinterKind::file;
    settings.printer.path = places.default_printer_file;
    return settings;
}

SettingsError settings_too_large() {
    return SettingsError{0, "it is larger than 1 MiB; it cannot be a settings file"};
}

SettingsResult parse_pc_settings(std::string_view text, const SettingsPlaces& places) {
    if (text.size() > max_settings_bytes) {
        return settings_too_large();
    }
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);  // a byte order mark some editors write
    }
    SettingsParser parser(places);
    int number = 0;  // at most max_settings_bytes lines
    while (!text.empty()) {
        ++number;
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line end needs its own case: npos + 1 wraps around to 0, nothing
        // would be removed and the loop would not end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Files with CR LF line ends are accepted this way; the CR would otherwise be refused as a
        // control character.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (auto error = parser.line(line, number)) {
            return SettingsError{number, std::move(*error)};
        }
    }
    // settings() returns a reference, so without the move the whole settings would be copied out
    // of a parser that ends here.
    return std::move(parser.settings());
}

std::optional<std::string> read_pdf_setting(std::string_view key, std::string_view value,
                                            PdfOptions& options) {
    const std::string name = lower(key);
    constexpr std::string_view pdf_keys[] = {"outline", "offset", "scale", "sheet",
                                             "code",    "start",  "flush", "max-pages"};
    // Keeps out destination and timeout, which are [printer] keys but not PDF options. It also
    // means that only a known name goes into the line put together below, never one holding a = or
    // a comment sign.
    if (std::find(std::begin(pdf_keys), std::end(pdf_keys), name) == std::end(pdf_keys)) {
        return "unknown PDF setting " + quoted(key) +
               " (the keys are outline, offset, scale, sheet, code, start, flush and max-pages)";
    }
    if (value.find_first_of("\r\n") != std::string_view::npos) {
        return "the line holds a control character";
    }
    // Empty places will do, because no PDF key takes a path and so the home folder is not needed.
    // A new parser for each call also lets a caller give the same key again: the later value
    // replaces the earlier one and is not refused as already set.
    SettingsParser parser(SettingsPlaces{});
    parser.settings().printer.pdf = options;
    if (auto error = parser.line("[printer]", 1)) {
        return error;
    }
    // Written out as a line of the file, so the value is trimmed, and refused when empty, just as
    // it would be there.
    if (auto error = parser.line(name + " = " + std::string(value), 2)) {
        return error;
    }
    // Reached only on success; after an error the caller's options are as they were.
    options = parser.settings().printer.pdf;
    return std::nullopt;
}

std::string describe(const SettingsError& error, const fs::path& file) {
    std::string where = file.string();
    if (error.line > 0) {
        where += ", line " + std::to_string(error.line);
    }
    return where + ": " + error.message;
}

}  // namespace kadrix::platform
