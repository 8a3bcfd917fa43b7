#include "http/http_server.h"

#include "http/worker_pool.h"

// Boost 1.74's asio/awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace localserver::http {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace beasthttp = boost::beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// What is read from a socket at a time.
constexpr std::size_t readChunkBytes = 16 * 1024;
// Bytes the framer may leave untaken (a chunk's header line, a trailer) before the body counts as malformed.
constexpr std::size_t maxUntakenBodyBytes = 64 * 1024;
// After a reply that closes its connection, what the client still sends is read and dropped for a moment (each read
// within lingerQuietSeconds, all within lingerSeconds and lingerBytes), so that the reply is not lost to a reset.
constexpr int lingerQuietSeconds = 1;
constexpr int lingerSeconds = 10;
constexpr std::size_t lingerBytes = 64u << 20;
// How often the event loop looks for a quiet moment, and how long without a new request makes one.
constexpr auto quietCheck = std::chrono::seconds(5);

const char *const continueReply = "HTTP/1.1 100 Continue\r\n\r\n";

std::string_view view(const beast::flat_buffer &buffer)
{
    const auto data = buffer.data();
    return {static_cast<const char *>(data.data()), data.size()};
}

std::string messageJson(std::string_view message)
{
    // Our own texts only: written as they are.
    return "{\"message\":\"" + std::string(message) + "\"}";
}

// The refusal of a request that could not be framed, or of a body over its limit.
Response refusal(int status)
{
    Response response;
    switch (status) {
    case 413:
        response.json(413, messageJson("Request body too large"));
        break;
    case 414:
        response.json(414, messageJson("Request path too long"));
        break;
    case 431:
        response.json(431, messageJson("Request header fields too large"));
        break;
    default:
        response.json(status, messageJson("Bad Request"));
        break;
    }
    return response;
}

// True when the client has closed its side of the connection (or reset it).
bool clientGone(int fd)
{
    pollfd watched{fd, POLLRDHUP, 0};
    return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Connections open per client address and in all. Any thread: a connection may end on a worker.
class ConnectionCounts {
public:
    ConnectionCounts(std::size_t maxAll, std::size_t maxPerAddress)
        : m_maxAll(maxAll)
        , m_maxPerAddress(maxPerAddress)
    {}
    bool admit(const std::string &address)
    {
        std::lock_guard lock(m_mutex);
        std::size_t &count = m_perAddress[address];
        if (m_all >= m_maxAll || count >= m_maxPerAddress) {
            if (count == 0)
                m_perAddress.erase(address);
            return false;
        }
        ++count;
        ++m_all;
        return true;
    }
    void leave(const std::string &address)
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_perAddress.find(address);
        if (found != m_perAddress.end() && --found->second == 0)
            m_perAddress.erase(found);
        --m_all;
    }

private:
    std::size_t m_maxAll;
    std::size_t m_maxPerAddress;
    std::mutex m_mutex;
    std::size_t m_all = 0;
    std::map<std::string, std::size_t> m_perAddress;
};

class ConnectionBase {
public:
    virtual ~ConnectionBase() = default;
    // On the event loop, when the server stops: a connection waiting for its client closes now; one whose request a
    // worker runs or whose reply is under way finishes that (the server bounds how long).
    virtual void stopServing() = 0;
    // On the event loop: closes now, unless a worker runs its request.
    virtual void abort() = 0;
};

class Hub;

template <class Stream>
class Connection final : public ConnectionBase, public std::enable_shared_from_this<Connection<Stream>> {
public:
    Connection(Hub &hub, Stream stream, std::string address);
    ~Connection() override;
    void start();
    void stopServing() override;
    void abort() override;

private:
    enum class Phase { Handshake, Idle, Head, Body, Working, Writing, Closing };

    beast::tcp_stream &lowest() { return beast::get_lowest_layer(m_stream); }
    std::shared_ptr<Connection> self() { return this->shared_from_this(); }
    void readSome(void (Connection::*next)());
    void readHead(bool fresh);
    void waitIdle();
    void parseHead();
    void onHead();
    void startBody();
    void parseBody();
    void proceed();
    void dispatch();
    void work();
    void reply(Response response);
    void refuse(int status);
    void written(const beast::error_code &error);
    void closeGracefully();
    void drain();
    void closeNow();

