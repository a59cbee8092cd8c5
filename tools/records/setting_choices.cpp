// The menus are the one list of a setting's values; their item texts, blanks
// collapsed, say what each value means.
#include "tools/records/setting_choices.h"

#include <algorithm>

namespace kadrix::records {

namespace {

using labels::LabelSettings;
using labels::MenuAction;

// A member not tested here counts as a print option, so a setting with a menu action of its own
// needs its own branch, or it would be given the print option items. The print marker has no menu
// at all; choices_of and starting_value answer for it before they come here.
MenuAction action_of(SettingMember setting) {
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

// What a setting's values measure, after the menu's text.
std::string_view unit_of(SettingMember setting) {
    // Each unit begins with a space because choices_of joins it straight to the menu's text: "4"
    // becomes "4 inch wide label".
    if (setting == &LabelSettings::line_width) {
        return " inch wide label";
    }
    if (setting == &LabelSettings::height_choice) {
        return " inch high label";
    }
    if (setting == &LabelSettings::label_size) {
        return " inch";
    }
    return "";
}

// Only the space character counts as a blank. Leading ones are dropped while `out` is still empty,
// and a run inside leaves one: "  A   B " becomes "A B".
std::string collapsed(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != ' ') {
            out += c;
        } else if (!out.empty() && out.back() != ' ') {
            out += ' ';
        }
    }
    // A run at the end has left exactly one space, so one pop_back is enough.
    if (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// The menu items of the setting, in the order the program shows them.
std::vector<const labels::MenuItem*> items_of(const labels::FormatTable& table,
                                              SettingMember setting) {
    std::vector<const labels::MenuItem*> items;
    const auto add = [&](labels::MenuTable menu) {
        for (const auto& item : menu) {
            if (item.action == action_of(setting)) {
                items.push_back(&item);
            }
        }
    };
    // The order of these calls matters: starting_value takes the first item found as the form's
    // starting value.
    add(table.label_size_menu);
    add(table.print_option_menu);
    if (table.size_menus) {
        add(table.size_menus->width_items);
        add(table.size_menus->height_items);
    }
    return items;
}

}  // namespace

std::vector<SettingChoice> choices_of(const labels::FormatTable& table, SettingMember setting) {
    // This must come before items_of, since action_of would take the marker for a print option and
    // list the wrong values.
    if (setting == &LabelSettings::print_marker) {
        return {{"", "not printed yet"}, {labels::printed_marker, "printed"}};
    }
    std::vector<SettingChoice> choices;
    for (const auto* item : items_of(table, setting)) {
        choices.push_back({item->value, collapsed(item->text) + std::string(unit_of(setting))});
    }
    // Values compare as text, not as numbers, so "10" would come before "2".
    std::sort(choices.begin(), choices.end(),
              [](const SettingChoice& a, const SettingChoice& b) { return a.value < b.value; });
    return choices;
}

std::string_view starting_value(const labels::FormatTable& table, SettingMember setting) {
    if (setting == &LabelSettings::print_marker) {
        return "";
    }
    // The items are used in menu order, not through choices_of, which sorts: a menu that shows "2"
    // above "1" starts with "2".
    const auto items = items_of(table, setting);
    return items.empty() ? std::string_view() : items.front()->value;
}

std::string value_with_meaning(const labels::FormatTable& table, SettingMember setting,
                               std::string_view value) {
    // A value no menu offers falls through the loop and is returned bare, without a meaning. An
    // empty print marker reads "empty (not printed yet)".
    for (const auto& choice : choices_of(table, setting)) {
        if (choice.value == value) {
            return (value.empty() ? std::string("empty") : std::string(value)) + " (" +
                   choice.meaning + ")";
        }
    }
    return std::string(value);
}

}  // namespace kadrix::records
