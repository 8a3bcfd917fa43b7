#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace localserver {

// Failed sign-ins counted per account and per client address within a sliding window. Once either has used up its
// attempts, further sign-ins for it are refused without checking a password until the oldest failure leaves the
// window, so guessing costs the guesser time and the server no hashing. Thread-safe.
class SignInThrottle {
public:
    SignInThrottle(int failuresPerAccount, int failuresPerAddress, std::int64_t windowMillis);

    // Milliseconds until the account and the address may try again; 0 when they may now.
    std::int64_t waitMillis(const std::string &account, const std::string &address, std::int64_t nowMillis);
    void recordFailure(const std::string &account, const std::string &address, std::int64_t nowMillis);
    // A successful sign-in clears the account's failures (the address keeps its own).
    void recordSuccess(const std::string &account);

private:
    using Failures = std::unordered_map<std::string, std::deque<std::int64_t>>;
    std::int64_t waitFor(Failures &failures, const std::string &key, int limit, std::int64_t nowMillis);
    void prune(Failures &failures, std::int64_t nowMillis);

    const int m_perAccount;
    const int m_perAddress;
    const std::int64_t m_window;
    std::mutex m_mutex;
    Failures m_accounts;
    Failures m_addresses;
};

} // namespace localserver