    Hub &m_hub;
    Stream m_stream;
    std::string m_address;
    beast::flat_buffer m_buffer;
    RequestFramer m_framer;
    Phase m_phase = Phase::Handshake;
    HeadDecision m_decision;
    Request m_request;
    Clock::time_point m_connected = Clock::now();
    Clock::time_point m_requestStart;
    Clock::time_point m_bodyStart;
    Clock::time_point m_drainStart;
    std::size_t m_drained = 0;
    std::size_t m_served = 0;
    int m_version = 11;
    bool m_keepAlive = false;
    bool m_closeAfterReply = false;
    bool m_dispatched = false;
    int m_fd = -1;
    std::string m_logged; // "METHOD PATH" once the head is read; empty for a request refused before
    int m_status = 0;
    std::unique_ptr<beasthttp::response<beasthttp::string_body>> m_response;
    ReplyCharge m_charge;
};

// The server's event loop, its connections and workers.
class Hub {
public:
    Hub(HttpLimits limits, Service &service, ReplyMemory &memory, HttpServer::Log log, std::optional<TlsIdentity> tls)
        : limits(limits)
        , service(service)
        , memory(memory)
        , log(std::move(log))
        , m_counts(limits.maxConnections, limits.maxConnectionsPerAddress)
        , m_acceptor(io)
        , m_acceptPause(io)
        , m_stopTimer(io)
        , m_quietTimer(io)
        , workers(limits.workers, limits.workersPerAddress)
    {
        if (tls) {
            m_tls.emplace(asio::ssl::context::tls_server);
            m_tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                               asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                               asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
            m_tls->use_certificate_chain_file(tls->certificate.string());
            m_tls->use_private_key_file(tls->privateKey.string(), asio::ssl::context::pem);
        }
    }
    ~Hub()
    {
        // Before the event loop goes: its handlers still queued hold connections, which end with it.
        workers.stop();
    }

    int bind(int port)
    {
        const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port));
        m_acceptor.open(endpoint.protocol());
        m_acceptor.set_option(asio::socket_base::reuse_address(true));
        m_acceptor.bind(endpoint);
        m_acceptor.listen(limits.listenBacklog);
        return m_acceptor.local_endpoint().port();
    }

    void run()
    {
        accept();
        armQuiet();
        io.run();
        // The event loop has ended: the workers finish what they run (their replies have nowhere to go).
        workers.stop();
    }

    void stop()
    {
        stopping = true;
        asio::post(io, [this] { beginStop(); });
    }

    void enlist(const std::shared_ptr<ConnectionBase> &connection)
    {
        std::lock_guard lock(m_connectionsMutex);
        m_connections.emplace(connection.get(), connection);
    }
    void leave(ConnectionBase *connection, const std::string &address)
    {
        {
            std::lock_guard lock(m_connectionsMutex);
            m_connections.erase(connection);
        }
        m_counts.leave(address);
    }
    // The time a reply under way may still take once the server stops.
    std::optional<Clock::time_point> replyDeadline() const
    {
        if (!m_stopped)
            return std::nullopt;
        return m_stopAt + std::chrono::seconds(limits.replyGraceSeconds);
    }
    void requestStarted()
    {
        ++inFlight;
        m_lastRequest = Clock::now();
        m_activeSinceQuiet = true;
    }
    void requestEnded() { --inFlight; }

    const HttpLimits limits;
    Service &service;
    ReplyMemory &memory;
    const HttpServer::Log log;
    std::function<void()> onQuiet;
    std::atomic<bool> stopping{false};
    std::atomic<std::size_t> inFlight{0};

private:
    ConnectionCounts m_counts;
    std::mutex m_connectionsMutex;
    std::unordered_map<ConnectionBase *, std::weak_ptr<ConnectionBase>> m_connections;

public:
    asio::io_context io{1};

private:
    std::optional<asio::ssl::context> m_tls;
    tcp::acceptor m_acceptor;
    asio::steady_timer m_acceptPause;
    asio::steady_timer m_stopTimer;
    asio::steady_timer m_quietTimer;
    bool m_stopped = false;
    Clock::time_point m_stopAt;
    Clock::time_point m_lastRequest;
    bool m_activeSinceQuiet = false;

public:
    WorkerPool workers;

