// The one assertion of the fuzz targets: a broken invariant aborts, which
// libFuzzer reports as a crash and keeps the input that caused it.
#pragma once

#include <cstdlib>

namespace kadrix::fuzz {

inline void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

}  // namespace kadrix::fuzz
