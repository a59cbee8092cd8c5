// The load listing, laid out by the PC's listing layout and drawn into the
// text window. Only the lines that stay in view are drawn: the screen ends as
// a scrolled window would leave it, whatever the length of the list.
#include "labels/common/load_listing.h"

#include "platform/files/listing_layout.h"
#include "ui/screen_rect.h"

namespace kadrix::labels {

namespace {

constexpr int listing_cols = listing_last_col - listing_first_col + 1;
constexpr std::size_t window_rows = listing_bottom_row - listing_top_row + 1;
constexpr platform::Position message_row_at{18, 20};
constexpr platform::Colours load_colours = platform::colours(14, 0);
// Clearing the window takes the listing's right-hand border away.
constexpr ScreenRect right_edge{
    "LOAD100", {{listing_top_row, 73}, {listing_bottom_row, 80}}, {listing_top_row, 73}};

void draw_tail(platform::Console& console, const std::vector<std::string>& lines) {
    const std::size_t first = lines.size() > window_rows ? lines.size() - window_rows : 0;
    for (std::size_t i = first; i < lines.size(); ++i) {
        console.locate(listing_top_row + static_cast<int>(i - first), listing_first_col);
        console.print(lines[i]);
    }
}

}  // namespace

std::vector<std::string> load_listing_lines(const std::vector<platform::DirEntry>& entries) {
    return platform::listing_lines(entries, listing_cols);
}

void show_load_listing(platform::Pc& pc, const FormatTable& table, std::string_view driveSpec,
                       int location) {
    platform::Console& console = pc.console;
    console.locate(message_row_at.row, message_row_at.col);
    console.print(std::string(static_cast<std::size_t>(table.listing_message_blanks), ' '));
    console.set_window(listing_top_row, listing_bottom_row);
    console.clear_window();
    const std::string pattern =
        std::string(driveSpec) + "*." + std::string(table.data_file_extension);
    draw_tail(console,
              load_listing_lines(pc.drives.list(pattern, platform::EntrySizes::skip, location)));
    console.lift_window();
    ui::send(console, right_edge);
    console.set_colours(load_colours);
}

}  // namespace kadrix::labels
