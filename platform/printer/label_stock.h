// The label stock a print run lands on, and the stock each label program
// prints on. The printer byte stream does not say which stock is loaded; a
// renderer that draws true to size needs to be told.
#pragma once

#include <string>
#include <string_view>

namespace kadrix::platform {

// Labels one under the other on a continuous strip: each `width_in` wide and
// `height_in` tall, one starting every `pitch_in` (the gap below a label is
// pitch_in - height_in). The top of the strip is the top of the first label
// and the line the printer prints first; the printer's left margin falls
// `first_column_in` right of the labels' left edge. A stock without labels
// (pitch 0, the default) is plain paper: the page takes what is printed.
struct LabelStock {
    std::string program;  // "350", "220", "100"; empty for plain paper
    double width_in = 0;
    double height_in = 0;
    double pitch_in = 0;
    double first_column_in = 0.1;

    bool has_labels() const { return pitch_in > 0 && width_in > 0; }
    friend bool operator==(const LabelStock&, const LabelStock&) = default;
};

// The stock of a label program, by the name it is started with and its
// label settings as the data files hold them:
// - "350": 1 7/8 inch wide, 7/16 inch tall for label size "1", else 1/2 inch;
//   a label every 1/2 inch (three printed lines);
// - "220": 2 1/2 inch wide, 7/16 inch tall, a label every 1/2 inch;
// - "100": the width of the line width ("23" 2 1/2, "28" 3, "33" 3 1/2,
//   "38" 4, else 5 inch) by the height of the height choice ("1" 5/16,
//   "2" 7/16, "3" 15/16, "4" 1 7/16, else 1 15/16 inch), a label every as
//   many sixths of an inch as the label has lines.
// A value outside the lists takes the largest label, as printing does. Any
// other program name gives plain paper.
LabelStock label_stock_of(std::string_view program, std::string_view label_size,
                          std::string_view height_choice, std::string_view line_width);

}  // namespace kadrix::platform
