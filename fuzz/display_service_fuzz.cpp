// Fuzz entry point for the display service: a run of commands (separated by
// NUL bytes) over the real screen libraries. Each command changes only the
// cells it covers: nothing for text that is no command, a library load or a
// save, the destination rectangle for a copy. The grid lives alone on the
// heap and the containers check their bounds, so a write outside it aborts.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <variant>

#include "fuzz/fuzz_check.h"
#include "platform/display/display_service.h"

namespace {

using kadrix::fuzz::check;
using namespace kadrix::platform;

// Every cell different from its neighbours, so a copy shows wherever it lands.
void fill_with_pattern(CellGrid& grid) {
    for (int row = 1; row <= screen_rows; ++row) {
        for (int col = 1; col <= screen_cols; ++col) {
            grid.at(row, col) =
                Cell{static_cast<std::uint8_t>(row * 7 + col), colours((row + col) % 16, row % 16)};
        }
    }
}

bool inside(const CopyRectangle& copy, int row, int col) {
    return row >= copy.destination.row && row < copy.destination.row + copy.rows() &&
           col >= copy.destination.col && col < copy.destination.col + copy.cols();
}

void check_changes(const ScreenCommand* command, const CellGrid& before, const CellGrid& after) {
    if (command == nullptr || std::holds_alternative<LoadLibrary>(*command) ||
        std::holds_alternative<SaveBuffer>(*command)) {
        check(after == before);
        return;
    }
    if (const auto* copy = std::get_if<CopyRectangle>(command)) {
        for (int row = 1; row <= screen_rows; ++row) {
            for (int col = 1; col <= screen_cols; ++col) {
                check(inside(*copy, row, col) || after.at(row, col) == before.at(row, col));
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DisplayService service{KADRIX_LIBRARY_ROOT};
    auto grid = std::make_unique<CellGrid>();
    fill_with_pattern(*grid);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (true) {
        const std::size_t end = rest.find('\0');
        const std::string_view text = rest.substr(0, end);
        const auto parsed = parse_screen_command(text);
        const CellGrid before = *grid;
        service.execute(text, *grid);
        check_changes(parsed ? &*parsed : nullptr, before, *grid);
        if (end == std::string_view::npos) {
            return 0;
        }
        rest.remove_prefix(end + 1);
    }
}
