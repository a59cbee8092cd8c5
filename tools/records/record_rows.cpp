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

namespace kadrix::records {

namespace {

using labels::FormatTable;
using labels::LabelSettings;
using labels::RecordValue;
using tools::SavedRecord;

template <typename Saved>
auto& stored_value(Saved& saved, const RecordValue& v) {
    if (v.field != 0) {
        return saved.record.field(v.field);
    }
    if (v.setting != nullptr) {
        return saved.settings.*(v.setting);
    }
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
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return out;
}

const std::vector<Column>& every_column() {
    static const std::vector<Column> columns = columns_for(labels::formats::all_formats());
    return columns;
}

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
    for (int shift = cp > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) {
        digits += hex[(cp >> shift) & 0xF];
    }
    return "U+" + digits;
}

bool is_control(char32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0);
}

// The value in code page 437, or what keeps it from a data file.
struct Cp437Text {
    std::string text;
    std::string problem;  // empty when the text is good
};

Cp437Text cp437_text(std::string_view utf8) {
    std::string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto cp = platform::decode_utf8(utf8, pos);
        if (!cp) {
            return {{}, "is not UTF-8 text"};
        }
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

labels::MenuAction action_of(std::string LabelSettings::*setting) {
    using labels::MenuAction;
    if (setting == &LabelSettings::label_size) {
        return MenuAction::label_size;
    }
    if (setting == &LabelSettings::line_width) {
        return MenuAction::line_width;
    }
    if (setting == &LabelSettings::height_choice) {
        return MenuAction::height_choice;
    }
    return MenuAction::print_option;
}

// The values the program's menus offer for a setting.
std::vector<std::string_view> choices_of(const FormatTable& table,
                                         std::string LabelSettings::*setting) {
    if (setting == &LabelSettings::print_marker) {
        return {"", labels::printed_marker};
    }
    std::vector<std::string_view> choices;
    const auto add = [&](labels::MenuTable items) {
        for (const auto& item : items) {
            if (item.action == action_of(setting)) {
                choices.push_back(item.value);
            }
        }
    };
    add(table.label_size_menu);
    add(table.print_option_menu);
    if (table.size_menus) {
        add(table.size_menus->width_items);
        add(table.size_menus->height_items);
    }
    std::sort(choices.begin(), choices.end());
    return choices;
}

std::string listed(const std::vector<std::string_view>& choices) {
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        text += i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ";
        text += choices[i].empty() ? "empty" : std::string(choices[i]);
    }
    return text;
}

// What the value may be: the accession number a file name of its exact
// length, a text line and the suffix no longer than their fields, a setting
// one of its menu's values. Nothing when it is fine.
std::optional<std::string> value_rule_problem(const FormatTable& table, const SavedRecord& saved,
                                              const RecordValue& v) {
    const std::string& value = stored_value(saved, v);
    const auto length = static_cast<int>(value.size());
    if (v.setting != nullptr) {
        const auto choices = choices_of(table, v.setting);
        if (std::find(choices.begin(), choices.end(), value) == choices.end()) {
            return in_quotes(platform::cp437_to_utf8(value)) + " is none of " + listed(choices);
        }
        return std::nullopt;
    }
    if (v.field == 1) {
        const int width = labels::field_width_of(table, saved.settings, 1);
        if (length != width || value.find('.') != std::string::npos ||
            !platform::DosName::parse(value + "." + std::string(table.data_file_extension))) {
            return in_quotes(platform::cp437_to_utf8(value)) +
                   " is no accession number: " + std::to_string(width) +
                   " characters that a DOS file name may hold";
        }
        return std::nullopt;
    }
    const int width = v.field != 0 ? labels::field_width_of(table, saved.settings, v.field)
                                   : labels::accession_suffix_width;
    if (length > width) {
        return "is " + std::to_string(length) + " characters long; the field holds " +
               std::to_string(width);
    }
    return std::nullopt;
}

}  // namespace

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