private:
    std::vector<std::shared_ptr<ConnectionBase>> liveConnections()
    {
        std::vector<std::shared_ptr<ConnectionBase>> live;
        std::lock_guard lock(m_connectionsMutex);
        for (const auto &[key, weak] : m_connections) {
            if (auto connection = weak.lock())
                live.push_back(std::move(connection));
        }
        return live;
    }

    void accept()
    {
        m_acceptor.async_accept(io, [this](const beast::error_code &error, tcp::socket socket) {
            if (m_stopped || error == asio::error::operation_aborted)
                return;
            if (error) {
                // Out of descriptors, say: the queue waits a moment rather than spinning.
                m_acceptPause.expires_after(std::chrono::milliseconds(50));
                m_acceptPause.async_wait([this](const beast::error_code &waited) {
                    if (!waited)
                        accept();
                });
                return;
            }
            admit(std::move(socket));
            accept();
        });
    }

    void admit(tcp::socket socket)
    {
        beast::error_code error;
        const tcp::endpoint peer = socket.remote_endpoint(error);
        if (error)
            return;
        std::string address = peer.address().to_string();
        // Over a cap the connection is closed at once; other addresses are still served.
        if (!m_counts.admit(address))
            return;
        socket.set_option(tcp::no_delay(true), error);
        if (m_tls) {
            auto connection = std::make_shared<Connection<TlsStream>>(
                *this, TlsStream(beast::tcp_stream(std::move(socket)), *m_tls), std::move(address));
            enlist(connection);
            connection->start();
        } else {
            auto connection =
                std::make_shared<Connection<PlainStream>>(*this, PlainStream(std::move(socket)), std::move(address));
            enlist(connection);
            connection->start();
        }
    }

    void beginStop()
    {
        if (m_stopped)
            return;
        m_stopped = true;
        m_stopAt = Clock::now();
        beast::error_code ignored;
        m_acceptor.close(ignored);
        m_acceptPause.cancel();
        m_quietTimer.cancel();
        for (const auto &connection : liveConnections())
            connection->stopServing();
        // Requests not yet begun are dropped; what they held goes here, on the event loop.
        workers.dropQueued();
        waitForConnections();
    }

    // Until every connection has ended, or the replies' moment is over.
    void waitForConnections()
    {
        if (liveConnections().empty())
            return;
        if (Clock::now() >= *replyDeadline()) {
            for (const auto &connection : liveConnections())
                connection->abort();
            io.stop();
            return;
        }
        m_stopTimer.expires_after(std::chrono::milliseconds(20));
        m_stopTimer.async_wait([this](const beast::error_code &error) {
            if (!error)
                waitForConnections();
        });
    }

    void armQuiet()
    {
        m_quietTimer.expires_after(quietCheck);
        m_quietTimer.async_wait([this](const beast::error_code &error) {
            if (error || m_stopped)
                return;
            if (m_activeSinceQuiet && inFlight == 0 && Clock::now() - m_lastRequest >= quietCheck && onQuiet) {
                m_activeSinceQuiet = false;
                workers.enqueue(std::string(), onQuiet);
            }
            armQuiet();
        });
    }
};

template <class Stream>
Connection<Stream>::Connection(Hub &hub, Stream stream, std::string address)
    : m_hub(hub)
    , m_stream(std::move(stream))
    , m_address(std::move(address))
    , m_framer(hub.limits.framing)
{}

template <class Stream>
Connection<Stream>::~Connection()
{
    if (m_dispatched)
        m_hub.requestEnded();
    m_hub.leave(this, m_address);
}

template <class Stream>
void Connection<Stream>::start()
{
    if (m_hub.stopping)
        return closeNow();
    lowest().expires_at(m_connected + std::chrono::seconds(m_hub.limits.headTimeoutSeconds));
    if constexpr (std::is_same_v<Stream, TlsStream>) {
        m_phase = Phase::Handshake;
        m_stream.async_handshake(asio::ssl::stream_base::server, [self = self()](const beast::error_code &error) {
            if (!error)
                self->readHead(true);
        });
    } else {
        readHead(true);
    }
}

template <class Stream>
void Connection<Stream>::readSome(void (Connection::*next)())
{
    m_stream.async_read_some(m_buffer.prepare(readChunkBytes),
                             [self = self(), next](const beast::error_code &error, std::size_t bytes) {
                                 // Closed, reset, timed out or stopped: the connection goes as it is.
                                 if (error)
                                     return;
                                 self->m_buffer.commit(bytes);
                                 ((*self).*next)();
                             });
}

