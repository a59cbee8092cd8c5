// The sizes a page of the PDF printer may take, and the one check of a
// length against them that every label stock and sheet passes, so that
// nothing absurd (1e308, inf, nan) reaches the drawing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kadrix::platform {

// The largest page PDF readers take, and the smallest on which a label
// still holds a character: each side of a page, and of a label.
inline constexpr double largest_page_in = 200;
inline constexpr double smallest_page_in = 0.1;

// How far published dimensions may be off by their rounding: a pitch this
// much less than its label, or labels this much past the page's edge, are
// still taken.
inline constexpr double dimension_slack_in = 0.005;

// What is wrong with the length `what` (as "the label's width") of `value`
// inches, which must lie from `least` to `most`: "the label's width 1e+308
// in is more than 200 in"; nothing when it does. Nan lies nowhere.
std::optional<std::string> length_problem(std::string_view what, double value, double least,
                                          double most);

// A number as the messages show it: the shortest text that reads back as it
// ("0.1", "1e+308", "inf", "nan"), or where that is longer than ten
// characters (a length in millimetres made inches) six digits of it
// ("1.37795").
std::string number_text(double value);

}  // namespace kadrix::platform
