// The waits of SignInThrottle: 1 s after the first failure past the free
// ones, doubling.
#include "web/sign_in_throttle.h"

#include <algorithm>

namespace kadrix::web {

// Keeps one record per key and decides from it whether a password may be checked. A begin_check
// that returned true must be closed by failed, succeeded or withdrawn, or its place stays taken. A
// failure sets the next permitted time from the wait computed here. With 3 free failures the 4th
// costs 1 s, the 5th 2 s, the 12th 256 s and the 13th 300 s, the cap; holding the shift to 20
// keeps the product in range.
SignInThrottle::Millis SignInThrottle::wait_after(int failures) const {
    if (failures <= m_free_failures) {
        return Millis{0};
    }
    const int doublings = std::min(failures - m_free_failures - 1, 20);
    return std::min(Millis{1000LL << doublings}, longest_wait);
}

bool SignInThrottle::begin_check(const std::string& address, Clock::time_point now) {
    auto found = m_records.find(address);
    if (found == m_records.end()) {
        make_room();
        found = m_records.emplace(address, Record{}).first;
    }
    Record& record = found->second;
    // A record with a check under way is not reset, as its count of checks would be lost.
    if (record.checking == 0 && record.failures > 0 &&
        now - record.last_failure > forgotten_after) {
        record = Record{};
    }
    if (record.checking >= m_checks_at_once || now < record.next_check) {
        ++record.refused;
        return false;
    }
    ++record.checking;
    return true;
}

void SignInThrottle::failed(const std::string& address, Clock::time_point now) {
    Record& record = m_records[address];
    // A success of a concurrent check may have erased the record, so this can be a fresh one with
    // no checks; the count stops at 0.
    record.checking = std::max(record.checking - 1, 0);
    ++record.failures;
    record.refused = 0;
    record.last_failure = now;
    record.next_check = now + wait_after(record.failures);
}

void SignInThrottle::succeeded(const std::string& address) {
    m_records.erase(address);
}

void SignInThrottle::withdrawn(const std::string& address) {
    const auto found = m_records.find(address);
    if (found != m_records.end()) {
        found->second.checking = std::max(found->second.checking - 1, 0);
    }
}

int SignInThrottle::failures(const std::string& address) const {
    const auto found = m_records.find(address);
    return found == m_records.end() ? 0 : found->second.failures;
}

int SignInThrottle::refused_since_failure(const std::string& address) const {
    const auto found = m_records.find(address);
    return found == m_records.end() ? 0 : found->second.refused;
}

void SignInThrottle::make_room() {
    if (m_records.size() < max_addresses) {
        return;
    }
    auto oldest = m_records.end();
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        // Records with a check under way are passed over. One without failures still has the
        // default last_failure, so it sorts as the oldest.
        if (it->second.checking == 0 &&
            (oldest == m_records.end() || it->second.last_failure < oldest->second.last_failure)) {
            oldest = it;
        }
    }
    if (oldest != m_records.end()) {
        m_records.erase(oldest);
    }
}

}  // namespace kadrix::web