template <class Stream>
void Connection<Stream>::readHead(bool fresh)
{
    m_framer.start();
    m_decision = HeadDecision{};
    m_request = Request{};
    m_closeAfterReply = false;
    m_logged.clear();
    if (!fresh && m_buffer.size() == 0)
        return waitIdle();
    m_phase = Phase::Head;
    // One deadline for the whole head: not moved by the bytes that come.
    lowest().expires_at((fresh ? m_connected : Clock::now()) + std::chrono::seconds(m_hub.limits.headTimeoutSeconds));
    parseHead();
}

template <class Stream>
void Connection<Stream>::waitIdle()
{
    m_phase = Phase::Idle;
    lowest().expires_after(std::chrono::seconds(m_hub.limits.keepAliveTimeoutSeconds));
    m_stream.async_read_some(
        m_buffer.prepare(readChunkBytes), [self = self()](const beast::error_code &error, std::size_t bytes) {
            if (error)
                return;
            self->m_buffer.commit(bytes);
            self->m_phase = Phase::Head;
            self->lowest().expires_after(std::chrono::seconds(self->m_hub.limits.headTimeoutSeconds));
            self->parseHead();
        });
}

template <class Stream>
void Connection<Stream>::parseHead()
{
    while (m_buffer.size() > 0 && m_framer.state() == RequestFramer::State::Head) {
        const std::size_t taken = m_framer.put(view(m_buffer));
        m_buffer.consume(taken);
        if (taken == 0)
            break;
    }
    switch (m_framer.state()) {
    case RequestFramer::State::Head:
        return readSome(&Connection::parseHead);
    case RequestFramer::State::Refused:
        return refuse(m_framer.refusal());
    case RequestFramer::State::HeadDone:
        return onHead();
    case RequestFramer::State::Body:
    case RequestFramer::State::Done:
        return;
    }
}

template <class Stream>
void Connection<Stream>::onHead()
{
    m_requestStart = Clock::now();
    m_request = std::move(m_framer.request());
    m_request.remoteAddress = m_address;
    m_logged = loggedRequest(m_request.method, m_request.path);
    m_version = m_framer.version();
    m_keepAlive = m_framer.keepAlive();
    try {
        m_decision = m_hub.service.decide(m_request);
    } catch (const std::bad_alloc &) {
        m_decision = HeadDecision{};
        m_decision.answer.json(503, messageJson("The server is short of memory; try again"));
    } catch (...) {
        m_decision = HeadDecision{};
        m_decision.answer.json(500, messageJson("Internal Server Error"));
    }
    if (!m_framer.hasBody()) {
        m_framer.takeBody(0, false);
        return proceed();
    }
    if (m_decision.serve && m_decision.keepsBody) {
        m_framer.takeBody(m_decision.bodyLimit, true);
        if (m_framer.state() == RequestFramer::State::Refused)
            return refuse(m_framer.refusal());
        return startBody();
    }
    // A body nobody takes: a small one is read and dropped, so that the connection serves the next request; a
    // longer one (or one that waits to be asked for) is left, and the connection closes after the reply.
    const std::optional<std::uint64_t> length = m_framer.announcedLength();
    if (length && *length <= m_hub.limits.maxDroppedBodyBytes && !m_framer.expectsContinue()) {
        m_framer.takeBody(m_hub.limits.maxDroppedBodyBytes, false);
        return startBody();
    }
    m_closeAfterReply = true;
    proceed();
}

template <class Stream>
void Connection<Stream>::startBody()
{
    m_phase = Phase::Body;
    m_bodyStart = Clock::now();
    // Acknowledged at once: a client that writes its head and its body in two writes with Nagle's algorithm on holds
    // the body back until the head is acknowledged, which Linux may delay by up to 40 ms on a kept-alive connection.
    const int yes = 1;
    ::setsockopt(lowest().socket().native_handle(), IPPROTO_TCP, TCP_QUICKACK, &yes, sizeof yes);
    if (m_framer.expectsContinue()) {
        lowest().expires_after(std::chrono::seconds(m_hub.limits.replyTimeoutSeconds));
        asio::async_write(m_stream, asio::buffer(continueReply, std::char_traits<char>::length(continueReply)),
                          [self = self()](const beast::error_code &error, std::size_t) {
                              if (!error)
                                  self->parseBody();
                          });
        return;
    }
    parseBody();
}

