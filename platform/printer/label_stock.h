// The label stock a print run lands on. The printer byte stream does not say
// which stock is loaded; a renderer that draws true to size needs to be told.
// Which stock each label program prints on is a fact of its format table.
#pragma once

#include <optional>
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

// What is wrong with a stock, in words that name the value; nothing when it
// can be drawn. Labels (a pitch other than 0) are each side from
// smallest_page_in to largest_page_in (page_bounds.h), one every pitch of at
// least their height and at most the largest page, with a left margin that
// leaves a character's room on the label. Plain paper has a margin at each
// side of a page of at most the largest; its label sizes, which nothing
// draws, are still lengths from 0 to the largest page. Numbers that are not
// finite lie in no bound.
std::optional<std::string> stock_problem(const LabelStock& stock);

}  // namespace kadrix::platform
