// How much of a record value the screen shows from a column: a loaded value
// may be longer than its field, and is kept whole in the record.
#pragma once

#include <algorithm>
#include <string_view>

#include "platform/cell_grid.h"

namespace kadrix::labels {

// The start of `value` that fits from `col` to the end of its row, so that a
// long value never wraps onto the rows below (or scrolls the screen).
inline std::string_view value_on_row(std::string_view value, int col) {
    const auto room = static_cast<std::size_t>(std::max(platform::screen_cols - col + 1, 0));
    return value.substr(0, std::min(value.size(), room));
}

}  // namespace kadrix::labels