template <class Stream>
void Connection<Stream>::parseBody()
{
    std::size_t taken = 0;
    while (m_buffer.size() > 0 && m_framer.state() == RequestFramer::State::Body) {
        taken = m_framer.put(view(m_buffer));
        m_buffer.consume(taken);
        if (taken == 0)
            break;
    }
    switch (m_framer.state()) {
    case RequestFramer::State::Done:
        return proceed();
    case RequestFramer::State::Refused:
        // A dropped body longer than it said, or longer than may be dropped: the reply closes the connection.
        if (!m_decision.keepsBody && m_framer.refusal() == 413) {
            m_closeAfterReply = true;
            return proceed();
        }
        return refuse(m_framer.refusal());
    case RequestFramer::State::Body:
        break;
    case RequestFramer::State::Head:
    case RequestFramer::State::HeadDone:
        return;
    }
    if (taken == 0 && m_buffer.size() >= maxUntakenBodyBytes)
        return refuse(400);
    // The body's time follows its length: what it announced, or what has come of a chunked one.
    const std::uint64_t length = std::max<std::uint64_t>(m_framer.announcedLength().value_or(0), m_framer.bodyBytes());
    lowest().expires_at(m_bodyStart + std::chrono::seconds(m_hub.limits.bodyTimeoutSeconds) +
                        std::chrono::seconds(length / std::max<std::size_t>(1, m_hub.limits.minBodyBytesPerSecond)));
    readSome(&Connection::parseBody);
}

template <class Stream>
void Connection<Stream>::proceed()
{
    if (m_framer.state() == RequestFramer::State::Done)
        m_request.body = std::move(m_framer.request().body);
    if (!m_decision.serve)
        return reply(std::move(m_decision.answer));
    dispatch();
}

template <class Stream>
void Connection<Stream>::dispatch()
{
    m_phase = Phase::Working;
    m_fd = lowest().socket().native_handle();
    m_dispatched = true;
    m_hub.requestStarted();
    m_hub.workers.enqueue(m_address, [self = self()] { self->work(); });
}

// On a worker.
template <class Stream>
void Connection<Stream>::work()
{
    auto connection = self();
    const auto executor = m_stream.get_executor();
    // Nobody is left to read the reply: the request is not run.
    if (clientGone(m_fd)) {
        asio::post(executor, [connection] { connection->closeNow(); });
        return;
    }
    Response response;
    try {
        m_decision.serve(m_request, response);
    } catch (const std::bad_alloc &) {
        response = Response{};
        try {
            response.json(503, messageJson("The server is short of memory; try again"));
        } catch (...) {
            response.status = 503;
        }
    } catch (...) {
        response = Response{};
        response.json(500, messageJson("Internal Server Error"));
    }
    // The body may be megabytes: it goes before the reply is written.
    m_request.body.clear();
    m_request.body.shrink_to_fit();
    asio::post(executor,
               [connection, response = std::move(response)]() mutable { connection->reply(std::move(response)); });
}

template <class Stream>
void Connection<Stream>::reply(Response response)
{
    m_phase = Phase::Writing;
    m_status = response.status;
    const bool head = m_request.method == "HEAD";
    const bool close =
        m_closeAfterReply || !m_keepAlive || m_served + 1 >= m_hub.limits.keepAliveMaxRequests || m_hub.stopping;
    ++m_served;
    auto out = std::make_unique<beasthttp::response<beasthttp::string_body>>();
    out->version(m_version);
    out->result(static_cast<unsigned>(response.status));
    if (!response.contentType.empty())
        out->set(beasthttp::field::content_type, response.contentType);
    for (const Header &header : response.headers)
        out->insert(header.name, header.value);
    const std::size_t size = response.body.size();
    out->body() = std::move(response.body);
    if (head) {
        out->body().clear();
        out->content_length(size);
    } else {
        out->prepare_payload();
    }
    out->keep_alive(!close);
    m_closeAfterReply = close;
    // Its bytes stay charged until the client has read them; if the memory for replies runs short meanwhile, the
    // replies that have waited longest are closed.
    m_charge = std::move(response.charge);
    if (!m_charge.bound())
        m_charge = ReplyCharge(&m_hub.memory);
    m_charge.forceTo(out->body().capacity());
    std::weak_ptr<Connection> weak = self();
    m_charge.waitForReader([weak, executor = m_stream.get_executor()] {
        asio::post(executor, [weak] {
            if (auto connection = weak.lock())
                connection->closeNow();
        });
    });
    Clock::time_point deadline =
        Clock::now() + std::chrono::seconds(m_hub.limits.replyTimeoutSeconds) +
        std::chrono::seconds(size / std::max<std::size_t>(1, m_hub.limits.minReplyBytesPerSecond));
    if (const auto stopDeadline = m_hub.replyDeadline())
        deadline = std::min(deadline, *stopDeadline);
    lowest().expires_at(deadline);
    m_response = std::move(out);
    beasthttp::async_write(m_stream, *m_response,
                           [self = self()](const beast::error_code &error, std::size_t) { self->written(error); });
}

