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

// Reads the items of the file's first line into `items`, one at a time: an
// item ends at a comma or the line end, leading blanks are skipped, and an
// item in double quotes is taken without them (a comma inside the quotes
// belongs to the item; what follows the closing quote up to the comma is
// dropped). Items the line does not hold keep the values they had. Returns
// how many items were read.
int read_config_items(std::string_view file, ConfigItems& items);

// The line the program writes: the four items with a comma between each two
// and CR LF, nothing else.
std::string config_line(const ConfigItems& items);

}  // namespace kadrix::menu
