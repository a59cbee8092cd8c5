// Fuzz entry point for console output: any sequence of the console's calls,
// with any numbers and bytes, keeps the cursor on the 80 x 25 screen and the
// text window inside it, and every write in the grid (the containers check
// their bounds). Screen commands go to the real display service.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/console.h"
#include "platform/display/display_service.h"

namespace {

using kadrix::fuzz::check;
using namespace kadrix::platform;

// Sees what the terminal would be told at each present().
class CheckingSink : public ConsoleSink {
public:
    void show(const CellGrid&, CursorState cursor) override { check(on_screen(cursor.position)); }
};

enum class Call {
    locate,
    print,
    print_line,
    line_end,
    set_window,
    lift_window,
    clear_window,
    clear_screen,
    command,
    set_colours,
    show_cursor,
    present,
};
constexpr int call_count = static_cast<int>(Call::present) + 1;

// Mostly screen-sized numbers, now and then any int at all.
int number(FuzzedDataProvider& in) {
    return in.ConsumeBool() ? in.ConsumeIntegralInRange(-2, 82) : in.ConsumeIntegral<int>();
}

void one_call(Console& console, FuzzedDataProvider& in) {
    switch (static_cast<Call>(in.ConsumeIntegralInRange(0, call_count - 1))) {
        case Call::locate: {
            const int row = number(in);
            console.locate(row, number(in));
            break;
        }
        case Call::print:
            console.print(in.ConsumeRandomLengthString(300));
            break;
        case Call::print_line:
            console.print_line(in.ConsumeRandomLengthString(100));
            break;
        case Call::line_end:
            console.line_end();
            break;
        case Call::set_window: {
            const int top = number(in);
            console.set_window(top, number(in));
            break;
        }
        case Call::lift_window:
            console.lift_window();
            break;
        case Call::clear_window:
            console.clear_window();
            break;
        case Call::clear_screen:
            console.clear_screen();
            break;
        case Call::command:
            console.command(in.ConsumeRandomLengthString(60));
            break;
        case Call::set_colours: {
            const int fg = in.ConsumeIntegralInRange(0, 15);
            console.set_colours(fg, in.ConsumeIntegralInRange(0, 15));
            break;
        }
        case Call::show_cursor:
            console.show_cursor(in.ConsumeBool());
            break;
        case Call::present:
            console.present();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DisplayService service{KADRIX_LIBRARY_ROOT};
    CheckingSink sink;
    auto console = std::make_unique<Console>();
    console->attach_display(&service);
    console->attach_sink(&sink);
    FuzzedDataProvider in(data, size);
    while (in.remaining_bytes() > 0) {
        one_call(*console, in);
        check(on_screen(console->cursor()));
        check(console->window_top() >= 1 && console->window_top() <= console->window_bottom() &&
              console->window_bottom() <= screen_rows);
    }
    console->present();
    return 0;
}
