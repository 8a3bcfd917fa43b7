/*
 * Runs the HTTP server's connections in two stages. A single asio event-loop thread (`Gate`) waits
 * for each request head under head and keep-alive time limits, and refuses heads that are too long
 * with 414 or 431. A complete head passes its socket to a pthread `WorkerPool`, where
 * `GatedServer::serve` runs one request through `ConnectionStream`. A kept-alive connection then
 * goes back to the gate through `wait`, and pipelined bytes travel along in `Connection::pending`.
 * The open count in `Gate::m_open` is raised on admit and lowered by each `Connection`'s
 * destructor. The stop pipe and `replyDeadline` end the waits of blocked workers.
 */
#include "core/connection_gate.h"

#include "core/request_router.h"

#include <boost/asio.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace localserver {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

// The `Connection` owns the descriptor from here on.
Connection::Connection(int socket)
    : fd(socket)
{}

// An fd of −1 means an asio socket currently owns the descriptor, so it is not closed here. The
// count drop makes `maxConnections` cover connections wherever they are.
Connection::~Connection()
{
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
    if (open)
        --*open;
}

WorkerPool::WorkerPool(std::size_t workers)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Every worker is created with `workerStackBytes` of stack.
    pthread_attr_setstacksize(&attributes, workerStackBytes);
    for (std::size_t i = 0; i < workers; ++i) {
        pthread_t thread;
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
    shutdown();
}

void WorkerPool::enqueue(std::function<void()> fn)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(fn));
    }
    // Notifying after the lock is released lets the woken worker take the lock at once.
    m_wake.notify_one();
}

void WorkerPool::shutdown()
{
    {
        std::lock_guard lock(m_mutex);
        // Workers leave only once the queue is empty, so queued jobs still run after the stop.
        m_stopping = true;
    }
    m_wake.notify_all();
    for (const pthread_t thread : m_threads)
        pthread_join(thread, nullptr);
    // With the list emptied, a second call, for example from the destructor, joins nothing.
    m_threads.clear();
}

// A pthread entry point can't be a member function, so this forwards to `serve`.
void *WorkerPool::work(void *pool)
{
    static_cast<WorkerPool *>(pool)->serve();
    return nullptr;
}

void WorkerPool::serve()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // An exception from a job is dropped, so the worker thread lives on for later jobs.
        try {
            job();
        } catch (...) {
        }
    }
}

