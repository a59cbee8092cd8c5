// The label stock a print run lands on. The printer byte stream does not say
// which stock is loaded; a renderer that draws true to size needs to be told.
// Which stock each label program prints on is a fact of its format table.
#pragma once

#include <string>

namespace kadrix::platform {

// Labels one under the other on a continuous strip: each `width_in` wide and
// `height_in` tall, one starting every `pitch_in` (the gap below a label is
// pitch_in - height_in). The top of the strip is the top of the first label
// and the line the printer prints first; the printer's left margin falls
// `first_column_in` right of the labels' left edge. A stock without labels
// (pitch 0, the default) is plain paper: the page takes what is printed.
struct LabelStock {
    // The program printing on it, which names its PDF files; empty for plain
    // paper.
    std::string program;
    double width_in = 0;
    double height_in = 0;
    double pitch_in = 0;
    double first_column_in = 0.1;

    bool has_labels() const { return pitch_in > 0 && width_in > 0; }
    friend bool operator==(const LabelStock&, const LabelStock&) = default;
};

}  // namespace kadrix::platform
