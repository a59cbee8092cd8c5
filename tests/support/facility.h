// What a test needs of the machine beyond the build: a program of a Debian
// package that scripts/install-deps.sh installs, a device, a server the test
// starts itself, a capability of the kernel or of the file system. Every
// machine that runs the tests is to have it, so a test that finds it missing
// fails and names it. On a machine known to lack it, KADRIX_ALLOW_SKIP
// names the facility (names split by commas, or "all") and the test is
// skipped instead. Either way the message starts "needs FACILITY: ", which
// scripts/report-skips reads to tell which skips were asked for.
//
//   KADRIX_NEED_FACILITY("cups", cups.failure().empty(),
//                        "a private CUPS scheduler does not start: " + cups.failure());
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace kadrix::testing {

// Whether KADRIX_ALLOW_SKIP names `facility` (or is "all").
inline bool skip_allowed(std::string_view facility) {
    const char* allowed = std::getenv("KADRIX_ALLOW_SKIP");
    std::string_view rest = allowed != nullptr ? allowed : "";
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view name = rest.substr(0, comma);
        if (name == facility || name == "all") {
            return true;
        }
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return false;
}

// The message of a test stopped by a missing facility.
inline std::string missing_facility(std::string_view facility, std::string_view why) {
    return "needs " + std::string(facility) + ": " + std::string(why);
}

// The message of a test that fails for a missing facility: what is missing,
// and how a machine that cannot have it skips the test instead.
inline std::string missing_facility_failure(std::string_view facility, std::string_view why) {
    return missing_facility(facility, why) + " (on a machine that cannot have it, " +
           "KADRIX_ALLOW_SKIP=" + std::string(facility) + " skips the test instead)";
}

}  // namespace kadrix::testing

// In a test's body or SetUp (a function returning void): when `present` is
// false, stops the test, skipped where KADRIX_ALLOW_SKIP names `facility`,
// failed everywhere else. `why` is a string that says what was looked for.
#define KADRIX_NEED_FACILITY(facility, present, why)                                  \
    do {                                                                              \
        if (!(present)) {                                                             \
            if (::kadrix::testing::skip_allowed(facility)) {                          \
                GTEST_SKIP() << ::kadrix::testing::missing_facility(facility, why);   \
            } else {                                                                  \
                FAIL() << ::kadrix::testing::missing_facility_failure(facility, why); \
            }                                                                         \
        }                                                                             \
    } while (false)