template <class Stream>
void Connection<Stream>::refuse(int status)
{
    m_closeAfterReply = true;
    m_request.method.clear();
    reply(refusal(status));
}

template <class Stream>
void Connection<Stream>::written(const beast::error_code &error)
{
    m_response.reset();
    m_charge.reset();
    if (m_dispatched) {
        m_dispatched = false;
        m_hub.requestEnded();
    }
    if (m_hub.log) {
        // A request refused before its head was read is logged by its status alone.
        if (m_logged.empty()) {
            m_hub.log("- - " + std::to_string(m_status) + " -");
        } else {
            const auto millis =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_requestStart).count();
            m_hub.log(m_logged + " " + std::to_string(m_status) + " " + std::to_string(millis) + "ms");
        }
    }
    if (error)
        return closeNow();
    if (m_closeAfterReply || m_hub.stopping)
        return closeGracefully();
    readHead(false);
}

template <class Stream>
void Connection<Stream>::closeGracefully()
{
    m_phase = Phase::Closing;
    if (m_hub.stopping)
        return closeNow();
    beast::error_code ignored;
    lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
    m_drainStart = Clock::now();
    m_drained = 0;
    m_buffer.consume(m_buffer.size());
    drain();
}

template <class Stream>
void Connection<Stream>::drain()
{
    if (m_drained > lingerBytes || Clock::now() - m_drainStart > std::chrono::seconds(lingerSeconds))
        return closeNow();
    lowest().expires_after(std::chrono::seconds(lingerQuietSeconds));
    lowest().async_read_some(m_buffer.prepare(readChunkBytes),
                             [self = self()](const beast::error_code &error, std::size_t bytes) {
                                 if (error)
                                     return self->closeNow();
                                 self->m_drained += bytes;
                                 self->drain();
                             });
}

template <class Stream>
void Connection<Stream>::closeNow()
{
    beast::error_code ignored;
    lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
    lowest().close();
}

template <class Stream>
void Connection<Stream>::stopServing()
{
    switch (m_phase) {
    case Phase::Working:
    case Phase::Writing:
        return;
    case Phase::Handshake:
    case Phase::Idle:
    case Phase::Head:
    case Phase::Body:
    case Phase::Closing:
        return closeNow();
    }
}

template <class Stream>
void Connection<Stream>::abort()
{
    if (m_phase != Phase::Working)
        closeNow();
}

} // namespace

struct HttpServer::Impl {
    Impl(HttpLimits limits, Service &service, ReplyMemory &memory, Log log, std::optional<TlsIdentity> tls)
        : hub(limits, service, memory, std::move(log), std::move(tls))
    {}
    Hub hub;
};

HttpServer::HttpServer(HttpLimits limits, Service &service, ReplyMemory &memory, Log log,
                       std::optional<TlsIdentity> tls)
    : m_impl(std::make_unique<Impl>(limits, service, memory, std::move(log), std::move(tls)))
{}

HttpServer::~HttpServer() = default;

int HttpServer::bind(int port)
{
    try {
        return m_impl->hub.bind(port);
    } catch (const std::exception &error) {
        throw std::runtime_error("cannot bind 127.0.0.1:" + std::to_string(port) + ": " + error.what());
    }
}

void HttpServer::run()
{
    m_impl->hub.run();
}

void HttpServer::stop()
{
    m_impl->hub.stop();
}

void HttpServer::setOnQuiet(std::function<void()> onQuiet)
{
    m_impl->hub.onQuiet = std::move(onQuiet);
}

} // namespace localserver::http
