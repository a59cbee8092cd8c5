// Failed sign-ins slowed by a key (an address; an address and a name).
// After a few failures the key must wait before its next password is even
// checked, twice as long after each further failure, up to five minutes; a
// sign-in that comes during the wait is refused unchecked, so guessing goes
// no faster than the waits allow, whatever the password. A few checks at a
// time per key, so that guesses sent at once cannot outrun the first
// failure. A key with no failure for twice the longest wait starts afresh.
// Pure: fed the time, reads no clock.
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

    static constexpr Millis longest_wait{5 * 60 * 1000};
    // A key whose last failure is this old starts afresh.
    static constexpr Millis forgotten_after{2 * longest_wait};
    // Addresses remembered at once; the one whose last failure is oldest
    // is forgotten first.
    static constexpr std::size_t max_addresses = 4096;

    // `free_failures`: the failures a key may make without waiting;
    // `checks_at_once`: the checks of one key under way at once.
    explicit SignInThrottle(int free_failures = 3, int checks_at_once = 2)
        : m_free_failures(free_failures), m_checks_at_once(checks_at_once) {}

    // How long a key must wait after its `failures`-th failure.
    Millis wait_after(int failures) const;

    // Whether a sign-in from `address` may be checked at `now`: if so, the
    // check begins (the next one waits for its end); if not, false, and the
    // refusal is counted.
    bool begin_check(const std::string& address, Clock::time_point now);
    // The end of the check begun for `address`.
    void failed(const std::string& address, Clock::time_point now);
    void succeeded(const std::string& address);
    // A check begun that is not made after all (another key refused it).
    void withdrawn(const std::string& address);

    // The failures of `address` so far, and the sign-ins refused unchecked
    // since its last failure.
    int failures(const std::string& address) const;
    int refused_since_failure(const std::string& address) const;

private:
    struct Record {
        int failures = 0;
        int refused = 0;
        int checking = 0;
        Clock::time_point last_failure{};
        Clock::time_point next_check{};
    };
    void make_room();

    int m_free_failures = 3;
    int m_checks_at_once = 2;
    std::map<std::string, Record> m_records;
};

}  // namespace kadrix::web
