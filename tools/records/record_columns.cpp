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
    {&LabelSettings::print_option, "print_option"}, {&LabelSettings::label_size, "label_size"},
    {&LabelSettings::print_marker, "print_marker"}, {&LabelSettings::height_choice, "height"},
    {&LabelSettings::line_width, "line_width"},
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
        return "line" + std::to_string(value.field - 1);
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

std::optional<RecordValue> value_named(const labels::FormatTable& table, std::string_view name) {
    for (const auto& v : table.record_values) {
        if (column_name(v) == name) {
            return v;
        }
    }
    return std::nullopt;
}

}  // namespace kadrix::records
