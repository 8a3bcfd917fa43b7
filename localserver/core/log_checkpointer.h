#pragma once

#include "core/store.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace localserver {

// Copies the database's write-ahead log into the database file on a thread and connection of its own, once the
// writer's commits have grown the log past 1,000 pages (when SQLite itself would), so that no commit makes that copy,
// and waits for the disk, while the writer holds the one write lock. Readers and the writer go on meanwhile.
class LogCheckpointer {
public:
    LogCheckpointer(const std::filesystem::path &file, bool durable);
    ~LogCheckpointer();
    LogCheckpointer(const LogCheckpointer &) = delete;
    LogCheckpointer &operator=(const LogCheckpointer &) = delete;

    // After a commit of the writer (whose checkpoints are deferred): the pages its log holds now.
    void committed(int logPages);

private:
    void run();

    Store m_store;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_due = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace localserver
