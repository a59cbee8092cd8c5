// Fuzz entry point for the hand-over value (KADRIX_HANDOVER): whatever text
// arrives, decoding gives nothing or a value within its bounds that encodes
// to printable ASCII and decodes to itself. The first byte picks the mode:
//   0  the rest as the whole text, as it would arrive;
//   1  the rest as the body, with its checksum appended, so the fields
//      behind the checksum are reached;
//   2  the rest builds a value, which must survive encode and decode.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/programs/pc_state.h"

namespace {

using kadrix::fuzz::check;
using namespace kadrix::platform;

std::string checksum_of(std::string_view body) {
    std::uint32_t h = 2166136261u;  // FNV-1a, as the value carries it
    for (char c : body) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    constexpr char digits[] = "0123456789abcdef";
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i, h >>= 4) {
        out[static_cast<std::size_t>(i)] = digits[h & 15];
    }
    return out;
}

bool is_letter(char c) {
    return c >= 'A' && c <= 'Z';
}

void check_bounds(const SwitchValue& v) {
    const HandOverRecord& r = v.record;
    for (const std::string* s :
         {&r.dataDrive, &r.noticeShown, &r.accessionSuffix, &r.dataDirectory, &v.pc.start_folder,
          &v.pc.start_directory, &v.pc.library_in_force, &v.pc.terminal_modes}) {
        check(s->size() <= max_switch_field_bytes);
    }
    check(is_letter(v.pc.current_drive));
    for (const auto& [letter, path] : v.pc.current_directories) {
        check(is_letter(letter) && path.size() <= max_switch_field_bytes);
    }
    // What the next program's keyboard buffer takes first.
    check(v.pc.typed_ahead.keys.size() <= KeyboardBuffer::capacity);
    for (const Key key : v.pc.typed_ahead.keys) {
        check(key.is_extended() ? key.scan != 0 : key.scan == 0);
    }
    check(v.pc.typed_ahead.unfinished.size() <= KeyDecoder::max_pending_bytes);
    // Sheet names that name a file of the sheets' folder, and nothing else.
    check(v.pc.sheet_positions.size() <= max_kept_sheets);
    for (const SheetPosition& p : v.pc.sheet_positions) {
        check(is_sheet_name(p.sheet) && p.next >= 1 && p.next <= max_sheet_position);
    }
}

// A value that arrived is one the sender could have made.
void check_decoded(const SwitchValue& v) {
    check_bounds(v);
    const std::string again = encode_switch_value(v);
    for (char c : again) {
        check(c > ' ' && c < 127 && c != '=');  // safe in an environment variable
    }
    const auto back = decode_switch_value(again);
    check(back.has_value() && *back == v);
}

SwitchValue value_from(FuzzedDataProvider& in) {
    constexpr std::size_t most = max_switch_field_bytes;
    SwitchValue v;
    v.record =
        HandOverRecord{in.ConsumeRandomLengthString(most), in.ConsumeRandomLengthString(most),
                       in.ConsumeRandomLengthString(most), in.ConsumeRandomLengthString(most)};
    v.pc.current_drive = static_cast<char>('A' + in.ConsumeIntegralInRange(0, 25));
    const int dirs = in.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < dirs; ++i) {
        const char letter = static_cast<char>('A' + in.ConsumeIntegralInRange(0, 25));
        v.pc.current_directories[letter] = in.ConsumeRandomLengthString(most);
    }
    v.pc.start_folder = in.ConsumeRandomLengthString(most);
    v.pc.start_directory = in.ConsumeRandomLengthString(most);
    v.pc.library_in_force = in.ConsumeRandomLengthString(most);
    const std::size_t keys = in.ConsumeIntegralInRange<std::size_t>(0, KeyboardBuffer::capacity);
    for (std::size_t i = 0; i < keys; ++i) {
        const auto code = in.ConsumeIntegral<std::uint8_t>();
        const auto scan = code == 0 ? in.ConsumeIntegralInRange<std::uint8_t>(1, 255) : 0;
        v.pc.typed_ahead.keys.push_back(Key{code, static_cast<std::uint8_t>(scan)});
    }
    v.pc.typed_ahead.unfinished = in.ConsumeRandomLengthString(KeyDecoder::max_pending_bytes);
    v.pc.print_runs = in.ConsumeIntegral<std::uint32_t>();
    const int sheets = in.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < sheets; ++i) {
        std::string name = "s" + std::to_string(i) + in.ConsumeRandomLengthString(8);
        std::erase_if(name, [](char c) { return !is_sheet_name(std::string(1, c)); });
        set_sheet_position(v.pc.sheet_positions, name.substr(0, 100),
                           in.ConsumeIntegralInRange(1, max_sheet_position));
    }
    v.pc.terminal_modes = in.ConsumeRemainingBytesAsString();
    if (v.pc.terminal_modes.size() > most) {
        v.pc.terminal_modes.resize(most);
    }
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            if (const auto v = decode_switch_value(rest)) {
                check_decoded(*v);
            }
            break;
        case 1: {
            const std::string text = std::string(rest) + ';' + checksum_of(rest);
            if (const auto v = decode_switch_value(text)) {
                check_decoded(*v);
            }
            break;
        }
        default: {
            FuzzedDataProvider in(data + 1, size - 1);
            const SwitchValue v = value_from(in);
            const auto back = decode_switch_value(encode_switch_value(v));
            check(back.has_value() && *back == v);
            break;
        }
    }
    return 0;
}
