// The key language of the scenario tests: a Script is the keys a test types,
// in order. Named keys go in braces (`Script{keys::enter, keys::down}`), text
// goes through typed() and line(), and scripts join with `+`.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace kadrix::testing {

using platform::Key;
namespace keys = platform::keys;

// A class of its own rather than an alias of std::vector, so that `+` is
// found wherever a script is written.
class Script : public std::vector<Key> {
public:
    using std::vector<Key>::vector;
};

inline Script operator+(Script a, const Script& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each byte of `s` as a character key.
inline Script typed(std::string_view s) {
    Script out;
    for (char c : s) out.push_back(Key::character(static_cast<std::uint8_t>(c)));
    return out;
}

// `s` and Enter: one field typed.
inline Script line(std::string_view s) {
    return typed(s) + Script{keys::enter};
}

inline Script repeat(const Script& s, int times) {
    Script out;
    out.reserve(s.size() * static_cast<std::size_t>(std::max(times, 0)));
    for (int i = 0; i < times; ++i) out.insert(out.end(), s.begin(), s.end());
    return out;
}

}  // namespace kadrix::testing