std::variant<RowReader, std::vector<Problem>> RowReader::from_header(const CsvRow& header,
                                                                     const RowOptions& options) {
    if (auto separated = separator_problem(header)) {
        return std::vector<Problem>{*separated};
    }
    RowReader reader;
    reader.m_format = options.format;
    std::vector<Problem> problems;
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        std::string name = normalized(header.fields[i]);
        const int column = static_cast<int>(i + 1);
        reader.m_unnamed.push_back(name.empty());
        if (name.empty()) {
            // A spreadsheet may save a column it holds nothing in.
        } else if (std::find(reader.m_names.begin(), reader.m_names.end(), name) !=
                   reader.m_names.end()) {
            problems.push_back({header.line, column, name, "the column is named twice"});
        } else if (name == format_column) {
            reader.m_format_column = i;
        } else if (!is_known(name)) {
            if (!options.ignore_unknown) {
                problems.push_back({header.line, column, header.fields[i],
                                    "no such column (give --ignore-unknown to leave it out)"});
            }
            name.clear();
        }
        reader.m_names.push_back(name);
    }
    if (!reader.m_format_column && reader.m_format == nullptr) {
        // The one format whose columns the header names, no more, no fewer.
        for (const FormatTable* table : labels::formats::all_formats()) {
            const auto columns = columns_for(std::span(&table, 1));
            const auto named = static_cast<std::size_t>(
                std::count_if(reader.m_names.begin(), reader.m_names.end(),
                              [](const std::string& n) { return !n.empty(); }));
            if (named == columns.size() &&
                std::all_of(columns.begin(), columns.end(), [&](const Column& c) {
                    return std::find(reader.m_names.begin(), reader.m_names.end(), c.name) !=
                           reader.m_names.end();
                })) {
                reader.m_format = table;
            }
        }
        if (reader.m_format == nullptr) {
            problems.push_back({header.line, 0, "",
                                "the columns are those of no one format: add a format column "
                                "or give --format"});
        }
    }
    if (!reader.m_format_column && reader.m_format != nullptr) {
        for (const auto& v : reader.m_format->record_values) {
            const std::string name = column_name(v);
            if (std::find(reader.m_names.begin(), reader.m_names.end(), name) ==
                reader.m_names.end()) {
                problems.push_back({header.line, 0, "",
                                    "there is no column " + name + ", which a ." +
                                        std::string(reader.m_format->data_file_extension) +
                                        " record holds"});
            }
        }
    }
    if (!problems.empty()) {
        return problems;
    }
    return reader;
}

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
                                 in_quotes(row.fields[i]) + " is none of 350, 220 or 100"});
        return nullptr;
    }
    if (m_format != nullptr && table != m_format) {
        return nullptr;  // a row of another format than the one asked for
    }
    return table;
}

void RowReader::take_value(const FormatTable& table, const RecordValue& value, const CsvRow& row,
                           SavedRecord& saved, RowRead& read) const {
    const std::string name = column_name(value);
    const auto at = std::find(m_names.begin(), m_names.end(), name);
    if (at == m_names.end()) {
        read.problems.push_back({row.line, 0, "",
                                 "there is no column " + name + ", which a ." +
                                     std::string(table.data_file_extension) + " record holds"});
        return;
    }
    const auto i = static_cast<std::size_t>(at - m_names.begin());
    Cp437Text text = cp437_text(row.fields[i]);
    if (!text.problem.empty()) {
        read.problems.push_back({row.field_lines[i], static_cast<int>(i + 1), name, text.problem});
        return;
    }
    stored_value(saved, value) = std::move(text.text);
}

RowRead RowReader::read(const CsvRow& row) const {
    RowRead read;
    if (std::all_of(row.fields.begin(), row.fields.end(),
                    [](const std::string& f) { return f.empty(); })) {
        return read;  // a blank line, or a row a spreadsheet left empty
    }
    if (row.fields.size() != m_names.size()) {
        read.problems.push_back({row.line, 0, "",
                                 "the row has " + std::to_string(row.fields.size()) +
                                     " values; the header names " + std::to_string(m_names.size()) +
                                     " columns"});
        return read;
    }
    const FormatTable* table = table_of_row(row, read);
    if (table == nullptr) {
        return read;
    }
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
    if (!read.problems.empty()) {
        return read;
    }
    const auto column_of = [&](const RecordValue& v) {
        const auto i = static_cast<std::size_t>(
            std::find(m_names.begin(), m_names.end(), column_name(v)) - m_names.begin());
        return std::pair{row.field_lines[i], static_cast<int>(i + 1)};
    };
    for (const auto& v : table->record_values) {
        if (auto problem = value_rule_problem(*table, saved, v)) {
            const auto [line, column] = column_of(v);
            read.problems.push_back({line, column, column_name(v), *problem});
        }
    }
    if (!read.problems.empty()) {
        return read;
    }
    // The data file must give the row back, blanks in front included.
    SavedRecord back;
    back.table = table;
    const std::string line = labels::write_record_line(table->record_values, saved.record,
                                                       saved.settings, saved.accessionSuffix);
    try {
        labels::read_record_line(table->record_values, line, back.record, back.settings,
                                 back.accessionSuffix, 0, labels::LeadingBlanks::kept);
    } catch (const platform::Failure&) {
        read.problems.push_back({row.line, 0, "", "the row makes no data file that reads back"});
        return read;
    }
    for (const auto& v : table->record_values) {
        if (stored_value(back, v) != stored_value(saved, v)) {
            const auto [at_line, column] = column_of(v);
            read.problems.push_back(
                {at_line, column, column_name(v),
                 "a data file cannot hold the value so that it reads back the same (it would "
                 "read back as " +
                     in_quotes(platform::cp437_to_utf8(stored_value(back, v))) + ")"});
        }
    }
    if (read.problems.empty()) {
        read.record = std::move(saved);
    }
    return read;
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
    return text + problem.message;
}

}  // namespace kadrix::records
