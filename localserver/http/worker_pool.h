#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace localserver::http {

// Stack of each worker. A thread's stack is reserved whole (glibc's default is 8 MB), so 64 workers would hold half a
// gigabyte of address space, and under a memory limit that reservation, not use, would refuse requests. Nothing a
// worker runs recurses on a client's text: requests are framed and routed before they reach a worker, a Range header
// and an upload are read by loops. The deepest path is then a request's own work: bodies at most 64 levels deep,
// queries bounded. The sanitizers' frames are several times larger, and they get room in proportion.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::size_t workerStackBytes = 4u << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr std::size_t workerStackBytes = 4u << 20;
#else
inline constexpr std::size_t workerStackBytes = 1u << 20;
#endif
#else
inline constexpr std::size_t workerStackBytes = 1u << 20;
#endif

// The threads that run the requests' work, one job at a time each, on stacks of workerStackBytes. Jobs run in the
// order they came, except that at most `perClient` jobs of one client address run at once: the others of that
// address wait while later jobs of other addresses run, so that one address cannot take every worker. A job that
// throws ends alone.
class WorkerPool {
public:
    WorkerPool(std::size_t workers, std::size_t perClient);
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;
    ~WorkerPool();

    // Queues a job of `client` (any thread). Ignored once stopped.
    void enqueue(const std::string &client, std::function<void()> job);
    // Drops the jobs not yet started and takes no more: what they hold goes on the calling thread.
    void dropQueued();
    // The same, then lets the running jobs end and joins the workers.
    void stop();

    std::size_t workers() const { return m_threads.size(); }

private:
    struct Job {
        std::string client;
        std::function<void()> run;
    };
    static void *work(void *pool);
    void serve();

    std::size_t m_perClient;
    std::vector<pthread_t> m_threads;
    std::deque<Job> m_jobs;
    std::map<std::string, std::size_t> m_running; // jobs running per client
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
};

} // namespace localserver::http
