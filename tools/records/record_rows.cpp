// Row checks in the order a reader of the messages needs them: the text of
// each value (UTF-8, code page 437, no control characters), then what the
// value may be (its length, its list, a file name), then that the record
// line reads back as the row.
#include "tools/records/record_rows.h"

#include <algorithm>
#include <cstdint>

#include "labels/common/record_line.h"
#include "labels/formats/formats.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/files/dos_name.h"
#include "platform/utf8.h"
#include "platform/visible_text.h"
#include "platform/word_list.h"
#include "tools/records/setting_choices.h"

namespace kadrix::records {

namespace {

using labels::FormatTable;
using labels::LabelSettings;
using labels::RecordValue;
using tools::SavedRecord;

// Serves reading and writing alike: a const record gives a const reference, so row_of and the
// checks cannot change it, while take_value assigns through it. The branches must yield the same
// type, as the return type is deduced.
template <typename Saved>
auto& stored_value(Saved& saved, const RecordValue& v) {
    if (v.field != 0) {
        return saved.record.field(v.field);
    }
    if (v.setting != nullptr) {
        return saved.settings.*(v.setting);
    }
    // With field 0 and no setting, the value is the suffix. A new kind of value would end up here
    // unless it is tested above.
    return saved.accessionSuffix;
}

// Outside text quoted in a message, its controls shown by name.
std::string in_quotes(std::string_view text) {
    return "\"" + platform::visible_text(text) + "\"";
}

// A header name as a spreadsheet user may have typed it: blanks around it
// and the case do not count.
std::string normalized(std::string_view name) {
    const auto first = name.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    // The search from the end cannot fail here, as a character other than a blank was found above.
    // Only spaces are cut; a tab stays part of the name and keeps it from matching.
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    std::string out(name);
    // Only A to Z are lowered, by hand, so the result does not depend on the locale and the bytes
    // of a UTF-8 character stay as they are.
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return out;
}

// Built at the first call and kept for the whole run, so the reference stays valid and looking up
// a name does not build the list again.
const std::vector<Column>& every_column() {
    static const std::vector<Column> columns = columns_for(labels::formats::all_formats());
    return columns;
}

// Compares exactly, so the name must have gone through normalized() first.
bool is_known(std::string_view name) {
    const auto& columns = every_column();
    return std::any_of(columns.begin(), columns.end(),
                       [&](const Column& c) { return c.name == name; });
}

// The separators other than the comma that spreadsheets save with: some
// locales' CSV, and tab-separated text.
struct OtherSeparator {
    char separator;
    std::string_view named;
};
constexpr OtherSeparator other_separators[] = {{';', "semicolons (;)"}, {'\t', "tabs"}};

// Whether a header field holds `separator` and a part of it between
// separators names a column.
bool splits_into_columns(std::string_view field, char separator) {
    // Without this test a plain header field "accession" would count as one part that names a
    // column, and a good comma-separated header would be refused.
    if (field.find(separator) == std::string_view::npos) {
        return false;
    }
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(field.find(separator, start), field.size());
        if (is_known(normalized(field.substr(start, end - start)))) {
            return true;
        }
        if (end == field.size()) {
            return false;
        }
        start = end + 1;
    }
}

// A header saved with another separator reads as one field (or a few)
// holding it: a part between separators that names a column tells it.
std::optional<Problem> separator_problem(const CsvRow& header) {
    // One known name beside a separator is enough, and the first hit is the only one reported. A
    // field that holds a semicolon but no known name passes here and is judged later as a column
    // name.
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        for (const auto& other : other_separators) {
            if (splits_into_columns(header.fields[i], other.separator)) {
                return Problem{header.line, static_cast<int>(i + 1), "",
                               "the columns are separated by " + std::string(other.named) +
                                   "; save the table as CSV with a comma (,) as the separator"};
            }
        }
    }
    return std::nullopt;
}

