/*
 * Checkpoints run on a background thread: committed() flags one as due when the log reaches
 * checkpointPages, and run() waits for that flag, clears it and checkpoints with the lock
 * released; the destructor stops and joins that thread.
 */
#include "core/log_checkpointer.h"

namespace localserver {
namespace {

// The log's size that calls for a checkpoint: SQLite's own.
constexpr int checkpointPages = 1000;

} // namespace

// m_thread is declared last, so the members run() uses already exist when it starts.
LogCheckpointer::LogCheckpointer(const std::filesystem::path &file, bool durable)
    : m_store(file, durable)
    , m_thread([this] { run(); })
{}

LogCheckpointer::~LogCheckpointer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void LogCheckpointer::committed(int logPages)
{
    if (logPages < checkpointPages)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_due = true;
    }
    m_wake.notify_all();
}

void LogCheckpointer::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_due || m_stopping; });
        if (m_stopping)
            return;
        m_due = false;
        // Unlocked so committed() never waits on the checkpoint; a commit meanwhile sets m_due
        // again for another pass.
        lock.unlock();
        m_store.checkpoint();
        lock.lock();
    }
}

} // namespace localserver
