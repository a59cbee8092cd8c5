// Fuzz entry point for CONFIG.DRV: any bytes read as at most four items, the
// items the line does not hold keep their values, no item holds a line end,
// and whatever items the reader gives, the line KADRIX writes from them
// reads back as those items.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "menu/config_file.h"

namespace {

using kadrix::fuzz::check;
using kadrix::menu::ConfigItems;

const std::string* item(const ConfigItems& items, int index) {
    const std::string* all[] = {&items.dataDrive, &items.spare1, &items.spare2,
                                &items.dataDirectory};
    return all[index];
}

// An empty file, or one holding only the byte order mark, holds no line.
bool holds_no_line(std::string_view file) {
    return file.empty() || file == "\xEF\xBB\xBF";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const ConfigItems before{"B", "one", "two", "SLIDES"};
    ConfigItems items = before;
    const int read = kadrix::menu::read_config_items(file, items);
    check(read >= 0 && read <= 4);
    check((read == 0) == holds_no_line(file));  // a line, even an empty one, holds item 1
    for (int i = 0; i < 4; ++i) {
        const std::string& got = *item(items, i);
        if (i >= read) {
            check(got == *item(before, i));
            continue;
        }
        check(got.size() <= file.size());
        check(got.find_first_of("\r\n") == std::string::npos);
    }
    const std::string line = kadrix::menu::config_line(items);
    ConfigItems again{"x", "x", "x", "x"};
    check(kadrix::menu::read_config_items(line, again) == 4);
    check(again == items);
    check(kadrix::menu::config_line(again) == line);
    return 0;
}
