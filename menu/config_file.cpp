#include "menu/config_file.h"

namespace kadrix::menu {

namespace {

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// Reads one item starting at `pos`; returns false when the line has ended
// before the item begins.
bool next_item(std::string_view line, std::size_t& pos, bool& first, std::string& item) {
    if (!first) {
        if (pos >= line.size()) {
            return false;  // the line ended: no further item
        }
        ++pos;             // the comma that ended the previous item
    }
    first = false;
    while (pos < line.size() && line[pos] == ' ') {
        ++pos;
    }
    item.clear();
    if (pos < line.size() && line[pos] == '"') {
        const std::size_t close = line.find('"', pos + 1);
        item = line.substr(pos + 1, close == std::string_view::npos ? std::string_view::npos
                                                                   : close - pos - 1);
        pos = close == std::string_view::npos ? line.size() : close + 1;
        const std::size_t comma = line.find(',', pos);
        pos = comma == std::string_view::npos ? line.size() : comma;
        return true;
    }
    const std::size_t comma = line.find(',', pos);
    const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    item = line.substr(pos, end - pos);
    pos = end;
    return true;
}

}  // namespace

int read_config_items(std::string_view file, ConfigItems& items) {
    if (file.empty()) {
        return 0;  // nothing to read: every item keeps its value
    }
    std::size_t line_length = 0;
    while (line_length < file.size() && !is_line_end(file[line_length])) {
        ++line_length;
    }
    const std::string_view line = file.substr(0, line_length);
    std::array<std::string*, 4> targets = {&items.dataDrive, &items.spare1, &items.spare2,
                                           &items.dataDirectory};
    std::size_t pos = 0;
    bool first = true;
    int read = 0;
    std::string item;
    for (std::string* target : targets) {
        if (!next_item(line, pos, first, item)) {
            break;
        }
        *target = item;
        ++read;
    }
    return read;
}

std::string config_line(const ConfigItems& items) {
    return items.dataDrive + ',' + items.spare1 + ',' + items.spare2 + ',' + items.dataDirectory +
           "\r\n";
}

}  // namespace kadrix::menu
