#pragma once

#include "core/request_head.h"

#include <httplib.h>

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace localserver {

// One client connection between its requests: its socket and what it has sent beyond the last request served.
struct Connection {
    explicit Connection(int socket);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    int fd;
    std::string pending; // received, not yet read by a request (from `consumed` on)
    std::size_t consumed = 0;
    std::size_t served = 0;                   // requests answered on it
    std::atomic<std::size_t> *open = nullptr; // the gate's count of open connections
};

// The pool of workers that serve requests, one at a time each, with each job guarded: a failure outside the
// handlers (a failed allocation while reading a request's headers) ends that job, not the process. The library's own
// pool cannot choose its threads' stack size (workerStackBytes).
class WorkerPool : public httplib::TaskQueue {
public:
    explicit WorkerPool(std::size_t workers);
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;
    ~WorkerPool() override;

    void enqueue(std::function<void()> fn) override;
    // Runs the jobs still queued and joins the workers.
    void shutdown() override;

private:
    static void *work(void *pool);
    void serve();

    std::vector<pthread_t> m_threads;
    std::deque<std::function<void()>> m_jobs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
};

// The HTTP server of plain (non-TLS) connections. The HTTP library gives each connection a worker for its whole
// life, and a worker waits for each byte of a head with the read timeout restarted at every byte: so clients that
// trickle their headers hold every worker. Here a connection holds a worker only once a whole head has come: until
// then, and between keep-alive requests, it waits in Boost.Asio's event loop on one thread, which times the whole
// head and caps its lines and bytes. Then a worker serves the request with the library's own request handling
// (routing, handlers, replies), reading the head from what the gate received; requests the client pipelined are
// answered in order. stop() closes the waiting connections and ends the waits of requests in flight.
class GatedServer : public httplib::Server {
public:
    using Log = std::function<void(const std::string &)>;
    GatedServer(HeadLimits limits, std::size_t workers, Log log = {});
    ~GatedServer() override;

    // Stops the listening and the gate: waiting connections closed, reads of requests in flight ended, replies
    // under way given a moment (replyGraceSeconds) to go out.
    void stopServing();
    // After the listening has ended: the requests in flight finish and the workers end.
    void joinWorkers();

    static constexpr int replyGraceSeconds = 2;

    class Gate;

private:
    bool process_and_close_socket(socket_t sock) override;
    void serve(std::unique_ptr<Connection> connection);

    HeadLimits m_limits;
    Log m_log;
    std::unique_ptr<WorkerPool> m_workers;
    std::unique_ptr<Gate> m_gate;
};

} // namespace localserver
