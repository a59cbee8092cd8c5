// What the long-run tests measure: the resident set and its peak, and the
// limits a run of ten thousand trips must stay within.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

namespace kadrix::testing::endurance {

// AddressSanitizer keeps freed blocks in quarantine, so the resident set
// grows with every allocation there; its leak checker covers that build.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool measure_memory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool measure_memory = false;
#else
inline constexpr bool measure_memory = true;
#endif
#else
inline constexpr bool measure_memory = true;
#endif

inline constexpr int trips = 10000;
inline constexpr int warm_up_trips = 500;
inline constexpr std::uintptr_t stack_spread_limit = 64 * 1024;
inline constexpr long memory_growth_limit_kb = 4 * 1024;

inline long peak_rss_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The resident set now; the peak alone could hide growth below an earlier
// test's peak.
inline long current_rss_kb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace kadrix::testing::endurance
