#include "core/sign_in_throttle.h"

#include <algorithm>
#include <tuple>

namespace localserver {
namespace {

// Keys kept before old ones are swept; bounds the memory a stream of made-up account names can take.
constexpr std::size_t sweepAbove = 10000;

std::string accountAt(const std::string &account, const std::string &address)
{
    return account + "\n@" + address;
}

} // namespace

SignInThrottle::SignInThrottle(int failuresPerAccount, int failuresPerAddress, std::int64_t windowMillis)
    : m_perAccount(failuresPerAccount)
    , m_perAddress(failuresPerAddress)
    , m_window(windowMillis)
{}

std::int64_t SignInThrottle::waitFor(Failures &failures, const std::string &key, int limit, std::int64_t nowMillis)
{
    const auto found = failures.find(key);
    if (found == failures.end())
        return 0;
    std::deque<std::int64_t> &times = found->second;
    while (!times.empty() && times.front() <= nowMillis - m_window)
        times.pop_front();
    if (times.size() < static_cast<std::size_t>(limit))
        return 0;
    // Allowed again when enough of the failures have left the window.
    return times[times.size() - static_cast<std::size_t>(limit)] + m_window - nowMillis;
}

std::int64_t SignInThrottle::waitMillis(const std::string &account, const std::string &address, std::int64_t nowMillis)
{
    std::lock_guard lock(m_mutex);
    const std::string key = accountAt(account, address);
    const std::int64_t accountWait = waitFor(m_accounts, key, m_perAccount, nowMillis);
    if (m_known.contains(key))
        return accountWait;
    return std::max(accountWait, waitFor(m_addresses, address, m_perAddress, nowMillis));
}

void SignInThrottle::prune(Failures &failures, std::int64_t nowMillis)
{
    if (failures.size() <= sweepAbove)
        return;
    for (auto it = failures.begin(); it != failures.end();) {
        if (it->second.empty() || it->second.back() <= nowMillis - m_window)
            it = failures.erase(it);
        else
            ++it;
    }
}

void SignInThrottle::recordFailure(const std::string &account, const std::string &address, std::int64_t nowMillis)
{
    std::lock_guard lock(m_mutex);
    prune(m_accounts, nowMillis);
    prune(m_addresses, nowMillis);
    const std::string accountKey = accountAt(account, address);
    for (auto [failures, key, limit] :
         {std::tuple{&m_accounts, &accountKey, m_perAccount}, std::tuple{&m_addresses, &address, m_perAddress}}) {
        std::deque<std::int64_t> &times = (*failures)[*key];
        times.push_back(nowMillis);
        // Only the newest `limit` failures decide anything.
        while (times.size() > static_cast<std::size_t>(limit))
            times.pop_front();
    }
}

void SignInThrottle::recordSuccess(const std::string &account, const std::string &address)
{
    std::lock_guard lock(m_mutex);
    const std::string key = accountAt(account, address);
    m_accounts.erase(key);
    // Bounded like the failures: a shop has a handful of logins, so forgetting them all is rare and only costs
    // them the exemption until their next sign-in.
    if (m_known.size() >= sweepAbove)
        m_known.clear();
    m_known.insert(key);
}

} // namespace localserver
