// Fuzz entry point for the screen command parser: any text gives nothing or a
// command within the screen, which the programs' builders can spell and which
// parses back from their spelling to itself.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <variant>

#include "fuzz/fuzz_check.h"
#include "platform/display/screen_command.h"
#include "screen/command.h"

namespace {

using kadrix::fuzz::check;
using namespace kadrix::platform;
namespace screen = kadrix::screen;

bool in_area(Position p) {
    return p.row >= 1 && p.row <= rectangle_last_row && p.col >= 1 && p.col <= rectangle_last_col;
}

struct Spell {
    screen::Command operator()(const LoadLibrary& c) const {
        return screen::load_library(c.library);
    }
    screen::Command operator()(const ShowScreen& c) const { return screen::show_screen(c.screen); }
    screen::Command operator()(const CopyRectangle& c) const {
        check(in_area(c.top_left) && in_area(c.bottom_right) && in_area(c.destination));
        check(
            in_area(Position{c.destination.row + c.rows() - 1, c.destination.col + c.cols() - 1}));
        return screen::copy_rect(c.screen, {c.top_left, c.bottom_right}, c.destination);
    }
    screen::Command operator()(const SaveBuffer&) const { return screen::save_buffer(); }
    screen::Command operator()(const RestoreBuffer&) const { return screen::restore_buffer(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = parse_screen_command(text);
    if (!parsed) {
        return 0;
    }
    check(text.starts_with("~X:"));
    try {
        const screen::Command spelled = std::visit(Spell{}, *parsed);
        check(parse_screen_command(spelled.text()) == parsed);
        check(parse_screen_command(spelled.text() + "\r\n") == parsed);
    } catch (const std::invalid_argument&) {
        check(false);  // the service took a command no program could send
    }
    return 0;
}
