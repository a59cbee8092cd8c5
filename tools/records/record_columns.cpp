// Column names derived from the format tables' record lines, so that a
// column exists exactly where a format's data file holds a value.
#include "tools/records/record_columns.h"

#include <algorithm>

#include "labels/formats/formats.h"
#include "platform/word_list.h"

namespace kadrix::records {

namespace {

using labels::LabelSettings;
using labels::RecordValue;

// Ties a setting to its column name. column_name() and columns_for() both go by this table, so a
// setting without an entry would be named as the suffix and have no column in a table of several
// formats.
struct SettingName {
    std::string LabelSettings::*setting;
    std::string_view name;
};

// The settings in the order a table of several formats shows them.
constexpr SettingName setting_names[] = {
    {&LabelSettings::print_option, "print option"}, {&LabelSettings::label_size, "label size"},
    {&LabelSettings::print_marker, "print marker"}, {&LabelSettings::height_choice, "height"},
    {&LabelSettings::line_width, "line width"},
};

// The names of the columns before they were named after the form: a table
// saved then is told what the column is called now.
struct FormerName {
    std::string_view former;
    std::string_view now;
};
constexpr FormerName former_names[] = {
    {"print_option", "print option"},
    {"label_size", "label size"},
    {"print_marker", "print marker"},
    {"line_width", "line width"},
};

constexpr std::string_view suffix_column = "suffix";
constexpr std::string_view accession_column = "accession";

// The field number and the setting together tell which value is meant; both have to be compared,
// because settings share a field number that is not a line's.
bool same_value(const RecordValue& a, const RecordValue& b) {
    return a.field == b.field && a.setting == b.setting;
}

bool uses(const labels::FormatTable& table, const RecordValue& value) {
    return std::any_of(table.record_values.begin(), table.record_values.end(),
                       [&](const RecordValue& v) { return same_value(v, value); });
}

}  // namespace

// A field of 1 or more is a line of the label, the first one having its own name. Anything else is
// looked up among the settings, and what is not found there is the suffix.
std::string column_name(const RecordValue& value) {
    if (value.field == 1) {
        return std::string(accession_column);
    }
    if (value.field > 1) {
        return "line " + std::to_string(value.field);
    }
    for (const auto& s : setting_names) {
        if (s.setting == value.setting) {
            return std::string(s.name);
        }
    }
    return std::string(suffix_column);
}

// A single format gives its values in the order of its own record line and no format column.
// Otherwise the format column comes first, then the fields by number, the settings and the suffix,
// each only if at least one of the formats holds it. An empty list gives the format column alone.
std::vector<Column> columns_for(std::span<const labels::FormatTable* const> formats) {
    std::vector<Column> columns;
    if (formats.size() == 1) {
        for (const auto& v : formats.front()->record_values) {
            columns.push_back(Column{column_name(v), v});
        }
        return columns;
    }
    std::vector<RecordValue> values;
    for (int field = 1; field <= labels::max_fields; ++field) {
        values.push_back(labels::field_value(field));
    }
    for (const auto& s : setting_names) {
        values.push_back(labels::setting_value(s.setting));
    }
    values.push_back(labels::suffix_value);
    columns.push_back(Column{std::string(format_column), std::nullopt});
    for (const auto& v : values) {
        if (std::any_of(formats.begin(), formats.end(),
                        [&](const labels::FormatTable* t) { return uses(*t, v); })) {
            columns.push_back(Column{column_name(v), v});
        }
    }
    return columns;
}

std::vector<const labels::FormatTable*> formats_fitting(
    std::span<const labels::FormatTable* const> formats, const std::vector<std::string>& named) {
    const auto is_named = [&](const std::string& name) {
        return std::find(named.begin(), named.end(), name) != named.end();
    };
    std::vector<const labels::FormatTable*> fitting;
    std::vector<const labels::FormatTable*> exact;
    for (const labels::FormatTable* table : formats) {
        const auto columns = columns_for(std::span(&table, 1));
        const bool holds_all = std::all_of(named.begin(), named.end(), [&](const std::string& n) {
            // A column without a heading rules out no format.
            return n.empty() || std::any_of(columns.begin(), columns.end(),
                                            [&](const Column& c) { return c.name == n; });
        });
        const bool exactly = std::all_of(columns.begin(), columns.end(),
                                         [&](const Column& c) { return is_named(c.name); });
        if (holds_all) {
            (exactly ? exact : fitting).push_back(table);
        }
    }
    return exact.empty() ? fitting : exact;
}

namespace {

// The program names of the formats that hold the value.
std::vector<std::string> holders_of(std::span<const labels::FormatTable* const> formats,
                                    const RecordValue& value) {
    std::vector<std::string> names;
    for (const labels::FormatTable* t : formats) {
        if (uses(*t, value)) {
            names.emplace_back(t->program_name);
        }
    }
    return names;
}

// Gives 1 for a format whose only line is the accession, and 0 for one without lines.
int highest_line_of(const labels::FormatTable& table) {
    int highest = 0;
    for (const RecordValue& v : table.record_values) {
        highest = std::max(highest, v.field);
    }
    return highest;
}

// "line 2 to line 12 (line 8 in 220)": every format holds the lines from 2
// to its highest one.
std::string lines_described(std::span<const labels::FormatTable* const> formats, int highest) {
    std::string text = "line 2 to line " + std::to_string(highest);
    std::vector<std::string> fewer;
    // Stops before `highest`, so formats that reach the last line are not listed as exceptions.
    for (int line = 2; line < highest; ++line) {
        std::vector<std::string> ending_here;
        for (const labels::FormatTable* t : formats) {
            if (highest_line_of(*t) == line) {
                ending_here.emplace_back(t->program_name);
            }
        }
        if (!ending_here.empty()) {
            fewer.push_back("line " + std::to_string(line) + " in " +
                            platform::listed(ending_here, " and "));
        }
    }
    return fewer.empty() ? text : text + " (" + platform::listed(fewer, ", ") + ")";
}

}  // namespace

// Walks the columns of all the formats in order and joins neighbours held by the same formats into
// one part. If two settings in a row belong to the same two of three formats, they share one part
// with those two names in brackets; a group held by all gets no brackets.
std::string columns_described(std::span<const labels::FormatTable* const> formats) {
    std::vector<std::string> parts;
    std::vector<std::string> group;  // columns in a row held by the same formats
    std::vector<std::string> group_holders;
    const auto end_group = [&] {
        if (!group.empty()) {
            // Comparing the counts is enough, since the holders are picked from `formats` itself.
            const bool by_all = group_holders.size() == formats.size();
            parts.push_back(platform::listed(group, ", ") +
                            (by_all ? "" : " (" + platform::listed(group_holders, ", ") + ")"));
        }
        group.clear();
    };
    int highest = 0;
    for (const labels::FormatTable* t : formats) {
        highest = std::max(highest, highest_line_of(*t));
    }
    for (const Column& column : columns_for(formats)) {
        if (!column.value) {
            continue;  // the format column
        }
        if (column.value->field > 1) {
            if (column.value->field == 2) {
                end_group();
                parts.push_back(lines_described(formats, highest));
            }
            continue;
        }
        const std::vector<std::string> holders = holders_of(formats, *column.value);
        // Both lists follow the order of `formats`, so the same holders always compare equal. The
        // group is ended before the holders are replaced, as end_group() still needs the old ones.
        if (holders != group_holders) {
            end_group();
            group_holders = holders;
        }
        group.push_back(column.name);
    }
    // The last group has no following column to close it.
    end_group();
    return platform::listed(parts, ", ");
}

std::optional<std::string> present_name_of(std::string_view former) {
    for (const auto& f : former_names) {
        if (f.former == former) {
            return std::string(f.now);
        }
    }
    // line1 ... line11 held fields 2 to 12, which the form numbers 2 to 12.
    if (former.size() > 4 && former.starts_with("line") &&
        former.find_first_not_of("0123456789", 4) == std::string_view::npos && former.size() <= 6) {
        const int n = std::stoi(std::string(former.substr(4)));
        if (n >= 1 && n < labels::max_fields) {
            return "line " + std::to_string(n + 1);
        }
    }
    return std::nullopt;
}

// The reverse of column_name() within one format: a name that only another format uses gives
// nothing.
std::optional<RecordValue> value_named(const labels::FormatTable& table, std::string_view name) {
    for (const auto& v : table.record_values) {
        if (column_name(v) == name) {
            return v;
        }
    }
    return std::nullopt;
}

}  // namespace kadrix::records
