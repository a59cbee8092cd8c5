// Whether a sheet's labels hold the label a program prints: drawn on a
// position, the label's lines are condensed and brought closer as far as
// the position is smaller, which a little is no harm, but a label much too
// large for the sheet would print too small to read.
#pragma once

#include <optional>
#include <string>

#include "platform/printer/label_stock.h"
#include "platform/printer/sheet_template.h"

namespace kadrix::platform {

// The least share of the stock's label, across and down, that a sheet's
// label may have: up to 10 % smaller is drawn.
inline constexpr double least_sheet_share = 0.9;

// The smaller of the sheet label's width over the stock label's and its
// height over the stock label's; 1 or more when it holds the label whole.
// Precondition: the stock has labels (LabelStock::has_labels()).
double sheet_share(const LabelStock& stock, const SheetTemplate& sheet);

// True when the sheet's labels hold the stock's at full size, within the
// rounding of published dimensions (dimension_slack_in). False for plain
// paper.
bool sheet_holds(const LabelStock& stock, const SheetTemplate& sheet);

// Why the stock's labels cannot go on the sheet: its labels less than
// least_sheet_share of the stock's, in words that give both sizes, the
// sheet's name and how to find one that fits (the stock's program, where
// known). Nothing for plain paper, which takes no position.
std::optional<std::string> sheet_too_small(const LabelStock& stock, const SheetTemplate& sheet);

}  // namespace kadrix::platform
