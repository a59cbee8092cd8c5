/*
 * Checks a label stock's dimensions before it is drawn and words the first problem found. A pitch
 * of exactly 0 selects the plain paper rules; any other pitch, negative or nan included, goes
 * through the label rules. Single lengths are checked before they are compared with each other,
 * since a comparison with nan would be false and let it pass.
 */
#include "platform/printer/label_stock.h"

#include <utility>

#include "platform/printer/page_bounds.h"
#include "platform/printer/printed_run.h"

namespace kadrix::platform {

namespace {

std::optional<std::string> plain_paper_problem(const LabelStock& s) {
    if (auto problem = length_problem("the label's width", s.width_in, 0, largest_page_in)) {
        return problem;
    }
    if (auto problem = length_problem("the label's height", s.height_in, 0, largest_page_in)) {
        return problem;
    }
    // The margin is taken at both sides, so the limit is (200 - 0.1) / 2 = 99.95 in, which still
    // leaves the smallest page between them.
    return length_problem("the left margin", s.first_column_in, 0,
                          (largest_page_in - smallest_page_in) / 2);
}

std::optional<std::string> labels_problem(const LabelStock& s) {
    for (const auto& [what, value] :
         {std::pair{"the label's width", s.width_in}, {"the label's height", s.height_in}}) {
        if (auto problem = length_problem(what, value, smallest_page_in, largest_page_in)) {
            return problem;
        }
    }
    if (auto problem = length_problem("the pitch", s.pitch_in, 0, largest_page_in)) {
        return problem;
    }
    // For a height of 4 in, a pitch of 3.996 passes as rounding, while 3.99 is refused.
    if (s.pitch_in + dimension_slack_in < s.height_in) {
        return "the pitch " + number_text(s.pitch_in) + " in is less than the label's height " +
               number_text(s.height_in) + " in: the labels overlap";
    }
    if (auto problem = length_problem("the left margin", s.first_column_in, 0, largest_page_in)) {
        return problem;
    }
    // At least one character cell must fit between the margin and the right edge.
    if (s.first_column_in + pica_pitch_in > s.width_in) {
        return "the left margin " + number_text(s.first_column_in) +
               " in leaves no room on a label " + number_text(s.width_in) + " in wide";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> stock_problem(const LabelStock& stock) {
    return stock.pitch_in == 0 ? plain_paper_problem(stock) : labels_problem(stock);
}

}  // namespace kadrix::platform
