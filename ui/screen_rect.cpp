// Library screens and rectangles as screen commands.
#include "ui/screen_rect.h"

#include "screen/command.h"

namespace kadrix::ui {

void send_screen(platform::Console& console, std::string_view name) {
    screen::send(console, screen::show_screen(name));
}

void send(platform::Console& console, const ScreenRect& rect) {
    screen::send(console, screen::copy_rect(rect.screen, rect.source, rect.destination));
}

}  // namespace kadrix::ui
