// Fillings kept by their parameter.
#include "platform/terminal/private/filled_capability.h"

#include <utility>

#include "platform/terminal/private/terminfo_entry.h"

namespace kadrix::platform {

namespace {

// Counts and columns up to this are kept: wider than any terminal in use.
constexpr int most_kept = 1024;

}  // namespace

FilledCapability::FilledCapability(std::string capability) : m_capability(std::move(capability)) {}

const std::string& FilledCapability::operator()(int n) const {
    if (m_capability.empty() || n < 0 || n >= most_kept) {
        m_beyond = n < 0 ? std::string() : with_parameters(m_capability, n);
        return m_beyond;
    }
    const auto i = static_cast<std::size_t>(n);
    if (i >= m_filled.size()) {
        m_filled.resize(i + 1);
    }
    if (m_filled[i].empty()) {
        m_filled[i] = with_parameters(m_capability, n);
    }
    return m_filled[i];
}

}  // namespace kadrix::platform
