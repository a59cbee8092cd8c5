// How the labels of a print run take the positions of a sheet (or the pages
// of a label printer): each label the run covers on its stock takes one
// position, and the code of the accession number, where the label has no
// room for it below its lines, one more. Pure, so that the PDF destination
// counts the positions the PDF filter fills.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/printer/label_stock.h"
#include "platform/printer/printed_run.h"
#include "platform/printer/printer_settings.h"

namespace kadrix::platform {

// The room a code takes, quiet zone included, in millimetres; the drawing
// shrinks it only where a label position of its own is smaller.
struct CodeBox {
    double width_mm = 0;
    double height_mm = 0;
};
CodeBox code_box(LabelCode code);

// The code's name in settings and on command lines ("datamatrix", "qr",
// "code128", "none"), and the code of a name (in lower case).
std::string_view code_name(LabelCode code);
std::optional<LabelCode> code_named(std::string_view name);

// The cut line lies in the first quarter point inside a label's edges (ink
// keeps further in: label_safe_area.h).
inline constexpr double label_outline_pt = 0.25;

// The labels a run covers on a stock: its lines cut at every pitch, one at
// least. 0 on plain paper. Counts here stop at the largest int, whatever
// the stock (stock_problem() keeps them far below it).
int labels_of_run(const PrintedRun& run, const LabelStock& stock);

// The lines a label of the stock holds, blank ones included: its pitch over
// the line pitch.
int lines_per_label(const LabelStock& stock);

// True when the code fits on a label `width_in` by `height_in` below the
// lines of one of the stock's labels, each 1/6 inch, inside the label's
// safe margin (label_safe_margin_pt) all round.
bool code_fits_below_lines(LabelCode code, const LabelStock& stock, double width_in,
                           double height_in);

// The positions a run takes: its labels, and one for its code unless the
// code fits on its first label (of `width_in` by `height_in`, the sheet's
// label or the stock's). The alignment pattern and plain paper take none.
int positions_of_run(const PrintedRun& run, const LabelStock& stock, LabelCode code,
                     double width_in, double height_in);

// The accession number of a run: the text before " - " on its first line,
// blanks trimmed; empty for none.
std::string accession_of(const PrintedRun& run);

}  // namespace kadrix::platform
