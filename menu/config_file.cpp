// CONFIG.DRV's line read item by item by the value rule of ui/line_value.h, and
// written in the form that reads back as the items.
#include "menu/config_file.h"

#include <algorithm>

#include "ui/line_value.h"

namespace kadrix::menu {

namespace {

using ui::LineValue;

// Some editors write one at the start of a text file; it is no text.
constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

std::string_view without_byte_order_mark(std::string_view file) {
    if (file.starts_with(utf8_byte_order_mark)) {
        file.remove_prefix(utf8_byte_order_mark.size());
    }
    return file;
}

}  // namespace

int read_config_items(std::string_view file, ConfigItems& items) {
    const std::string_view text = without_byte_order_mark(file);
    if (text.empty()) {
        return 0;  // nothing to read: every item keeps its value
    }
    const std::string_view line = text.substr(0, std::min(text.find_first_of("\r\n"), text.size()));
    const std::array<std::string*, 4> targets = {&items.dataDrive, &items.spare1, &items.spare2,
                                                 &items.dataDirectory};
    std::size_t pos = 0;
    int read = 0;
    for (std::string* target : targets) {
        if (read > 0) {
            if (pos >= line.size()) {
                break;  // the line ended: no further item
            }
            ++pos;  // the comma that ended the previous item
        }
        const LineValue item = ui::scan_line_value(line, pos);
        *target = item.text;
        pos = item.end;
        ++read;
    }
    return read;
}

std::string config_line(const ConfigItems& items) {
    std::string drive = ui::written_line_value(items.dataDrive);
    if (drive.starts_with(utf8_byte_order_mark)) {
        // At the start of the file it would be skipped as the mark; after a
        // blank, which reading skips, it is the item's text.
        drive.insert(0, 1, ' ');
    }
    return drive + ',' + ui::written_line_value(items.spare1) + ',' +
           ui::written_line_value(items.spare2) + ',' +
           ui::written_line_value(items.dataDirectory) + "\r\n";
}

}  // namespace kadrix::menu
