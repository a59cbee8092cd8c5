// A terminfo capability of one parameter (a count or a column: cuf, cub,
// hpa, ech) that keeps what it was filled in with: a drawing asks for the
// same ones again and again (a row's blanks erased and the motion past them,
// row after row), and each filling runs terminfo's interpreter.
#pragma once

#include "platform/private/host_side.h"

#include <string>
#include <vector>

namespace kadrix::platform {

class FilledCapability {
public:
    explicit FilledCapability(std::string capability = {});

    // The capability filled in with `n` (0 or more), valid until the next
    // call; empty if the terminal lacks it.
    const std::string& operator()(int n) const;

private:
    std::string m_capability;
    mutable std::vector<std::string> m_filled;  // by n; empty: not yet filled in
    mutable std::string m_beyond;               // n past what is kept
};

}  // namespace kadrix::platform
