/*
 * Compares a sheet's label with the stock's label, both in inches, side by side without turning
 * either. sheet_holds() asks for full size, sheet_too_small() only for least_sheet_share, so a
 * sheet in between does not hold the label yet is not refused.
 */
#include "platform/printer/sheet_fit.h"

#include <algorithm>
#include <cstdio>

#include "platform/printer/page_bounds.h"

namespace kadrix::platform {

namespace {

constexpr double mm_per_in = 25.4;

// To a hundredth of a millimetre, without the zeros after the last digit.
std::string millimetres(double length_in) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", length_in * mm_per_in);
    std::string out = text;
    // Two decimals are printed first, so 4 in gives "101.60" and then "101.6", while 10 in gives
    // "254.00", then "254.", and the point is dropped below.
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.') {
        out.pop_back();
    }
    return out;
}

std::string millimetres(double width_in, double height_in) {
    return millimetres(width_in) + " x " + millimetres(height_in) + " mm";
}

}  // namespace

double sheet_share(const LabelStock& stock, const SheetTemplate& sheet) {
    // The tighter side decides: a 3.5 x 2 in sheet label for a 4 x 2 in stock label gives
    // min(0.875, 1) = 0.875, which sheet_too_small() refuses.
    return std::min(sheet.label_width_in / stock.width_in, sheet.label_height_in / stock.height_in);
}

bool sheet_holds(const LabelStock& stock, const SheetTemplate& sheet) {
    return stock.has_labels() && sheet.label_width_in + dimension_slack_in >= stock.width_in &&
           sheet.label_height_in + dimension_slack_in >= stock.height_in;
}

std::optional<std::string> sheet_too_small(const LabelStock& stock, const SheetTemplate& sheet) {
    // has_labels() has to be tested first, as sheet_share() divides by the stock's sizes.
    if (!stock.has_labels() || sheet_share(stock, sheet) >= least_sheet_share) {
        return std::nullopt;
    }
    const std::string program = stock.program.empty() ? "PROGRAM" : stock.program;
    return "the sheet " + (sheet.name.empty() ? std::string() : sheet.name + " ") +
           "is too small for the label: its labels are " +
           millimetres(sheet.label_width_in, sheet.label_height_in) + ", the label " +
           millimetres(stock.width_in, stock.height_in) + " (kadrix-labels --list-sheets --fits " +
           program + " names those that hold it)";
}

}  // namespace kadrix::platform
