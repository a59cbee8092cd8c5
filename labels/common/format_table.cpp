// Look-ups in a format table by the record's settings. Settings come from the
// menus or from a data file, so a value outside the lists must still give a
// usable answer: the largest case, as printing takes it.
#include "labels/common/format_table.h"

#include <charconv>

namespace kadrix::labels {

namespace {

// The number a width marker's text starts with ("23", "2.5"); 0 if none.
template <typename Number>
Number number_in(std::string_view text) {
    Number value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

constexpr int accession_width = 8;

// "1" -> 0, "2" -> 1, ...; anything else, or past the end, -> the last row.
std::size_t row_index(std::string_view choice, std::size_t rows) {
    if (choice.size() == 1 && choice[0] >= '1' &&
        static_cast<std::size_t>(choice[0] - '1') < rows) {
        return static_cast<std::size_t>(choice[0] - '1');
    }
    return rows - 1;
}

}  // namespace

int size_index(const FormatTable& table, const LabelSettings& settings) {
    const bool two_sizes = !table.layouts[1].empty();
    return two_sizes && settings.label_size != "1" ? 1 : 0;
}

const LayoutRow& layout_of(const FormatTable& table, const LabelSettings& settings) {
    const auto rows = table.layouts[static_cast<std::size_t>(size_index(table, settings))];
    const std::string& choice = table.layout_choice == LayoutChoice::print_option
                                    ? settings.print_option
                                    : settings.height_choice;
    return rows[row_index(choice, rows.size())];
}

const WidthMarker& width_marker_of(const FormatTable& table, const LabelSettings& settings) {
    for (const WidthMarker& m : table.width_markers) {
        if (m.line_width == settings.line_width) {
            return m;
        }
    }
    return table.width_markers.back();
}

int field_width_of(const FormatTable& table, const LabelSettings& settings, int field) {
    if (field == 1) {
        return accession_width;
    }
    if (table.field_width > 0) {
        return table.field_width;
    }
    return number_in<int>(width_marker_of(table, settings).line_width);
}

double label_width_in(const FormatTable& table, const LabelSettings& settings) {
    const LabelStockTable& stock = table.printing.stock;
    if (stock.width_in > 0 || table.width_markers.empty()) {
        return stock.width_in;
    }
    return number_in<double>(width_marker_of(table, settings).text);
}

double label_height_in(const FormatTable& table, const LabelSettings& settings) {
    const LabelStockTable& stock = table.printing.stock;
    if (stock.heights_in.empty()) {
        return 0;
    }
    return stock.heights_in[row_index(settings.*stock.height_by, stock.heights_in.size())];
}

std::string_view format_screen_of(const FormatTable& table, const LabelSettings& settings) {
    return table.format_screens[static_cast<std::size_t>(size_index(table, settings))];
}

std::string_view form_screen_of(const FormatTable& table, const LabelSettings& settings) {
    return table.form_screens[static_cast<std::size_t>(size_index(table, settings))];
}

}  // namespace kadrix::labels
