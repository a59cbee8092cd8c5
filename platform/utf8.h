// Well-formed UTF-8, one code point at a time: the one decoder of text that
// comes from outside (tables, screen files, messages quoting outside text).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kadrix::platform {

// The code point of the UTF-8 sequence at `at`, advancing `at` past it; or
// nothing, leaving `at` where it was, when the bytes there are no
// well-formed sequence: a continuation byte or an invalid lead byte (C0,
// C1, F5 to FF), a sequence cut short or broken by a byte that does not
// continue it, an overlong form (a longer sequence than the code point
// needs: C0 AF for "/"), a surrogate (U+D800 to U+DFFF) or a code point
// beyond U+10FFFF. `at` must be less than text.size().
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& at);

}  // namespace kadrix::platform