std::string code_point_name(char32_t cp) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string digits;
    // Starts at the highest digit shown: four digits up to U+FFFF, six above. 0x9 gives U+0009 and
    // 0x1F600 gives U+01F600.
    for (int shift = cp > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) {
        digits += hex[(cp >> shift) & 0xF];
    }
    return "U+" + digits;
}

// The control ranges below the space and from 80 to 9F hex, and DEL between them.
bool is_control(char32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0);
}

// The value in code page 437, or what keeps it from a data file.
struct Cp437Text {
    // One byte per character, so its size can be compared with a field's width. Left empty when
    // there is a problem.
    std::string text;
    std::string problem;  // empty when the text is good
};

// Stops at the first character that cannot be stored, so a value gets one message even if it holds
// several such characters.
Cp437Text cp437_text(std::string_view utf8) {
    std::string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // The call moves pos past the character it decodes; nothing else in the loop advances it.
        const auto cp = platform::decode_utf8(utf8, pos);
        if (!cp) {
            return {{}, "is not UTF-8 text"};
        }
        // Line ends are control characters too, so they have to be tested before is_control() to
        // get their own wording.
        if (*cp == '\r' || *cp == '\n') {
            return {{}, "holds a line end"};
        }
        if (is_control(*cp)) {
            return {{}, "holds the control character " + code_point_name(*cp)};
        }
        const auto byte = platform::unicode_to_cp437(*cp);
        std::string shown;
        platform::append_utf8(shown, *cp);
        if (!byte) {
            return {{},
                    "holds " + in_quotes(shown) + " (" + code_point_name(*cp) +
                        "), which code page 437 cannot hold"};
        }
        // Code page 437 also has pictures at the codes below 20 hex, such as the smiley U+263A at
        // 01. They can be converted, but the byte would be a control code in the record line, so
        // having a byte is not enough.
        if (*byte < 0x20) {
            return {{},
                    "holds " + in_quotes(shown) + " (" + code_point_name(*cp) +
                        "), whose code page 437 byte is a control code a data file "
                        "cannot hold"};
        }
        out += static_cast<char>(*byte);
    }
    return {out, {}};
}

// Two choices read "1 or 2", three read "1, 2 or 3". An empty value is spelled out as "empty",
// since it would otherwise leave a gap in the message.
std::string listed(const std::vector<SettingChoice>& choices) {
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        text += i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ";
        text += choices[i].value.empty() ? "empty" : std::string(choices[i].value);
    }
    return text;
}

// Empty text does not count as digits, so an empty accession number is neither padded into a row
// of zeros nor reported as having lost its leading zeros.
bool all_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// What the value may be: the accession number a file name of its exact
// length, a text line and the suffix no longer than their fields, a setting
// one of its menu's values. Nothing when it is fine.
std::optional<std::string> value_rule_problem(const FormatTable& table, const SavedRecord& saved,
                                              const RecordValue& v) {
    // The value is already in code page 437, so its size in bytes is its length in characters.
    // Messages turn it back into UTF-8. Field widths are asked for with the record's settings, so
    // all values must have been taken before this runs.
    const std::string& value = stored_value(saved, v);
    const auto length = static_cast<int>(value.size());
    if (v.setting != nullptr) {
        const auto choices = choices_of(table, v.setting);
        if (std::none_of(choices.begin(), choices.end(),
                         [&](const SettingChoice& c) { return c.value == value; })) {
            return in_quotes(platform::cp437_to_utf8(value)) + " is none of " + listed(choices);
        }
        return std::nullopt;
    }
    if (v.field == 1) {
        const int width = labels::field_width_of(table, saved.settings, 1);
        // Tested before the general length check, which would also refuse the value but without
        // saying how to repair it. With a width of 8, "4711" gets this hint and "47A1" the general
        // message. Digits are the same bytes in UTF-8, so they need no conversion.
        if (all_digits(value) && length < width) {
            return in_quotes(value) +
                   " looks like a number that lost its leading zeros: format the column as "
                   "text, or use --pad-accession";
        }
        // The accession number becomes the data file's name, so it is tried together with the
        // format's extension. A dot inside it would shift where the name ends and the extension
        // begins.
        if (length != width || value.find('.') != std::string::npos ||
            !platform::DosName::parse(value + "." + std::string(table.data_file_extension))) {
            return in_quotes(platform::cp437_to_utf8(value)) +
                   " is no accession number: " + std::to_string(width) +
                   " characters that a DOS file name may hold";
        }
        return std::nullopt;
    }
    // Settings and the accession number have returned above, so field 0 can only be the suffix
    // here.
    const int width = v.field != 0 ? labels::field_width_of(table, saved.settings, v.field)
                                   : labels::accession_suffix_width;
    if (length > width) {
        return "is " + std::to_string(length) + " characters long; the field holds " +
               std::to_string(width);
    }
    return std::nullopt;
}

}  // namespace