namespace {

// The library's queue of new connections, run on its accepting thread: a new connection only joins the gate.
class AdmitAtOnce : public httplib::TaskQueue {
public:
    // Runs on the accepting thread. `admit` only posts to the event loop, so accepting never waits
    // on a request.
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

// 414 names a request line that is too long, and any other status is sent as 431. `Connection:
// close` tells the client the socket ends here.
std::string refusalReply(int status)
{
    const std::string reason = status == 414 ? "URI Too Long" : "Request Header Fields Too Large";
    const std::string body =
        status == 414 ? R"({"message":"Request path too long"})" : R"({"message":"Request header fields too large"})";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

class GatedServer::Gate {
public:
    using Dispatch = std::function<void(std::unique_ptr<Connection>)>;

    Gate(const HeadLimits &limits, Dispatch dispatch, Log log)
        : m_limits(limits)
        , m_dispatch(std::move(dispatch))
        , m_log(std::move(log))
        , m_work(asio::make_work_guard(m_io))
    {
        // A non-blocking write means `stop` never blocks on this pipe. The byte is never read, so
        // the read end stays readable once stopped.
        if (::pipe2(m_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            throw std::runtime_error("cannot make the server's stop signal");
        // The work guard keeps `run` from returning while no connection is waiting.
        m_thread = std::thread([this] { m_io.run(); });
    }
    ~Gate()
    {
        stop();
        ::close(m_stopPipe[0]);
        ::close(m_stopPipe[1]);
    }

    void admit(int fd)
    {
        const auto refuse = [fd] {
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        };
        if (stopped())
            return refuse();
        // The counter is raised first and undone if over the limit. With a limit of 100, the 101st
        // connection sees 101, drops back to 100 and is refused.
        if (++m_open > m_limits.maxConnections) {
            --m_open;
            return refuse();
        }
        auto connection = std::make_unique<Connection>(fd);
        // The connection lowers this counter when it is destroyed, on whatever thread that
        // happens.
        connection->open = &m_open;
        wait(std::move(connection), true);
    }

    // Any thread: the connection waits for its next head.
    void wait(std::unique_ptr<Connection> connection, bool fresh = false)
    {
        if (stopped())
            return;
        // asio handlers must be copyable and a `unique_ptr` isn't, so it rides in a shared holder.
        auto holder = std::make_shared<std::unique_ptr<Connection>>(std::move(connection));
        asio::post(m_io, [this, holder, fresh] { start(std::move(*holder), fresh); });
    }

    void stop()
    {
        {
            std::lock_guard lock(m_stopMutex);
            if (m_stopped)
                return;
            // The stop time sets the grace period that `replyDeadline` gives to replies already
            // under way.
            m_stopAt = Clock::now();
            m_stopped = true;
        }
        // The byte makes the pipe readable, which wakes every worker blocked in `waitFor`.
        [[maybe_unused]] const ssize_t written = ::write(m_stopPipe[1], "x", 1);
        m_work.reset();
        m_io.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    bool stopped() const
    {
        std::lock_guard lock(m_stopMutex);
        return m_stopped;
    }
    // Until when a reply under way may still be written.
    std::optional<Clock::time_point> replyDeadline() const
    {
        std::lock_guard lock(m_stopMutex);
        if (!m_stopped)
            return std::nullopt;
        return m_stopAt + std::chrono::seconds(replyGraceSeconds);
    }
    int stopFd() const { return m_stopPipe[0]; }

private:
    // Shared by the pending timer and read handlers, so it lives while any of them is outstanding.
    struct Waiting : std::enable_shared_from_this<Waiting> {
        Waiting(asio::io_context &io, std::unique_ptr<Connection> c)
            : socket(io)
            , timer(io)
            , connection(std::move(c))
        {}
        asio::ip::tcp::socket socket;
        asio::steady_timer timer;
        std::unique_ptr<Connection> connection;
        HeadScanner scanner;
        bool idle = false;
        std::array<char, 4096> chunk{};
    };
    using WaitingPtr = std::shared_ptr<Waiting>;

    void start(std::unique_ptr<Connection> connection, bool fresh)
    {
        sockaddr_storage local{};
        socklen_t length = sizeof local;
        // `getsockname` gives the address family the asio socket needs. On failure the connection
        // is dropped, and its destructor closes the fd.
        if (::getsockname(connection->fd, reinterpret_cast<sockaddr *>(&local), &length) != 0)
            return;
        auto waiting = std::make_shared<Waiting>(m_io, std::move(connection));
        boost::system::error_code error;
        waiting->socket.assign(local.ss_family == AF_INET6 ? asio::ip::tcp::v6() : asio::ip::tcp::v4(),
                               waiting->connection->fd, error);
        if (error)
            return;
        // The socket is the gate's until the head is whole.
        waiting->connection->fd = -1;
        // A kept-alive connection with no pipelined bytes gets the keep-alive limit. A new
        // connection, or one already holding bytes, gets the head limit.
        waiting->idle = !fresh && waiting->connection->pending.empty();
        arm(waiting, waiting->idle ? m_limits.keepAliveTimeoutSeconds : m_limits.headTimeoutSeconds);
        // The check runs before any read, because pipelined bytes may already hold a whole head.
        check(waiting);
    }

    // One deadline for the whole wait: it is not moved by the bytes that come, only set anew once a kept-alive
    // connection starts its next head.
    void arm(const WaitingPtr &waiting, int seconds)
    {
        waiting->timer.expires_after(std::chrono::seconds(seconds));
        // A timer that expires closes the socket, which fails the pending read and ends the
        // handler chain. A cancel arrives as an error, so the socket stays open.
        waiting->timer.async_wait([waiting](const boost::system::error_code &error) {
            if (!error) {
                boost::system::error_code ignored;
                waiting->socket.close(ignored);
            }
        });
    }

    void check(const WaitingPtr &waiting)
    {
        std::string &pending = waiting->connection->pending;
        const HeadScan scan = waiting->scanner.feed(pending, m_limits);
        switch (scan.state) {
        case HeadScan::State::Complete: {
            waiting->timer.cancel();
            boost::system::error_code error;
            // `release` hands the descriptor back from asio without closing it.
            const int fd = waiting->socket.release(error);
            if (error)
                return;
            // Left non-blocking: the workers wait for the socket with poll() and a time limit.
            waiting->connection->fd = fd;
            markBlankIdempotencyKey(pending, scan.length);
            m_dispatch(std::move(waiting->connection));
            return;
        }
        case HeadScan::State::LineTooLong:
            refuse(waiting, 414);
            return;
        case HeadScan::State::TooLarge:
            refuse(waiting, 431);
            return;
        case HeadScan::State::Incomplete:
            break;
        }
        // The first bytes of the next request swap the keep-alive limit for the head limit, once.
        if (waiting->idle && !pending.empty()) {
            waiting->idle = false;
            arm(waiting, m_limits.headTimeoutSeconds);
        }
        waiting->socket.async_read_some(asio::buffer(waiting->chunk),
                                        [this, waiting](const boost::system::error_code &error, std::size_t n) {
                                            if (error)
                                                return; // closed, timed out or stopped: the connection goes
                                            waiting->connection->pending.append(waiting->chunk.data(), n);
                                            check(waiting);
                                        });
    }

    // The refusal is written, the sending side shut, and what the client still sends is read and dropped for a
    // moment, so that the refusal is not lost to a reset.
    void refuse(const WaitingPtr &waiting, int status)
    {
        waiting->timer.cancel();
        if (m_log)
            m_log("- - " + std::to_string(status) + " -");
        // The reply is captured by the handler, so its buffer outlives the write.
        auto reply = std::make_shared<std::string>(refusalReply(status));
        asio::async_write(waiting->socket, asio::buffer(*reply),
                          [this, waiting, reply](const boost::system::error_code &error, std::size_t) {
                              if (error)
                                  return;
                              boost::system::error_code ignored;
                              waiting->socket.shutdown(asio::socket_base::shutdown_send, ignored);
                              // One second to drain. After that the timer closes the socket.
                              arm(waiting, 1);
                              drain(waiting);
                          });
    }
    // Reads and drops until an error, which comes from the peer closing or the timer closing the
    // socket.
    void drain(const WaitingPtr &waiting)
    {
        waiting->socket.async_read_some(asio::buffer(waiting->chunk),
                                        [this, waiting](const boost::system::error_code &error, std::size_t) {
                                            if (error) {
                                                waiting->timer.cancel();
                                                return;
                                            }
                                            drain(waiting);
                                        });
    }

    HeadLimits m_limits;
    Dispatch m_dispatch;
    Log m_log;
    // Before the event loop: the connections it still holds when it goes count themselves out.
    std::atomic<std::size_t> m_open{0};
    // The hint of 1 matches the single thread that runs this loop.
    asio::io_context m_io{1};
    asio::executor_work_guard<asio::io_context::executor_type> m_work;
    std::thread m_thread;
    int m_stopPipe[2] = {-1, -1};
    mutable std::mutex m_stopMutex;
    bool m_stopped = false;
    Clock::time_point m_stopAt;
};

namespace {

// A request's view of its connection for the library: what the gate received first, then the socket, each wait for
// it bounded by the read or write timeout and ended by the server's stop (a reply still gets a moment to go out).
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(Connection &connection, const GatedServer::Gate &gate, int readTimeoutMillis,
                     int writeTimeoutMillis)
        : m_connection(connection)
        , m_gate(gate)
        , m_readTimeoutMillis(readTimeoutMillis)
        , m_writeTimeoutMillis(writeTimeoutMillis)
    {}

    // Bytes already buffered count as readable without polling.
    bool is_readable() const override { return buffered() > 0 || waitFor(POLLIN, m_readTimeoutMillis); }
    bool is_writable() const override { return waitFor(POLLOUT, m_writeTimeoutMillis); }

    // Serves `pending` first. Only when it is used up does it `recv` up to 16384 new bytes into
    // it. 0 means the peer closed and is passed on as 0, while `EAGAIN` after a poll returns −1.
    ssize_t read(char *ptr, size_t size) override
    {
        std::string &pending = m_connection.pending;
        if (buffered() == 0) {
            pending.clear();
            m_connection.consumed = 0;
            if (!waitFor(POLLIN, m_readTimeoutMillis))
                return -1;
            char chunk[16384];
            ssize_t n = -1;
            do
                n = ::recv(m_connection.fd, chunk, sizeof chunk, 0);
            while (n < 0 && errno == EINTR);
            if (n <= 0)
                return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? -1 : n;
            pending.assign(chunk, static_cast<std::size_t>(n));
        }
        const std::size_t n = std::min(size, buffered());
        std::memcpy(ptr, pending.data() + m_connection.consumed, n);
        m_connection.consumed += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        std::size_t sent = 0;
        while (sent < size) {
            // `MSG_NOSIGNAL` turns a closed peer into an error instead of a `SIGPIPE`. Partial
            // sends loop until every byte is out.
            const ssize_t n = ::send(m_connection.fd, ptr + sent, size - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!waitFor(POLLOUT, m_writeTimeoutMillis))
                    return -1;
            } else {
                return -1;
            }
        }
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override { address(true, ip, port); }
    void get_local_ip_and_port(std::string &ip, int &port) const override { address(false, ip, port); }
    socket_t socket() const override { return m_connection.fd; }

    // What is left of the received bytes once a request is done: the start of the next one.
    void keepRest()
    {
        m_connection.pending.erase(0, m_connection.consumed);
        m_connection.consumed = 0;
    }

private:
    std::size_t buffered() const { return m_connection.pending.size() - m_connection.consumed; }

    // Returns true only when the socket itself is ready. While running it also watches the stop
    // pipe, so a stop wakes it. After a stop, a read fails at once and a write waits until the
    // earlier of its own deadline and the grace deadline.
    bool waitFor(short events, int timeoutMillis) const
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMillis);
        for (;;) {
            Clock::time_point until = deadline;
            bool watchStop = true;
            if (const auto stopDeadline = m_gate.replyDeadline()) {
                // Stopping: nothing more is read, and a reply has its moment to be written.
                if (events & POLLIN)
                    return false;
                until = std::min(until, *stopDeadline);
                watchStop = false;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd fds[2] = {{m_connection.fd, events, 0}, {m_gate.stopFd(), POLLIN, 0}};
            const int ready = ::poll(fds, watchStop ? 2 : 1, static_cast<int>(left));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return false;
            // Only the stop pipe fired, so the loop goes round again and takes the stopping path.
            if (fds[0].revents != 0)
                return true;
        }
    }

    // `ip` and `port` keep their values when a lookup fails. The host is always numeric.
    void address(bool peer, std::string &ip, int &port) const
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int result = peer ? ::getpeername(m_connection.fd, reinterpret_cast<sockaddr *>(&address), &length)
                                : ::getsockname(m_connection.fd, reinterpret_cast<sockaddr *>(&address), &length);
        if (result != 0)
            return;
        char host[NI_MAXHOST] = {};
        if (::getnameinfo(reinterpret_cast<sockaddr *>(&address), length, host, sizeof host, nullptr, 0,
                          NI_NUMERICHOST) == 0)
            ip = host;
        if (address.ss_family == AF_INET)
            port = ntohs(reinterpret_cast<sockaddr_in *>(&address)->sin_port);
        else if (address.ss_family == AF_INET6)
            port = ntohs(reinterpret_cast<sockaddr_in6 *>(&address)->sin6_port);
    }

    Connection &m_connection;
    const GatedServer::Gate &m_gate;
    int m_readTimeoutMillis;
    int m_writeTimeoutMillis;
};

} // namespace

GatedServer::GatedServer(HeadLimits limits, std::size_t workers, Log log)
    : m_limits(limits)
    , m_log(std::move(log))
{
    // The pool is made before the gate, because the gate's dispatch enqueues on it.
    m_workers = std::make_unique<WorkerPool>(workers);
    m_gate = std::make_unique<Gate>(
        m_limits,
        [this](std::unique_ptr<Connection> connection) {
            auto holder = std::make_shared<std::unique_ptr<Connection>>(std::move(connection));
            m_workers->enqueue([this, holder] { serve(std::move(*holder)); });
        },
        m_log);
    // A custom task queue makes the library hand each accepted socket straight to the gate.
    new_task_queue = [] { return new AdmitAtOnce; };
}

GatedServer::~GatedServer()
{
    // The gate stops first so nothing new is dispatched. Then the workers finish their queue and
    // are joined.
    m_gate->stop();
    m_workers->shutdown();
}

void GatedServer::stopServing()
{
    m_gate->stop();
    stop();
}

void GatedServer::joinWorkers()
{
    m_workers->shutdown();
}

bool GatedServer::process_and_close_socket(socket_t sock)
{
    // The gate now owns the socket and closes it itself, whatever happens.
    m_gate->admit(sock);
    return true;
}

void GatedServer::serve(std::unique_ptr<Connection> connection)
{
    // Five seconds and 500000 microseconds gives 5500 ms.
    const auto millis = [](time_t seconds, time_t micros) { return static_cast<int>(seconds * 1000 + micros / 1000); };
    ConnectionStream stream(*connection, *m_gate, millis(read_timeout_sec_, read_timeout_usec_),
                            millis(write_timeout_sec_, write_timeout_usec_));
    // This is the last request when the keep-alive count is reached, for example served 4 with a
    // maximum of 5, or when the server is stopping.
    const bool last = connection->served + 1 >= keep_alive_max_count_ || m_gate->stopped();
    bool closed = false;
    const bool answered = process_request(stream, last, closed, nullptr);
    ++connection->served;
    // Keeps unread bytes as the next request's start before the connection is freed or passed back
    // to the gate.
    stream.keepRest();
    if (!answered || closed || last)
        return; // the connection closes as it goes
    // Its next request waits at the gate; one the client pipelined is already there, and is served next, in order.
    m_gate->wait(std::move(connection));
}

} // namespace localserver
