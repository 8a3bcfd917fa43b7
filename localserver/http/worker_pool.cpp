/*
 * Runs queued jobs on pthreads created with stacks of workerStackBytes, all sharing one mutex, one
 * condition variable, the job queue and a count of running jobs per client. enqueue appends a job
 * and wakes one worker. Each worker in serve takes the first queued job whose client is under
 * m_perClient, runs it without the lock, then lowers that client's count. dropQueued sets
 * m_stopping and empties the queue, and stop then joins every worker.
 */
#include "http/worker_pool.h"

#include <algorithm>
#include <stdexcept>

namespace localserver::http {

// A perClient of 0 is raised to 1, since otherwise no job could ever start.
WorkerPool::WorkerPool(std::size_t workers, std::size_t perClient)
    : m_perClient(std::max<std::size_t>(1, perClient))
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, workerStackBytes);
    for (std::size_t i = 0; i < workers; ++i) {
        pthread_t thread;
        // A thread that fails to start is skipped; workers() reports how many did start.
        if (pthread_create(&thread, &attributes, &WorkerPool::work, this) == 0)
            m_threads.push_back(thread);
    }
    pthread_attr_destroy(&attributes);
    // Fewer workers than asked still serve; none at all cannot.
    if (m_threads.empty())
        throw std::runtime_error("cannot start the server's workers");
}

WorkerPool::~WorkerPool()
{
    stop();
}

void WorkerPool::enqueue(const std::string &client, std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_jobs.push_back(Job{client, std::move(job)});
    }
    m_wake.notify_one();
}

void WorkerPool::dropQueued()
{
    std::deque<Job> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // The swap empties the queue under the lock; the dropped jobs are destroyed when `dropped`
        // goes out of scope, after the lock is released.
        dropped.swap(m_jobs);
    }
    // Every worker is woken, including those waiting only because their clients were at the limit,
    // so each sees m_stopping and returns.
    m_wake.notify_all();
}

void WorkerPool::stop()
{
    dropQueued();
    for (const pthread_t thread : m_threads)
        pthread_join(thread, nullptr);
    m_threads.clear();
}

void *WorkerPool::work(void *pool)
{
    static_cast<WorkerPool *>(pool)->serve();
    return nullptr;
}

void WorkerPool::serve()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        auto next = m_jobs.end();
        // Leaves `next` at the first job whose client is under the limit: with perClient 1, client
        // A running and a queue of A, A, B, next is B.
        m_wake.wait(lock, [&] {
            if (m_stopping)
                return true;
            for (next = m_jobs.begin(); next != m_jobs.end(); ++next) {
                const auto running = m_running.find(next->client);
                if (running == m_running.end() || running->second < m_perClient)
                    return true;
            }
            return false;
        });
        if (m_stopping)
            return;
        Job job = std::move(*next);
        m_jobs.erase(next);
        ++m_running[job.client];
        lock.unlock();
        // A throwing job is swallowed, so the count below still drops and the worker lives on.
        try {
            job.run();
        } catch (...) {
        }
        job.run = nullptr; // what the job held goes before the next one starts
        lock.lock();
        // Erasing at zero keeps only clients with running jobs in m_running.
        if (--m_running[job.client] == 0)
            m_running.erase(job.client);
        // A job of this client that waited for its turn is taken by this worker as it looks again, at once.
    }
}

} // namespace localserver::http
