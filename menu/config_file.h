// CONFIG.DRV: one line of four comma-separated items: dataDrive, two spare
// items kept as read, and dataDirectory.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kadrix::menu {

struct ConfigItems {
    std::string dataDrive;
    std::string spare1;
    std::string spare2;
    std::string dataDirectory;
    friend bool operator==(const ConfigItems&, const ConfigItems&) = default;
};

// Reads the items of the file's first line into `items`, one at a time, by
// the value rule of ui/line_value.h: an item ends at a comma or
// the line end, leading blanks are skipped, and an item in double quotes is
// taken without them when only blanks follow its closing quote up to the
// comma or line end (a comma inside the quotes belongs to the item);
// otherwise quotes are text of the item ("a"b and 8" x 10" stay as they
// stand). A UTF-8 byte order mark at the start of the file is skipped; an
// empty file, or one holding only that mark, reads nothing. Items the line
// does not hold keep the values they had. Returns how many items were read.
int read_config_items(std::string_view file, ConfigItems& items);

// The line the program writes: the four items with a comma between each two
// and CR LF, no added blanks. An item is written plain when it reads back so,
// else in double quotes: one holding a comma outside a quoted stretch, one
// with leading blanks, or one that is nothing but blanks; a first item that
// begins with the byte order mark gets a blank in front, so that it is not
// skipped as the mark. So every item read_config_items() gives is written to
// read back as it is.
std::string config_line(const ConfigItems& items);

}  // namespace kadrix::menu