// Gives one cell per column, in the order of the columns, so rows of different formats line up
// under one header.
std::vector<std::string> row_of(const SavedRecord& saved, std::span<const Column> columns) {
    std::vector<std::string> row;
    row.reserve(columns.size());
    for (const auto& column : columns) {
        if (!column.value) {
            row.emplace_back(saved.table->program_name);
        } else if (value_named(*saved.table, column.name)) {
            row.push_back(platform::cp437_to_utf8(stored_value(saved, *column.value)));
        } else {
            row.emplace_back();
        }
    }
    return row;
}

namespace {

bool names(const std::vector<std::string>& named, std::string_view name) {
    return std::find(named.begin(), named.end(), name) != named.end();
}

std::string programs_listed(const std::vector<const FormatTable*>& tables) {
    std::vector<std::string> names;
    names.reserve(tables.size());
    for (const FormatTable* table : tables) {
        names.emplace_back(table->program_name);
    }
    return platform::listed(names, " and ");
}

// The problem of a header column, if any: named twice, unknown, or by the
// name the column had before the columns were named after the form (always
// told, also with --ignore-unknown: leaving it out would empty the column).
std::optional<std::string> column_problem(const std::vector<std::string>& named,
                                          const std::string& name, bool ignore_unknown) {
    // Names left out stand in `named` as "", so the same unknown column given twice is not called
    // a repetition: it is reported as unknown each time, or ignored each time.
    if (names(named, name)) {
        return "the column is named twice";
    }
    if (name == format_column || is_known(name)) {
        return std::nullopt;
    }
    if (const auto present = present_name_of(name)) {
        return "no such column: the column is called \"" + *present +
               "\" now, after the form's line number; rename it";
    }
    if (!ignore_unknown) {
        return std::string("no such column (give --ignore-unknown to leave it out)");
    }
    return std::nullopt;
}

}  // namespace

