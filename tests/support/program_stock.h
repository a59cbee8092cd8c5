// The label stock a label program prints on, by its name and the settings a
// test gives, as its format table says.
#pragma once

#include <string>
#include <string_view>

#include "labels/common/print_run.h"
#include "labels/formats/formats.h"

namespace kadrix::test {

// Precondition: `program` is "350", "220" or "100".
inline platform::LabelStock program_stock(std::string_view program, std::string label_size,
                                          std::string height_choice, std::string line_width) {
    labels::LabelSettings settings;
    settings.label_size = std::move(label_size);
    settings.height_choice = std::move(height_choice);
    settings.line_width = std::move(line_width);
    return labels::label_stock_of(*labels::formats::format_named(program), settings);
}

}  // namespace kadrix::test
