// Fuzz entry point for the sheet positions file's text: any bytes give a
// list within its bounds (sheet names, positions 1 to 10000, each sheet
// once, at most max_kept_sheets), whose text reads back as the same list.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/printer/sheet_positions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kadrix::platform;
    using kadrix::fuzz::check;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const SheetPositions positions = read_sheet_positions(text);
    check(positions.size() <= max_kept_sheets);
    std::set<std::string> names;
    for (const SheetPosition& p : positions) {
        check(is_sheet_name(p.sheet) && p.next >= 1 && p.next <= max_sheet_position);
        check(names.insert(p.sheet).second);
    }
    check(read_sheet_positions(sheet_positions_text(positions)) == positions);
    return 0;
}
