// The values a setting column may hold, taken from the program's own menus:
// for the row checks, the value a register without the column takes, and
// the lists and notes a spreadsheet shows for the column.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "labels/common/format_table.h"

namespace kadrix::records {

using SettingMember = std::string labels::LabelSettings::*;

struct SettingChoice {
    std::string_view value;  // as the data file holds it: "2"
    std::string meaning;     // as the menu shows it: "PRINT LABELS A AND B"
};

// The values the program's menus offer for `setting`, in the order of
// their values ("1", "2", ...); the print marker's are "" and "LL".
std::vector<SettingChoice> choices_of(const labels::FormatTable& table, SettingMember setting);

// The value the form starts with when the operator has chosen nothing: the
// first item of the setting's menu as the program shows it ("" for the print
// marker, which only a print run sets).
std::string_view starting_value(const labels::FormatTable& table, SettingMember setting);

// "1 (7/16 X 1 7/8)": a value with what the menu shows for it.
std::string value_with_meaning(const labels::FormatTable& table, SettingMember setting,
                               std::string_view value);

}  // namespace kadrix::records
