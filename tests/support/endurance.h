// What the long-run tests measure: the resident set and its peak, and the
// limits a run of ten thousand trips must stay within; and the probe that
// measures them over one run, key read by key read.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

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

// Told of every key read of a long run: once `warm_up_reads` keys have been
// read it takes the resident set and its peak, and from then on the lowest
// and the highest place of the stack a key read is made from. At the end,
// expect_flat() checks that neither grew past its limit.
class Probe {
public:
    explicit Probe(std::size_t warm_up_reads) : m_warm_up_reads(warm_up_reads) {}

    // At a key read; true every thousand reads, when the test clears its
    // own logs (no part of the program's memory).
    bool key_read() {
        const char marker = 0;
        if (++m_reads == m_warm_up_reads) {
            m_peak_after_warm_up = peak_rss_kb();
            m_rss_after_warm_up = current_rss_kb();
        }
        if (m_reads >= m_warm_up_reads) {
            const auto at = reinterpret_cast<std::uintptr_t>(&marker);
            m_low = std::min(m_low, at);
            m_high = std::max(m_high, at);
        }
        return m_reads % 1000 == 0;
    }

    // How far apart the stack's places were after the warm-up, in bytes.
    std::uintptr_t stack_spread() const { return m_high >= m_low ? m_high - m_low : 0; }

    void expect_flat(const std::string& what) const {
        ASSERT_GT(m_reads, m_warm_up_reads) << what << ": the run ended within its warm-up";
        EXPECT_LT(stack_spread(), stack_spread_limit) << what << ": the stack grew";
        if (measure_memory) {
            EXPECT_LT(peak_rss_kb() - m_peak_after_warm_up, memory_growth_limit_kb) << what;
            EXPECT_LT(current_rss_kb() - m_rss_after_warm_up, memory_growth_limit_kb) << what;
        }
    }

private:
    std::size_t m_warm_up_reads;
    std::size_t m_reads = 0;
    std::uintptr_t m_low = UINTPTR_MAX;
    std::uintptr_t m_high = 0;
    long m_peak_after_warm_up = 0;
    long m_rss_after_warm_up = 0;
};

}  // namespace kadrix::testing::endurance
