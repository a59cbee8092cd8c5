// Fixed slots of NUL-padded bytes, compared as they lie.
#include "platform/files/short_names.h"

#include <algorithm>
#include <cstring>

namespace kadrix::platform {

bool ShortNames::add(std::string_view bytes, std::uint8_t tag) {
    if (bytes.size() > max_bytes) {
        return false;
    }
    // The new slot starts all zero, which gives the NUL padding that sort() and bytes() rely on.
    Slot& slot = m_slots.emplace_back();
    std::copy(bytes.begin(), bytes.end(), slot.begin());
    slot.back() = static_cast<char>(tag);
    return true;
}

void ShortNames::sort() {
    // Comparing max_bytes leaves the tag out, so equal names may come in either order.
    std::sort(m_slots.begin(), m_slots.end(), [](const Slot& a, const Slot& b) {
        return std::memcmp(a.data(), b.data(), max_bytes) < 0;
    });
}

// The view points into m_slots: a later add(), sort() or reserve() may invalidate it.
std::string_view ShortNames::bytes(std::size_t i) const {
    const Slot& slot = m_slots[i];
    std::size_t length = max_bytes;
    while (length > 0 && slot[length - 1] == '\0') {
        --length;
    }
    return {slot.data(), length};
}

}  // namespace kadrix::platform