// Gathers the problems of all columns before giving up, so that they can be corrected together. A
// reader is returned only when there is none, and its m_names and m_unnamed then have one entry
// per header field, which lets read() use the same index for a row's fields.
std::variant<RowReader, std::vector<Problem>> RowReader::from_header(const CsvRow& header,
                                                                     const RowOptions& options) {
    // Has to come first: a header with the wrong separator would otherwise be reported as unknown
    // columns, which hides the real cause.
    if (auto separated = separator_problem(header)) {
        return std::vector<Problem>{*separated};
    }
    RowReader reader;
    reader.m_format = options.format;
    reader.m_pad_accession = options.pad_accession;
    std::vector<Problem> problems;
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        std::string name = normalized(header.fields[i]);
        const int column = static_cast<int>(i + 1);
        // Kept apart from m_names, where an ignored column is "" as well. A value under a blank
        // header is a problem in read(), while one under an ignored column is dropped.
        reader.m_unnamed.push_back(name.empty());
        // A spreadsheet may save a column it holds nothing in: a name "".
        if (!name.empty()) {
            if (auto problem = column_problem(reader.m_names, name, options.ignore_unknown)) {
                problems.push_back({header.line, column, header.fields[i], *problem});
            }
            if (name == format_column) {
                reader.m_format_column = i;
            } else if (!is_known(name)) {
                name.clear();
            }
        }
        reader.m_names.push_back(name);
    }
    // Stops before a format is looked for: names cleared because of a problem would make more
    // formats seem to fit.
    if (!problems.empty()) {
        return problems;
    }
    // The columns decide only when neither a format column nor an option does, and only if a
    // single format fits. Accession with label size points to 350 alone; accession with print
    // option fits both 350 and 220, so the user is asked to choose.
    if (!reader.m_format_column && reader.m_format == nullptr) {
        const auto fitting = formats_fitting(labels::formats::all_formats(), reader.m_names);
        if (fitting.size() == 1) {
            reader.m_format = fitting.front();
        } else {
            problems.push_back(
                {header.line, 0, "",
                 (fitting.empty() ? std::string("the columns are those of no one format")
                                  : "the columns fit records of " + programs_listed(fitting)) +
                     ": add a format column or give --format"});
        }
    }
    if (!names(reader.m_names, "accession")) {
        problems.push_back(
            {header.line, 0, "", "there is no column accession, which every record holds"});
    }
    if (!problems.empty()) {
        return problems;
    }
    return reader;
}

// A null result means one of two things: with a problem added to `read`, the format's name is
// unknown; without one, the row is skipped because another format was asked for. read() returns at
// once in both cases.
const FormatTable* RowReader::table_of_row(const CsvRow& row, RowRead& read) const {
    if (!m_format_column) {
        return m_format;
    }
    const std::size_t i = *m_format_column;
    const std::string name = normalized(row.fields[i]);
    const FormatTable* table = labels::formats::format_named(name);
    if (table == nullptr) {
        read.problems.push_back({row.field_lines[i], static_cast<int>(i + 1),
                                 std::string(format_column),
                                 in_quotes(row.fields[i]) + " is none of " +
                                     platform::listed(labels::formats::program_names(), " or ")});
        return nullptr;
    }
    // Tables are compared by address, so the format in RowOptions must be the very object that
    // format_named() returns.
    if (m_format != nullptr && table != m_format) {
        return nullptr;  // a row of another format than the one asked for
    }
    return table;
}

namespace {

// What a spreadsheet-safe export put in front of a value a spreadsheet
// would evaluate (a tab, which no value may hold), taken off again.
std::string_view unprotected(std::string_view value) {
    // Only a tab right before one of the four signs is taken off: "\t=A1" becomes "=A1". Any other
    // tab stays and is then refused as a control character. The length test also makes value[1]
    // readable.
    if (value.size() > 1 && value.front() == '\t' &&
        std::string_view("=+-@").find(value[1]) != std::string_view::npos) {
        value.remove_prefix(1);
    }
    return value;
}

}  // namespace

