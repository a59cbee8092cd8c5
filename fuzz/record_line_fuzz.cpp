// Fuzz entry point for the record line reader: any bytes either fail with 57
// or 62 changing nothing, or give values that are written so that they read
// back identically. The first byte picks the program.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "labels/common/record_line.h"
#include "labels/formats/formats.h"
#include "platform/failure.h"

namespace {

using kadrix::fuzz::check;
using kadrix::labels::LabelRecord;
using kadrix::labels::LabelSettings;
using kadrix::labels::RecordValues;
using kadrix::platform::Failure;
using kadrix::platform::FailureCode;

struct Values {
    LabelRecord record;
    LabelSettings settings;
    std::string suffix;
    bool operator==(const Values&) const = default;
};

bool read(RecordValues format, std::string_view line, Values& v) {
    try {
        kadrix::labels::read_record_line(format, line, v.record, v.settings, v.suffix, 1);
        return true;
    } catch (const Failure& f) {
        check(f.code() == FailureCode::input_past_end || f.code() == FailureCode::io_error);
        check(f.location() == 1);
        return false;
    }
}

std::string written(RecordValues format, const Values& v) {
    std::string line = kadrix::labels::write_record_line(format, v.record, v.settings, v.suffix);
    check(line.size() >= 2 && line.substr(line.size() - 2) == "\r\n");
    line.resize(line.size() - 2);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const auto tables = kadrix::labels::formats::all_formats();
    const RecordValues format = tables[data[0] % tables.size()]->record_values;
    const std::string_view line(reinterpret_cast<const char*>(data) + 1, size - 1);
    Values first;
    const Values untouched = first;
    if (!read(format, line, first)) {
        check(first == untouched);  // a failed read changes nothing
        return 0;
    }
    // Any values the reader gives are written so that they read back as
    // themselves, and the written line is then stable.
    const std::string once = written(format, first);
    if (once.size() > kadrix::labels::record_line_limit_bytes) {
        return 0;
    }
    Values second;
    check(read(format, once, second));
    check(second == first);
    check(written(format, second) == once);
    return 0;
}
