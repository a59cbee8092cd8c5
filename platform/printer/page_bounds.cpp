/*
 * Checks one length against its bounds and writes numbers for the messages. A length within bounds
 * gives no text; otherwise the message names the value and the bound it breaks.
 */
#include "platform/printer/page_bounds.h"

#include <charconv>
#include <cmath>

namespace kadrix::platform {

std::optional<std::string> length_problem(std::string_view what, double value, double least,
                                          double most) {
    // Both comparisons are false for nan, so it falls through to its own message.
    if (value >= least && value <= most) {
        return std::nullopt;
    }
    if (std::isnan(value)) {
        return std::string(what) + " is not a number (" + number_text(value) + ")";
    }
    const std::string said = std::string(what) + " " + number_text(value) + " in ";
    // Only where the bound is 0; with a least of 0.1, a value of -1 is said to be less than 0.1
    // in.
    if (value < 0 && least == 0) {
        return said + "is negative";
    }
    return said +
           (value < least ? "is less than " + number_text(least)
                          : "is more than " + number_text(most)) +
           " in";
}

std::string number_text(double value) {
    constexpr std::size_t longest_exact = 10;
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    std::string exact(text, ec == std::errc{} ? end : text);
    if (exact.size() <= longest_exact) {
        return exact;
    }
    // Six significant digits, not decimals: 0.30000000000000004 becomes 0.3.
    const auto [rounded_end, rounded_ec] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, rounded_ec == std::errc{} ? rounded_end : text);
}

}  // namespace kadrix::platform