void RowReader::take_value(const FormatTable& table, const RecordValue& value, const CsvRow& row,
                           SavedRecord& saved, RowRead& read) const {
    const std::string name = column_name(value);
    // from_header refuses a column named twice, so the first match is the only one.
    const auto at = std::find(m_names.begin(), m_names.end(), name);
    if (at == m_names.end()) {
        // A register of only the columns it uses: lines and the suffix are
        // empty, a setting is what the form starts with.
        if (value.setting != nullptr) {
            const std::string_view start = starting_value(table, value.setting);
            stored_value(saved, value) = std::string(start);
            // Noted once per format and column, as two formats may start the same setting
            // differently. It is noted even if the row is refused later. This changes
            // m_defaults_used inside a const read(), so one reader must not be used by several
            // threads at once.
            const bool told = std::any_of(
                m_defaults_used.begin(), m_defaults_used.end(),
                [&](const DefaultSetting& d) { return d.table == &table && d.column == name; });
            if (!told && !start.empty()) {
                m_defaults_used.push_back(
                    {&table, name, value_with_meaning(table, value.setting, start)});
            }
        }
        return;
    }
    const auto i = static_cast<std::size_t>(at - m_names.begin());
    // The export's tab must come off before the text is checked, since a tab is a control
    // character and would be refused.
    Cp437Text text = cp437_text(unprotected(row.fields[i]));
    if (!text.problem.empty()) {
        read.problems.push_back({row.field_lines[i], static_cast<int>(i + 1), name, text.problem});
        return;
    }
    // Padding happens before the length is checked, so at a width of 8 "4711" passes as
    // "00004711". Numbers of full length or longer are left as they are for value_rule_problem to
    // judge.
    if (value.field == 1 && m_pad_accession && all_digits(text.text)) {
        const auto width =
            static_cast<std::size_t>(labels::field_width_of(table, saved.settings, 1));
        if (text.text.size() < width) {
            text.text.insert(0, width - text.text.size(), '0');
        }
    }
    stored_value(saved, value) = std::move(text.text);
}

// Works in stages and returns after a stage that found problems, so later checks can rely on the
// earlier ones: the number of fields, the format, the text of each value, what the value may be,
// and last the trip through a record line and back.
RowRead RowReader::read(const CsvRow& row) const {
    RowRead read;
    // A refused field keeps the row from passing as blank even when all its fields are empty, so
    // the refusal is still reported.
    if (row.refused.empty() && std::all_of(row.fields.begin(), row.fields.end(),
                                           [](const std::string& f) { return f.empty(); })) {
        return read;  // a blank line, or a row a spreadsheet left empty
    }
    // Must come before anything that uses a header index on the row, table_of_row included, or a
    // short row would be read past its end.
    if (row.fields.size() != m_names.size()) {
        read.problems.push_back({row.line, 0, "",
                                 "the row has " + std::to_string(row.fields.size()) +
                                     " values; the header names " + std::to_string(m_names.size()) +
                                     " columns"});
        return read;
    }
    // Decided before refused fields are reported, so a row of a format that was not asked for is
    // left out without any message.
    const FormatTable* table = table_of_row(row, read);
    if (table == nullptr) {
        return read;
    }
    for (const auto& refused : row.refused) {
        const std::size_t i = refused.field;
        read.problems.push_back({row.field_lines[i], static_cast<int>(i + 1),
                                 i < m_names.size() ? m_names[i] : std::string(), refused.why});
    }
    // Both checks catch values that would otherwise be lost silently, since take_value only looks
    // for the values of the row's own format. A label size in a 220 row is reported here; the same
    // cell left empty is fine.
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        if (m_unnamed[i] && !row.fields[i].empty()) {
            read.problems.push_back({row.field_lines[i], static_cast<int>(i + 1), "",
                                     "a value in a column without a name in the header"});
        }
        if (!m_names[i].empty() && i != m_format_column && !value_named(*table, m_names[i]) &&
            !row.fields[i].empty()) {
            read.problems.push_back({row.field_lines[i], static_cast<int>(i + 1), m_names[i],
                                     "a ." + std::string(table->data_file_extension) +
                                         " record has no such value; leave it empty"});
        }
    }
    SavedRecord saved;
    saved.table = table;
    for (const auto& v : table->record_values) {
        take_value(*table, v, row, saved, read);
    }
    // A value with bad text was not stored and is still empty. Going on would report it a second
    // time, for instance as an empty accession number.
    if (!read.problems.empty()) {
        return read;
    }
    // A value without a column is the row's own.
    const auto column_of = [&](const RecordValue& v) {
        // find() gives the size of m_names when the table lacks the column; the problem is then
        // placed on the row's line with column 0, and the message has to name the column itself.
        const auto i = static_cast<std::size_t>(
            std::find(m_names.begin(), m_names.end(), column_name(v)) - m_names.begin());
        return i < m_names.size() ? std::pair{row.field_lines[i], static_cast<int>(i + 1)}
                                  : std::pair{row.line, 0};
    };
    // Values the table has no column for are checked as well, including a setting's starting
    // value.
    for (const auto& v : table->record_values) {
        if (auto problem = value_rule_problem(*table, saved, v)) {
            const auto [line, column] = column_of(v);
            read.problems.push_back(
                {line, column, column == 0 ? std::string() : column_name(v),
                 column == 0 ? "the table has no column " + column_name(v) + ", and " + *problem
                             : *problem});
        }
    }
    if (!read.problems.empty()) {
        return read;
    }
    // The data file must give the row back, blanks in front included.
    SavedRecord back;
    back.table = table;
    // The line is written and read back in memory, before there is any file. Leading blanks are
    // kept in the reading, so that their loss would not go unnoticed in the comparison below.
    const std::string line = labels::write_record_line(table->record_values, saved.record,
                                                       saved.settings, saved.accessionSuffix);
    try {
        labels::read_record_line(table->record_values, line, back.record, back.settings,
                                 back.accessionSuffix, 0, labels::LeadingBlanks::kept);
    } catch (const platform::Failure&) {
        read.problems.push_back({row.line, 0, "", "the row makes no data file that reads back"});
        return read;
    }
    // Reading back without a failure is not enough, as a value can come back changed. Each one is
    // compared, and the message shows what it would have become.
    for (const auto& v : table->record_values) {
        if (stored_value(back, v) != stored_value(saved, v)) {
            const auto [at_line, column] = column_of(v);
            read.problems.push_back(
                {at_line, column, column == 0 ? std::string() : column_name(v),
                 "a data file cannot hold the value so that it reads back the same (it would "
                 "read back as " +
                     in_quotes(platform::cp437_to_utf8(stored_value(back, v))) + ")"});
        }
    }
    // Set only when no problem was found, so a caller never gets a record and problems together.
    if (read.problems.empty()) {
        read.record = std::move(saved);
    }
    return read;
}

