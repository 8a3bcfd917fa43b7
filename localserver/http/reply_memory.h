#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace localserver::http {

// The bytes of the replies the server holds, over all its connections: replies being built and replies written out
// to clients that have not read them yet. Without a bound, clients that ask for large replies and never read them
// hold gigabytes. When more is asked for than the bound, the connections whose replies have waited longest for
// their readers are closed (an honest client reads its reply in milliseconds, so these are the slow ones); a reply
// still being built is never taken back, and one that cannot fit beside the replies being built is refused.
// Thread-safe.
class ReplyMemory {
public:
    explicit ReplyMemory(std::size_t capacity);
    ReplyMemory(const ReplyMemory &) = delete;
    ReplyMemory &operator=(const ReplyMemory &) = delete;

    std::size_t capacity() const { return m_capacity; }
    // Bytes charged now.
    std::size_t held() const;
    // Replies waiting for their readers now.
    std::size_t waitingReplies() const;

private:
    friend class ReplyCharge;
    struct Waiting {
        std::size_t bytes = 0;
        std::function<void()> close;
    };

    // Takes `bytes` more. When they do not fit, the replies that have waited longest are closed (their bytes count
    // as given back at once) until they do; false, with nothing closed, when even that would not make room, unless
    // `force` (a reply already built), which then takes them beyond the bound.
    bool take(std::size_t bytes, bool force);
    void give(std::size_t bytes);
    std::uint64_t startWaiting(std::size_t bytes, std::function<void()> close);
    // Gives back what a charge holds: its waiting entry's bytes while it waits (nothing once it was closed).
    void release(std::uint64_t ticket, std::size_t bytes);

    const std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::size_t m_held = 0;
    std::size_t m_waitingBytes = 0;
    std::uint64_t m_nextTicket = 1;
    std::map<std::uint64_t, Waiting> m_waiting; // by ticket: the oldest first
};

// One reply's share of the ReplyMemory, given back when it goes. A charge without memory bounds nothing.
class ReplyCharge {
public:
    ReplyCharge() = default;
    explicit ReplyCharge(ReplyMemory *memory);
    ~ReplyCharge();
    ReplyCharge(ReplyCharge &&other) noexcept;
    ReplyCharge &operator=(ReplyCharge &&other) noexcept;
    ReplyCharge(const ReplyCharge &) = delete;
    ReplyCharge &operator=(const ReplyCharge &) = delete;

    bool bound() const { return m_memory != nullptr; }
    std::size_t bytes() const { return m_bytes; }
    // Brings the charge up to `bytes` in all; false (the charge as it was) when the memory for replies cannot hold
    // them. Only before the reply waits for its reader.
    bool growTo(std::size_t bytes);
    // The same for a reply already built: taken even past the bound.
    void forceTo(std::size_t bytes);
    // The reply is being written to its client. If memory runs short meanwhile, `close` is called (from any thread)
    // to end the connection, and the bytes count as given back.
    void waitForReader(std::function<void()> close);
    // Gives the bytes back now.
    void reset();

private:
    ReplyMemory *m_memory = nullptr;
    std::size_t m_bytes = 0;
    std::uint64_t m_ticket = 0;
};

} // namespace localserver::http
