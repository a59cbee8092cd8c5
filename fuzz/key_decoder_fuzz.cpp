// Fuzz entry point for the terminal input decoder: arbitrary bytes at rising
// times must only ever give well-formed keys and never leave input stuck.
// The first byte sets the pace: bits 0-5 the milliseconds between bytes, bit 7
// whether the caller ticks at each deadline or only feeds the late byte; bit 6
// decodes one byte a character (ISO 8859-1, every other byte no character)
// instead of UTF-8.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "platform/key_decoder.h"

namespace {

using kadrix::fuzz::check;
using kadrix::platform::HighByteCharacters;
using kadrix::platform::Key;
using kadrix::platform::KeyDecoder;

// ISO 8859-1 at the even bytes, nothing at the odd ones.
HighByteCharacters half_latin1() {
    HighByteCharacters set{};
    for (std::size_t i = 0; i < set.size(); i += 2) {
        set[i] = static_cast<char32_t>(0x80 + i);
    }
    return set;
}

void drain_and_check(KeyDecoder& d, int most) {
    for (int n = 0; d.has_key(); ++n) {
        const Key k = d.pop_key();
        check(n < most);
        check(k.code > 0 ? k.scan == 0 : k.scan != 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const int step_ms = data[0] & 0x3F;
    const bool tick_at_deadline = (data[0] & 0x80) != 0;
    const bool single_byte = (data[0] & 0x40) != 0;
    KeyDecoder d = single_byte ? KeyDecoder(half_latin1()) : KeyDecoder();
    std::int64_t t = 0;
    for (size_t i = 1; i < size; ++i) {
        t += step_ms;
        if (tick_at_deadline && d.deadline_ms() && *d.deadline_ms() <= t) {
            d.tick(*d.deadline_ms());
            check(!d.deadline_ms());
            drain_and_check(d, 1);
        }
        d.feed(data[i], t);
        check(!d.deadline_ms() || *d.deadline_ms() == t + KeyDecoder::esc_timeout_ms);
        drain_and_check(d, 2);  // a settled pending input and this byte's key
    }
    d.tick(t + KeyDecoder::esc_timeout_ms);
    check(!d.deadline_ms());
    drain_and_check(d, 1);
    return 0;
}