// Uses the same normalizing as from_header, so " Accession " counts here exactly when it would be
// accepted there.
bool names_accession(const CsvRow& header) {
    return std::any_of(header.fields.begin(), header.fields.end(),
                       [](const std::string& f) { return normalized(f) == "accession"; });
}

std::string column_letters(int column) {
    std::string letters;
    // The letters count from 1 to 26 without a zero, hence n - 1 in both places. Column 28 gives
    // 27 % 26 = 1, "B", then n = 1 gives "A": "AB". Column 26 gives "Z" and ends, as 25 / 26 is 0.
    // Column 0 gives an empty string.
    for (int n = column; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters;
}

std::string describe(const std::string& file, const Problem& problem) {
    std::string text = platform::visible_text(file) + ":" + std::to_string(problem.line) + ": ";
    if (problem.column != 0) {
        text += "column " + std::to_string(problem.column);
        if (!problem.column_name.empty()) {
            text += " (" + platform::visible_text(problem.column_name) + ")";
        }
        text += ": ";
    }
    // The message is added as it stands, so text from the table must be made visible when the
    // message is built, as in_quotes() does.
    return text + problem.message;
}

std::string describe(const std::string& file, const std::string& sheet, const Problem& problem) {
    // An empty sheet name stands for a CSV table, so a caller can use this overload for both
    // kinds.
    if (sheet.empty()) {
        return describe(file, problem);
    }
    std::string text = platform::visible_text(file) + ": sheet " + platform::visible_text(sheet);
    if (problem.column != 0) {
        text += ", cell " + column_letters(problem.column) + std::to_string(problem.line);
        if (!problem.column_name.empty()) {
            text += " (" + platform::visible_text(problem.column_name) + ")";
        }
    } else {
        text += ", row " + std::to_string(problem.line);
    }
    return text + ": " + problem.message;
}

}  // namespace kadrix::records
