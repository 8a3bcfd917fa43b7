/*
 * Keeps a mutex-guarded count of bytes charged against a fixed capacity, split between replies
 * being built and replies waiting for their readers, each waiting reply filed under a rising
 * ticket with a close callback. A ReplyCharge grows its share with growTo or forceTo while its
 * reply is built, registers it with waitForReader, and gives it all back through reset. When a
 * take does not fit, waiting entries are evicted oldest ticket first, and their callbacks run
 * after the lock is dropped.
 */
#include "http/reply_memory.h"

#include <utility>
#include <vector>

namespace localserver::http {

ReplyMemory::ReplyMemory(std::size_t capacity)
    : m_capacity(capacity)
{}

std::size_t ReplyMemory::held() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

std::size_t ReplyMemory::waitingReplies() const
{
    std::lock_guard lock(m_mutex);
    return m_waiting.size();
}

bool ReplyMemory::take(std::size_t bytes, bool force)
{
    std::vector<std::function<void()>> closing;
    {
        std::lock_guard lock(m_mutex);
        // Only bytes still being built can refuse a take, because waiting bytes can be evicted.
        // For example, with capacity 100 and 90 held, 60 of them waiting, building is 30: a take
        // of 50 passes, since 80 ≤ 100, and evictions then make room.
        const std::size_t building = m_held - m_waitingBytes;
        if (!force && building + bytes > m_capacity)
            return false;
        // With force, this loop may empty m_waiting and still leave m_held past capacity.
        while (m_held + bytes > m_capacity && !m_waiting.empty()) {
            auto oldest = m_waiting.begin();
            m_held -= oldest->second.bytes;
            m_waitingBytes -= oldest->second.bytes;
            closing.push_back(std::move(oldest->second.close));
            m_waiting.erase(oldest);
        }
        m_held += bytes;
    }
    // Outside the lock: a close may give other bytes back.
    for (const auto &close : closing) {
        if (close)
            close();
    }
    return true;
}

void ReplyMemory::give(std::size_t bytes)
{
    std::lock_guard lock(m_mutex);
    m_held -= bytes;
}

std::uint64_t ReplyMemory::startWaiting(std::size_t bytes, std::function<void()> close)
{
    std::lock_guard lock(m_mutex);
    const std::uint64_t ticket = m_nextTicket++;
    m_waiting.emplace(ticket, Waiting{bytes, std::move(close)});
    m_waitingBytes += bytes;
    return ticket;
}

void ReplyMemory::release(std::uint64_t ticket, std::size_t bytes)
{
    std::lock_guard lock(m_mutex);
    // Ticket 0 means the charge never waited, so its bytes sit only in m_held.
    if (ticket == 0) {
        m_held -= bytes;
        return;
    }
    const auto found = m_waiting.find(ticket);
    if (found == m_waiting.end())
        return; // closed for want of memory: its bytes were counted back then
    m_held -= found->second.bytes;
    m_waitingBytes -= found->second.bytes;
    m_waiting.erase(found);
}

ReplyCharge::ReplyCharge(ReplyMemory *memory)
    : m_memory(memory)
{}

ReplyCharge::~ReplyCharge()
{
    reset();
}

ReplyCharge::ReplyCharge(ReplyCharge &&other) noexcept
    : m_memory(std::exchange(other.m_memory, nullptr))
    , m_bytes(std::exchange(other.m_bytes, 0))
    , m_ticket(std::exchange(other.m_ticket, 0))
{}

ReplyCharge &ReplyCharge::operator=(ReplyCharge &&other) noexcept
{
    if (this != &other) {
        reset();
        m_memory = std::exchange(other.m_memory, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
        m_ticket = std::exchange(other.m_ticket, 0);
    }
    return *this;
}

bool ReplyCharge::growTo(std::size_t bytes)
{
    // A target at or below the current charge never shrinks it; bytes come back only through
    // reset.
    if (!m_memory || bytes <= m_bytes)
        return true;
    if (!m_memory->take(bytes - m_bytes, false))
        return false;
    m_bytes = bytes;
    return true;
}

void ReplyCharge::forceTo(std::size_t bytes)
{
    if (!m_memory || bytes <= m_bytes)
        return;
    m_memory->take(bytes - m_bytes, true);
    m_bytes = bytes;
}

void ReplyCharge::waitForReader(std::function<void()> close)
{
    // A second call keeps the first ticket and its byte count.
    if (!m_memory || m_ticket != 0)
        return;
    m_ticket = m_memory->startWaiting(m_bytes, std::move(close));
}

void ReplyCharge::reset()
{
    // A waiting entry of zero bytes still has to be erased, hence the ticket check.
    if (m_memory && (m_bytes > 0 || m_ticket != 0))
        m_memory->release(m_ticket, m_bytes);
    m_bytes = 0;
    m_ticket = 0;
}

} // namespace localserver::http
