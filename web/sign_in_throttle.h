// Failed sign-ins slowed per address. After a few failures an address must
// wait before its next password is even checked, twice as long after each
// further failure, up to five minutes; a sign-in that comes during the wait
// is refused unchecked, so guessing goes no faster than the waits allow,
// whatever the password. One check at a time per address. Pure: fed the
// time, reads no clock.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>

namespace kadrix::web {

class SignInThrottle {
public:
    using Clock = std::chrono::steady_clock;
    using Millis = std::chrono::milliseconds;

    // Failures an address may make without waiting.
    static constexpr int free_failures = 3;
    static constexpr Millis longest_wait{5 * 60 * 1000};
    // Addresses remembered at once; the one whose last failure is oldest
    // is forgotten first.
    static constexpr std::size_t max_addresses = 4096;

    // How long an address must wait after its `failures`-th failure.
    static Millis wait_after(int failures);

    // Whether a sign-in from `address` may be checked at `now`: if so, the
    // check begins (the next one waits for its end); if not, false, and the
    // refusal is counted.
    bool begin_check(const std::string& address, Clock::time_point now);
    // The end of the check begun for `address`.
    void failed(const std::string& address, Clock::time_point now);
    void succeeded(const std::string& address);

    // The failures of `address` so far, and the sign-ins refused unchecked
    // since its last failure.
    int failures(const std::string& address) const;
    int refused_since_failure(const std::string& address) const;

private:
    struct Record {
        int failures = 0;
        int refused = 0;
        bool checking = false;
        Clock::time_point last_failure{};
        Clock::time_point next_check{};
    };
    void make_room();

    std::map<std::string, Record> m_records;
};

}  // namespace kadrix::web
