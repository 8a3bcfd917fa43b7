#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace localserver {

// Failed sign-ins counted per account from one client address, and per client address, within a sliding window.
// Once an account has used up its attempts from an address, further sign-ins for it from there are refused without
// checking a password until the oldest failure leaves the window, so guessing costs the guesser time and the server
// no hashing. An address that has used up its own attempts (many names tried) is refused the same way, except for
// the accounts that have signed in from it before: failures with other names never lock those out, and a guesser
// on one address cannot lock out an account used from another. Thread-safe.
class SignInThrottle {
public:
    SignInThrottle(int failuresPerAccount, int failuresPerAddress, std::int64_t windowMillis);

    // Milliseconds until the account may try again from the address; 0 when it may now.
    std::int64_t waitMillis(const std::string &account, const std::string &address, std::int64_t nowMillis);
    void recordFailure(const std::string &account, const std::string &address, std::int64_t nowMillis);
    // A successful sign-in clears the account's failures from the address (the address keeps its own) and marks the
    // account as known there.
    void recordSuccess(const std::string &account, const std::string &address);

private:
    using Failures = std::unordered_map<std::string, std::deque<std::int64_t>>;
    std::int64_t waitFor(Failures &failures, const std::string &key, int limit, std::int64_t nowMillis);
    void prune(Failures &failures, std::int64_t nowMillis);

    const int m_perAccount;
    const int m_perAddress;
    const std::int64_t m_window;
    std::mutex m_mutex;
    Failures m_accounts; // by account and address
    Failures m_addresses;
    std::unordered_set<std::string> m_known; // accounts (with their address) that signed in
};

} // namespace localserver
