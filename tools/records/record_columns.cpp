// Column names derived from the format tables' record lines, so that a
// column exists exactly where a format's data file holds a value.
#include "tools/records/record_columns.h"

#include <algorithm>

namespace kadrix::records {

namespace {

using labels::LabelSettings;
using labels::RecordValue;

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

bool same_value(const RecordValue& a, const RecordValue& b) {
    return a.field == b.field && a.setting == b.setting;
}

bool uses(const labels::FormatTable& table, const RecordValue& value) {
    return std::any_of(table.record_values.begin(), table.record_values.end(),
                       [&](const RecordValue& v) { return same_value(v, value); });
}

}  // namespace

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

std::optional<RecordValue> value_named(const labels::FormatTable& table, std::string_view name) {
    for (const auto& v : table.record_values) {
        if (column_name(v) == name) {
            return v;
        }
    }
    return std::nullopt;
}

}  // namespace kadrix::records
