// Fuzz entry point for CONFIG.DRV: any bytes read as at most four items, the
// items the line does not hold keep their values, no item holds a line end,
// and the line KADRIX writes reads back as the items it was written from.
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

// What config_line() can carry: a comma would split the item, a line end
// end the line, and leading blanks and an opening quote are read away.
bool writable(const std::string& s) {
    return s.find_first_of(",\r\n") == std::string::npos && !s.starts_with(' ') &&
           !s.starts_with('"');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const ConfigItems before{"B", "one", "two", "SLIDES"};
    ConfigItems items = before;
    const int read = kadrix::menu::read_config_items(file, items);
    check(read >= 0 && read <= 4);
    check((read == 0) == file.empty());  // a line, even an empty one, holds item 1
    bool all_writable = true;
    for (int i = 0; i < 4; ++i) {
        const std::string& got = *item(items, i);
        if (i >= read) {
            check(got == *item(before, i));
            continue;
        }
        check(got.size() <= file.size());
        check(got.find_first_of("\r\n") == std::string::npos);
        all_writable = all_writable && writable(got);
    }
    if (all_writable) {
        ConfigItems again{"x", "x", "x", "x"};
        check(kadrix::menu::read_config_items(kadrix::menu::config_line(items), again) == 4);
        check(again == items);
    }
    return 0;
}
