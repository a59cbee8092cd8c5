// The label stock of each program as tables; a setting outside a table takes
// the table's last (largest) row.
#include "platform/printer/label_stock.h"

#include <array>
#include <span>

namespace kadrix::platform {

namespace {

constexpr double line_in = 1.0 / 6;  // the printer's own line spacing

template <typename T>
struct Row {
    std::string_view setting;
    T value;
};

template <typename T>
T choose(std::span<const Row<T>> rows, std::string_view setting) {
    for (const auto& row : rows) {
        if (row.setting == setting) {
            return row.value;
        }
    }
    return rows.back().value;
}

struct Height {
    double height_in = 0;
    int lines = 0;  // lines of one label: its pitch in sixths of an inch
};

// 350: a label every three lines, 7/16 or 1/2 inch tall.
constexpr std::array<Row<double>, 2> slide_35mm_heights{{{"1", 7.0 / 16}, {"2", 0.5}}};

// 100: the label width by the line width (ten characters an inch, less two).
constexpr std::array<Row<double>, 5> print_widths{
    {{"23", 2.5}, {"28", 3.0}, {"33", 3.5}, {"38", 4.0}, {"48", 5.0}}};

// 100: the label height and its lines by the height choice.
constexpr std::array<Row<Height>, 5> print_heights{{
    {"1", {5.0 / 16, 2}},
    {"2", {7.0 / 16, 3}},
    {"3", {15.0 / 16, 6}},
    {"4", {1 + 7.0 / 16, 9}},
    {"5", {1 + 15.0 / 16, 12}},
}};

LabelStock slides_35mm(std::string_view label_size) {
    return {"350", 1 + 7.0 / 8, choose<double>(slide_35mm_heights, label_size), 3 * line_in,
            1.0 / 16};
}

LabelStock slides_2_1_4() {
    return {"220", 2.5, 7.0 / 16, 3 * line_in, 1.0 / 20};
}

LabelStock prints_flats(std::string_view height_choice, std::string_view line_width) {
    const Height height = choose<Height>(print_heights, height_choice);
    return {"100", choose<double>(print_widths, line_width), height.height_in,
            height.lines * line_in, 0.1};
}

}  // namespace

LabelStock label_stock_of(std::string_view program, std::string_view label_size,
                          std::string_view height_choice, std::string_view line_width) {
    if (program == "350") {
        return slides_35mm(label_size);
    }
    if (program == "220") {
        return slides_2_1_4();
    }
    if (program == "100") {
        return prints_flats(height_choice, line_width);
    }
    return LabelStock{};
}

}  // namespace kadrix::platform
