// The names of a folder's entries held once, in one contiguous buffer of
// 14 bytes a name: a name that reads as a DOS name is at most 13 bytes (8.3
// and the trailing dot DOS drops), so a folder of 100,000 data files keeps
// 1.4 MB of names, where a vector of strings would take 32 bytes a name and
// a vector of paths several times that.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kadrix::platform {

class ShortNames {
public:
    static constexpr std::size_t max_bytes = 13;

    // Adds `bytes` (no NUL at its end) with a tag byte of the caller's (what
    // the entry is); whether it was short enough to be added.
    bool add(std::string_view bytes, std::uint8_t tag);
    // Orders the names by their bytes, each read as if padded with NULs to
    // 13: a name before every longer one it begins.
    void sort();
    // Makes room for `count` names at once: a buffer that grows as names
    // come holds its old copy and its new one at the moment it grows.
    void reserve(std::size_t count) { m_slots.reserve(count); }

    std::size_t size() const { return m_slots.size(); }
    // The bytes added, without the padding.
    std::string_view bytes(std::size_t i) const;
    std::uint8_t tag(std::size_t i) const { return static_cast<std::uint8_t>(m_slots[i].back()); }

private:
    using Slot = std::array<char, max_bytes + 1>;  // the name, NUL-padded, then the tag
    std::vector<Slot> m_slots;
};

}  // namespace kadrix::platform
