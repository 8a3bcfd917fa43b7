#include "core/local_server.h"
#include "core/unit_parties.h"

#include "core/api_error.h"
#include "core/auth.h"
#include "core/connection_gate.h"
#include "core/date_time.h"
#include "core/demo_seed.h"
#include "core/endpoints.h"
#include "core/endpoints_phone_entry.h"
#include "core/idempotency.h"
#include "core/json_text.h"
#include "core/log_checkpointer.h"
#include "core/page_access.h"
#include "core/request_body.h"
#include "core/request_router.h"
#include "core/rights.h"
#include "core/shop_dates.h"
#include "core/tls_cert.h"
#include "core/upload_form.h"

#include <httplib.h>
#include <re2/re2.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <optional>
#include <set>

namespace localserver {
namespace {

constexpr const char *apiPrefix = "/varnell/_api/";
constexpr std::size_t maxUploadBytes = 3000000;
constexpr int maxBodyDepth = 64;
constexpr std::size_t maxKeysPerObject = 2000;
// Longest text value of a body. Nothing the app sends comes near it; the fields below have limits of their own.
constexpr std::size_t maxTextBytes = 64 * 1024;

// Fields with a shorter limit, checked before any handler looks at them: at the top level of a body or in its
// useData. Telephone numbers are held to what libphonenumber allows (country code up to 3 digits, national number up
// to 17, E.164 up to 15 digits after "+"), whose parsing of a longer text would take long.
const std::map<std::string_view, std::size_t> &shortFields()
{
    static const std::map<std::string_view, std::size_t> fields = {
        {"phoneNumber", 16},        {"countryCode", 4},
        {"regContact", 17},         {"staffContact", 17},
        {"loginUserName", 64},      {"loginPassword", 1024},
        {"staffPassword", 1024},    {"useNewPassword", 1024},
        {"resetPasswordNew", 1024}, {"resetPasswordConfirm", 1024},
        {"verificationId", 64},     {"code", 16},
        {"verificationProof", 256}, {"otpId", 64},
        {"softVersion", 64},        {"customerContact", 32},
        {"useThisEmail", 254},      {"staffName", 200},
        {"accessName", 200},        {"useUpdateWhere", 64},
        {"useModel", 64},
    };
    return fields;
}

void checkShortFields(const Json &object)
{
    if (!object.is_object())
        return;
    for (const auto &[field, limit] : shortFields()) {
        const auto found = object.find(std::string(field));
        if (found != object.end() && found->is_string() && found->get_ref<const std::string &>().size() > limit)
            throw badRequest(std::string(field) + " is longer than " + std::to_string(limit) + " bytes");
    }
}

// When the request now served on this thread had its headers read; unset between requests, so a request refused
// before routing (malformed, too long) is never timed from an earlier one.
thread_local std::optional<std::chrono::steady_clock::time_point> requestStart;

const char *const bodyTooLarge = "Request body too large";

// The socket of this request's connection, found by its two ends: the library does not hand it to handlers. Each
// worker serves one connection at a time, so the last one found is tried first.
int connectionSocket(const httplib::Request &req, int serverPort)
{
    thread_local int cached = -1;
    const auto matches = [&](int fd) {
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t localLength = sizeof local;
        socklen_t peerLength = sizeof peer;
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localLength) != 0 || local.sin_family != AF_INET ||
            ntohs(local.sin_port) != serverPort)
            return false;
        if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerLength) != 0 ||
            ntohs(peer.sin_port) != req.remote_port)
            return false;
        char address[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &peer.sin_addr, address, sizeof address);
        return req.remote_addr == address;
    };
    if (cached >= 0 && matches(cached))
        return cached;
    const int last = static_cast<int>(std::min<long>(::sysconf(_SC_OPEN_MAX), 65536));
    for (int fd = 3; fd < last; ++fd) {
        if (matches(fd))
            return cached = fd;
    }
    return -1;
}

// Acknowledges at once what the client has sent so far. A client that writes its headers and its body in two
// writes with Nagle's algorithm on holds the body back until the headers are acknowledged, and on a keep-alive
// connection Linux delays that acknowledgement by up to 40 ms: every request would wait that long.
void acknowledgeNow(const httplib::Request &req, int serverPort)
{
    if (!req.has_header("Content-Length") && req.get_header_value("Transfer-Encoding").empty())
        return;
    const int fd = connectionSocket(req, serverPort);
    const int yes = 1;
    if (fd >= 0)
        ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &yes, sizeof yes);
}

// The account a sign-in body names, for throttling: country code, master contact and user, as sent.
std::string signInAccount(const Json &body)
{
    std::string account;
    for (const char *key : {"countryCode", "regContact", "loginUserName"}) {
        const auto found = body.find(key);
        account += (found != body.end() && found->is_string() ? found->get<std::string>() : std::string()) + "\n";
    }
    return account;
}

const std::set<std::string> &mediaFolders()
{
    static const std::set<std::string> folders = {"profilePicture", "documents"};
    return folders;
}

const std::map<std::string, std::string> &mediaTypes()
{
    static const std::map<std::string, std::string> types = {{"jpg", "image/jpeg"},
                                                             {"jpeg", "image/jpeg"},
                                                             {"png", "image/png"},
                                                             {"gif", "image/gif"},
                                                             {"webp", "image/webp"},
                                                             {"pdf", "application/pdf"},
                                                             {"bin", "application/octet-stream"}};
    return types;
}

void sendJson(httplib::Response &res, int status, const Json &body)
{
    res.status = status;
    res.set_content(dumpJson(body), "application/json; charset=utf-8");
}

void sendError(httplib::Response &res, int status, const std::string &message)
{
    sendJson(res, status, Json{{"message", message}});
}

// A refusal with what it carries: the first answer of a keyed write sent again otherwise, as it was kept.
void sendRefusal(httplib::Response &res, const ApiError &error)
{
    if (error.firstAnswer().empty()) {
        sendError(res, error.status(), error.what());
        return;
    }
    Json reply{{"message", error.what()}};
    reply["firstAnswer"] = Json::parse(error.firstAnswer(), nullptr, false);
    sendJson(res, error.status(), reply);
}

// A request that found no memory is refused alone, its transaction rolled back, and the server goes on; the reply is
// made of texts that need no memory to speak of.
void refuseForMemory(httplib::Response &res) noexcept
{
    try {
        res.status = 503;
        res.body.clear();
        res.body.shrink_to_fit();
        res.set_content("{\"message\":\"The server is short of memory; try again\"}",
                        "application/json; charset=utf-8");
    } catch (...) {
        res.status = 503;
    }
}

Json parseBody(const std::string &text)
{
    Json body = parseRequestBody(text, BodyLimits{maxBodyDepth, maxKeysPerObject, maxTextBytes});
    checkShortFields(body);
    if (const auto data = body.find("useData"); data != body.end())
        checkShortFields(*data);
    return body;
}

Json loadSoftwareVersion(const std::filesystem::path &dataDir)
{
    const std::filesystem::path file = dataDir / "software_version.json";
    std::ifstream in(file);
    if (!in)
        return defaultSoftwareVersion();
    Json data = Json::parse(in, nullptr, false);
    if (!data.is_object() || !data.value("softVersion", Json()).is_string())
        throw std::runtime_error(file.string() + " must be an object with a text \"softVersion\"");
    Json merged = defaultSoftwareVersion();
    for (const auto &[key, value] : data.items())
        merged[key] = value;
    return merged;
}

std::string lowerExtension(const std::string &filename)
{
    const std::size_t dot = filename.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string ext = filename.substr(dot + 1);
    for (char &c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

} // namespace

LocalServer::LocalServer(ServerConfig config)
    : m_config(std::move(config))
    , m_throttle(m_config.signInFailuresPerAccount, m_config.signInFailuresPerAddress,
                 m_config.signInWindowSeconds * 1000)
{
    if (m_config.dataDir.empty())
        throw std::runtime_error("no data folder given");
    std::filesystem::create_directories(m_config.dataDir / "media");
    if (!m_config.clock)
        m_config.clock = date_time::systemNowMillis;
    if (m_config.softwareVersion.is_null())
        m_config.softwareVersion = loadSoftwareVersion(m_config.dataDir);
    date_time::setShopZone(m_config.shopOffsetMinutes);
    m_store = std::make_unique<Store>(m_config.dataDir / "varnell.sqlite", m_config.durableCommits);
    m_secret = auth::loadOrCreateSecret(m_config.dataDir);
    if (m_config.demo) {
        Transaction tx(*m_store);
        if (!m_store->tenantExists(demo::tenantName)) {
            demo::seed(*m_store, now());
            tx.commit();
        }
    }
    {
        // Dates an older server kept as UTC instants, and units written before units carried their parties and
        // trimmed SKUs (an older data folder, the demo's seed), are brought up to date.
        Transaction tx(*m_store);
        shop_dates::mendFormerDates(*m_store,
                                    m_config.shopOffsetMinutes.value_or(ServerConfig::formerDefaultOffsetMinutes));
        unit_parties::backfill(*m_store, now());
        tx.commit();
    }
    m_store->deferCheckpoints();
    m_checkpointer = std::make_unique<LogCheckpointer>(m_config.dataDir / "varnell.sqlite", m_config.durableCommits);
    registerCommonEndpoints(m_endpoints);
    registerEntryEndpoints(m_endpoints);
    registerPhoneEntryEndpoints(m_endpoints, m_config);
    registerShareEndpoints(m_endpoints);
    registerCustomEndpoints(m_endpoints);

    if (m_config.tls) {
        const TlsFiles files = ensureSelfSignedCertificate(m_config.dataDir);
        m_http = std::make_unique<httplib::SSLServer>(files.certificate.c_str(), files.privateKey.c_str());
    } else {
        auto gated = std::make_unique<GatedServer>(
            HeadLimits{m_config.headTimeoutSeconds, m_config.keepAliveTimeoutSeconds, m_config.maxHeadBytes,
                       m_config.maxHeaderLines, HeadLimits{}.maxRequestLineBytes, m_config.maxConnections},
            static_cast<std::size_t>(std::max(1, m_config.workerThreads)), m_config.log);
        m_gated = gated.get();
        m_http = std::move(gated);
    }
    if (!m_http->is_valid())
        throw std::runtime_error("cannot start the HTTP server (TLS setup failed?)");
    setupRoutes();
}

LocalServer::~LocalServer() = default;

std::int64_t LocalServer::now() const
{
    return m_config.clock();
}

int LocalServer::bind()
{
    if (m_config.port == 0) {
        m_port = m_http->bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            throw std::runtime_error("cannot bind 127.0.0.1");
    } else {
        if (!m_http->bind_to_port("127.0.0.1", m_config.port))
            throw std::runtime_error("cannot bind 127.0.0.1:" + std::to_string(m_config.port));
        m_port = m_config.port;
    }
    // The listen queue is fixed at bind time by the library; listening again on the bound socket enlarges it.
    if (m_listenSocket >= 0)
        ::listen(m_listenSocket, m_config.listenBacklog);
    return m_port;
}

void LocalServer::run()
{
    m_http->listen_after_bind();
    if (m_gated)
        m_gated->joinWorkers();
}

void LocalServer::stop()
{
    if (m_gated)
        m_gated->stopServing();
    else
        m_http->stop();
}

void LocalServer::setupRoutes()
{
    m_http->set_payload_max_length(m_config.maxBodyBytes);
    // Replies go out at once: without this, headers and body leave in two writes and the second waits for the
    // client's delayed acknowledgement of the first (about 40 ms per request on a keep-alive connection).
    m_http->set_tcp_nodelay(true);
    m_http->set_socket_options([this](int socket) {
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        m_listenSocket = socket;
    });
    m_http->set_read_timeout(m_config.readTimeoutSeconds, 0);
    m_http->set_write_timeout(m_config.readTimeoutSeconds, 0);
    m_http->set_keep_alive_timeout(m_config.keepAliveTimeoutSeconds);
    m_http->set_keep_alive_max_count(m_config.keepAliveMaxRequests);
    // Plain connections wait for their heads at the gate, which has its own workers; with TLS the library gives
    // each connection a worker of this pool for its whole life.
    if (!m_gated) {
        const auto workers = static_cast<std::size_t>(std::max(1, m_config.workerThreads));
        m_http->new_task_queue = [workers] { return new WorkerPool(workers); };
    }
    // Every request is told apart by the prefix of its path before the library's own routing, which matches by
    // std::regex; a request with a body reaches its handler under the router's one literal route.
    m_router = std::make_unique<RequestRouter>(
        RequestRouter::Handlers{
            [this](const std::string &path, const std::string &contentType, const httplib::Request &req,
                   httplib::Response &res,
                   const httplib::ContentReader &reader) { handleApi(path, contentType, req, res, reader); },
            [this](const std::string &rest, const httplib::Request &req, httplib::Response &res) {
                handleMedia(rest, req, res);
            }},
        m_config.maxBodyBytes);
    m_http->set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
        requestStart = std::chrono::steady_clock::now();
        return m_router->beforeRouting(req, res) ? httplib::Server::HandlerResponse::Handled
                                                 : httplib::Server::HandlerResponse::Unhandled;
    });
    // Called once the reply has been written: the time from the request's headers to its last reply byte, body
    // reading, waiting for the database and rendering included.
    m_http->set_logger([this](const httplib::Request &req, const httplib::Response &res) {
        const auto start = requestStart;
        requestStart.reset();
        if (!m_config.log)
            return;
        const std::string duration = start ? std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                std::chrono::steady_clock::now() - *start)
                                                                .count()) +
                                                 "ms"
                                           : std::string("-");
        // Only the method, the path (never the query or headers, where a token could travel) and the outcome.
        m_config.log(loggedRequest(req) + " " + std::to_string(res.status) + " " + duration);
    });
    // Whatever escapes a handler refuses that request alone.
    m_http->set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc &) {
            refuseForMemory(res);
        } catch (...) {
            try {
                sendError(res, 500, "Internal Server Error");
            } catch (...) {
                res.status = 500;
            }
        }
    });
    m_http->set_error_handler([](const httplib::Request &, httplib::Response &res) {
        if (!res.body.empty())
            return;
        switch (res.status) {
        case 400:
            sendError(res, 400, "Bad Request");
            break;
        case 404:
            sendError(res, 404, "Not Found");
            break;
        case 413:
            sendError(res, 413, "Request body too large");
            break;
        case 414:
            sendError(res, 414, "Request path too long");
            break;
        case 500:
            sendError(res, 500, "Internal Server Error");
            break;
        default:
            sendError(res, res.status, "Request failed");
            break;
        }
    });

    // Bodies are read by the handlers themselves, so that the limit holds for chunked bodies too.
    const auto withBody = [this](const httplib::Request &req, httplib::Response &res,
                                 const httplib::ContentReader &reader) { m_router->serveWithBody(req, res, reader); };
    m_http->Post(RequestRouter::bodyRoute, withBody);
    m_http->Put(RequestRouter::bodyRoute, withBody);
    m_http->Patch(RequestRouter::bodyRoute, withBody);
    m_http->Delete(RequestRouter::bodyRoute, withBody);
}

std::unique_ptr<Store> LocalServer::takeReader()
{
    {
        std::lock_guard lock(m_readersMutex);
        if (!m_readers.empty()) {
            std::unique_ptr<Store> reader = std::move(m_readers.back());
            m_readers.pop_back();
            return reader;
        }
    }
    return std::make_unique<Store>(m_config.dataDir / "varnell.sqlite", m_config.durableCommits);
}

void LocalServer::giveBackReader(std::unique_ptr<Store> reader)
{
    std::lock_guard lock(m_readersMutex);
    m_readers.push_back(std::move(reader));
}

void LocalServer::authenticate(const httplib::Request &req, RequestContext &ctx, Store &store)
{
    const std::string header = req.get_header_value("authorization");
    static const RE2 bearer(R"((?i)bearer[ ]+(\S+)[ ]*)");
    std::string token;
    if (!RE2::FullMatch(header, bearer, &token))
        throw ApiError(401, auth::invalidToken);
    auth::TokenClaims claims;
    switch (auth::verifyToken(m_secret, token, ctx.nowMillis / 1000, claims)) {
    case auth::TokenCheck::Malformed:
        throw ApiError(401, auth::malformedToken);
    case auth::TokenCheck::Invalid:
        throw ApiError(401, auth::invalidToken);
    case auth::TokenCheck::Valid:
        break;
    }
    if (!store.tenantExists(claims.tenant))
        throw ApiError(401, auth::invalidToken);
    const auto staff = store.document(claims.tenant, "AdminStaff", claims.staffId);
    if (!staff || !isLive(*staff))
        throw ApiError(401, auth::invalidToken);
    // A deleted level ends its members' sessions at once, as deleting or disabling the member does.
    const auto level = store.document(claims.tenant, "AccessLevel", storedText(*staff, "accessLevel"));
    const Json levelStatus = level ? level->value("status", Json()) : Json();
    if (!levelStatus.is_number() || (levelStatus != 1 && levelStatus != 2 && levelStatus != 3))
        throw ApiError(401, auth::invalidToken);
    const std::string digest = auth::tokenDigest(token);
    const Json sessions = staff->value("loginToken", Json::array());
    if (!sessions.is_array() || std::find(sessions.begin(), sessions.end(), Json(digest)) == sessions.end())
        throw ApiError(401, auth::invalidToken);
    ctx.tenant = claims.tenant;
    ctx.staffId = claims.staffId;
    ctx.tokenDigest = digest;
}

void LocalServer::handleApi(const std::string &path, const std::string &contentType, const httplib::Request &req,
                            httplib::Response &res, const httplib::ContentReader &reader)
{
    acknowledgeNow(req, m_port);
    try {
        static const std::string mediaPrefix = "common/media/";
        if (path.starts_with(mediaPrefix) && req.method == "POST") {
            handleUpload(req, res, path.substr(mediaPrefix.size()), contentType, reader);
            return;
        }
        const Endpoint *endpoint = m_endpoints.find(path);
        if (!endpoint || endpoint->method != req.method) {
            // Its body is read and dropped first, so that the connection serves the next request after the refusal.
            try {
                readBody(req, reader, m_config.maxPublicBodyBytes);
            } catch (const ApiError &) {
            }
            throw endpoint ? ApiError(405, "Method Not Allowed") : ApiError(404, "Not Found");
        }
        // A request without a token (sign-in, sign-up, recovery, codes) sends a few fields: it may not make the
        // server read and parse megabytes before anyone is known.
        const std::optional<std::string> text = readBody(
            req, reader, endpoint->access == Access::Token ? m_config.maxBodyBytes : m_config.maxPublicBodyBytes);
        if (!text)
            throw ApiError(413, bodyTooLarge);
        // Parsed before the database is touched; a token fault still answers before a body fault.
        Json parsed;
        std::optional<ApiError> bodyFault;
        try {
            parsed = parseBody(*text);
        } catch (const ApiError &error) {
            bodyFault = error;
        }
        // A write of a signed-in member may be named by a key: a repeat answers what the first one answered.
        std::optional<idempotency::KeyedRequest> keyed;
        if (!bodyFault && endpoint->access == Access::Token && endpoint->mode != Mode::Read) {
            try {
                keyed = idempotency::keyedWrite(req, path, *text);
            } catch (const ApiError &error) {
                bodyFault = error;
            }
        }

        const bool isSignIn = path == "entry/signIn";
        const std::string account = isSignIn && !bodyFault ? signInAccount(parsed) : std::string();
        if (isSignIn) {
            const std::int64_t wait = m_throttle.waitMillis(account, req.remote_addr, now());
            if (wait > 0) {
                const std::int64_t minutes = (wait + 59999) / 60000;
                throw ApiError(429, "Too many failed sign-ins; try again in " + std::to_string(minutes) +
                                        (minutes == 1 ? " minute" : " minutes"));
            }
        }

        std::string replyText;
        int replyStatus = 200;
        bool replayed = false;
        try {
            Json body;
            bool bodyTaken = false;
            std::function<Reply(RequestContext &)> then;
            // One transaction of the request: a read runs on a connection of its own while others read and one
            // writes; a write waits its turn.
            const auto phase = [&](bool write, const std::function<Reply(RequestContext &)> &handler) {
                std::unique_ptr<Store> reader = write ? nullptr : takeReader();
                std::unique_lock<std::mutex> writeLock(m_mutex, std::defer_lock);
                if (write)
                    writeLock.lock();
                Store &store = write ? *m_store : *reader;
                const std::int64_t nowMillis = now();
                Transaction tx(store, write);
                RequestContext ctx{body, m_config, store, m_secret, nowMillis};
                ctx.clientAddress = req.remote_addr;
                std::unique_ptr<Repository> repo;
                if (endpoint->access == Access::Token) {
                    authenticate(req, ctx, store);
                    repo = std::make_unique<Repository>(store, ctx.tenant, nowMillis);
                    ctx.repo = repo.get();
                    // Only what a page the member's level shows sends; refused before the handler reads anything.
                    if (!bodyFault)
                        rights::requireRequests(*repo, ctx.staffId,
                                                page_access::requestKeys(path, bodyTaken ? body : parsed, ctx.staffId));
                }
                if (bodyFault)
                    throw *bodyFault;
                if (!bodyTaken) {
                    body = std::move(parsed);
                    bodyTaken = true;
                }
                if (keyed) {
                    if (std::optional<idempotency::Answer> first =
                            idempotency::recall(store, ctx.tenant, ctx.staffId, *keyed, nowMillis)) {
                        replyStatus = first->status;
                        replyText = std::move(first->body);
                        replayed = true;
                        tx.commit();
                        if (reader)
                            giveBackReader(std::move(reader));
                        return;
                    }
                }
                Reply reply = handler(ctx);
                if (!write && ctx.then) {
                    then = std::move(ctx.then);
                    tx.commit();
                    giveBackReader(std::move(reader));
                    return;
                }
                // Written as dumpJson would write {"message", "data"}, without its per-character work: a write's reply
                // holds its record, and the write lock is held until the reply is known to fit.
                replyText.reserve(32 + reply.message.size() +
                                  (reply.dataText ? reply.dataText->size() : jsonTextSize(reply.data)));
                replyText = "{\"message\":";
                appendJsonString(replyText, reply.message);
                replyText += ",\"data\":";
                if (reply.dataText)
                    replyText += *reply.dataText;
                else
                    appendJsonText(replyText, reply.data);
                replyText += '}';
                // Refused before anything is kept: the request is answered whole or not at all.
                if (replyText.size() > m_config.maxReplyBytes)
                    throw ApiError(413, "Reply too large; ask for fewer records at a time (useLimit)");
                if (keyed && write)
                    idempotency::keep(store, ctx.tenant, ctx.staffId, *keyed, {replyStatus, replyText}, nowMillis);
                tx.commit();
                if (write)
                    m_checkpointer->committed(m_store->logPages());
                if (reader)
                    giveBackReader(std::move(reader));
            };
            phase(endpoint->mode == Mode::Write, endpoint->handler);
            if (endpoint->mode == Mode::ReadThenWrite && then)
                phase(true, then);
        } catch (const ApiError &error) {
            if (isSignIn && error.status() == 401)
                m_throttle.recordFailure(account, req.remote_addr, now());
            throw;
        }
        if (isSignIn)
            m_throttle.recordSuccess(account, req.remote_addr);
        res.status = replyStatus;
        if (replayed)
            res.set_header(idempotency::replayedHeaderName, "true");
        res.set_content(std::move(replyText), "application/json; charset=utf-8");
    } catch (const ApiError &error) {
        sendRefusal(res, error);
    } catch (const std::bad_alloc &) {
        refuseForMemory(res);
    } catch (const std::exception &error) {
        if (m_config.log)
            m_config.log(std::string("error: ") + error.what());
        sendError(res, 500, "Internal Server Error");
    }
}

void LocalServer::handleUpload(const httplib::Request &req, httplib::Response &res, const std::string &folder,
                               const std::string &contentType, const httplib::ContentReader &reader)
{
    const std::optional<std::string> text = readBody(req, reader, m_config.maxBodyBytes);
    if (!text)
        throw ApiError(413, bodyTooLarge);
    UploadForm file;
    if (contentType.starts_with("multipart/form-data")) {
        const std::optional<UploadForm> form = readUploadForm(contentType, *text, maxUploadBytes);
        if (!form)
            throw badRequest("The upload could not be read");
        file = *form;
    }
    // Named by a key, a repeat of the upload answers the name the first one was stored under. The file is digested
    // here, away from the write lock.
    std::optional<idempotency::KeyedRequest> keyed;
    std::optional<ApiError> keyFault;
    try {
        std::string digested = file.filename + '\n';
        digested.append(file.content);
        keyed = idempotency::keyedWrite(req, "common/media/" + folder, digested);
    } catch (const ApiError &error) {
        keyFault = error;
    }
    const auto answerKept = [&res](idempotency::Answer first) {
        res.status = first.status;
        res.set_header(idempotency::replayedHeaderName, "true");
        res.set_content(std::move(first.body), "application/json; charset=utf-8");
    };
    Json body = Json::object();
    RequestContext ctx{body, m_config, *m_store, m_secret, now()};
    {
        std::lock_guard lock(m_mutex);
        Transaction tx(*m_store);
        authenticate(req, ctx, *m_store);
        if (mediaFolders().contains(folder)) {
            Repository repo(*m_store, ctx.tenant, ctx.nowMillis);
            rights::requireUpload(repo, ctx.staffId, folder);
        }
        if (keyFault)
            throw *keyFault;
        if (keyed) {
            if (std::optional<idempotency::Answer> first =
                    idempotency::recall(*m_store, ctx.tenant, ctx.staffId, *keyed, ctx.nowMillis)) {
                answerKept(std::move(*first));
                return;
            }
        }
        tx.commit();
    }
    if (!mediaFolders().contains(folder))
        throw ApiError(404, "Unknown media folder");
    if (!file.found)
        throw badRequest("The upload must be multipart form data with the part \"mediaFile\"");
    if (file.fileTooLarge)
        throw ApiError(413, "File Size Not Allowed");
    if (file.content.empty())
        throw badRequest("The uploaded file is empty");
    std::string ext = lowerExtension(file.filename);
    if (!mediaTypes().contains(ext))
        ext = "bin";
    // The stored name is ours alone; nothing of the client's file name but a known extension survives.
    const std::string name = auth::randomHex(16) + "." + ext;
    const std::filesystem::path dir = m_config.dataDir / "media" / ctx.tenant / folder;
    std::filesystem::create_directories(dir);
    const std::filesystem::path target = dir / name;
    {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(file.content.data(), static_cast<std::streamsize>(file.content.size()));
        if (!out)
            throw std::runtime_error("cannot write " + target.string());
    }
    const Json reply{{"message", "File Uploaded Successfully"}, {"data", name}};
    if (keyed) {
        std::lock_guard lock(m_mutex);
        Transaction tx(*m_store);
        // A request that came with the key while this file was written took it first: its answer stands (or this one
        // is refused as another request) and this file goes.
        const auto dropFile = [&target] {
            std::error_code ignored;
            std::filesystem::remove(target, ignored);
        };
        std::optional<idempotency::Answer> first;
        try {
            first = idempotency::recall(*m_store, ctx.tenant, ctx.staffId, *keyed, now());
        } catch (const ApiError &) {
            dropFile();
            throw;
        }
        if (first) {
            dropFile();
            answerKept(std::move(*first));
            return;
        }
        idempotency::keep(*m_store, ctx.tenant, ctx.staffId, *keyed, {200, dumpJson(reply)}, now());
        tx.commit();
    }
    sendJson(res, 200, reply);
}

void LocalServer::handleMedia(const std::string &rest, const httplib::Request &req, httplib::Response &res)
{
    // The library cuts whatever reply is made to the request's ranges: they are set again only for a file served.
    auto &ranges = const_cast<httplib::Request &>(req).ranges;
    ByteRanges asked = std::move(ranges);
    ranges.clear();
    // Only <tenant>/<folder>/<file> of names we could have made; anything else is simply not there.
    static const RE2 mediaPath(R"(([A-Za-z0-9_-]{1,64})/([A-Za-z]{1,32})/([A-Za-z0-9_-]{1,64}\.([a-z0-9]{1,5})))");
    std::string tenant;
    std::string folder;
    std::string name;
    std::string ext;
    if (!RE2::FullMatch(rest, mediaPath, &tenant, &folder, &name, &ext) || !mediaFolders().contains(folder) ||
        !mediaTypes().contains(ext)) {
        sendError(res, 404, "Not Found");
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        if (!m_store->tenantExists(tenant)) {
            sendError(res, 404, "Not Found");
            return;
        }
        // Identity documents are shown only to a signed-in member of the shop that holds them, on a page that
        // shows them.
        if (folder == "documents") {
            Json body = Json::object();
            RequestContext ctx{body, m_config, *m_store, m_secret, now()};
            try {
                Transaction tx(*m_store);
                authenticate(req, ctx, *m_store);
                Repository repo(*m_store, ctx.tenant, ctx.nowMillis);
                rights::requireRequests(repo, ctx.staffId, {std::string(page_access::viewDocuments)});
                tx.commit();
            } catch (const ApiError &error) {
                sendError(res, error.status(), error.what());
                return;
            }
            if (ctx.tenant != tenant) {
                sendError(res, 404, "Not Found");
                return;
            }
        }
    }
    const std::filesystem::path file = m_config.dataDir / "media" / tenant / folder / name;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(file, error);
    if (error || !std::filesystem::is_regular_file(status)) {
        sendError(res, 404, "Not Found");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A few ranges of the file, each at most once; anything else gets the whole file, so a reply is never the file
    // many times over.
    if (!fitRanges(asked, content.size())) {
        sendError(res, 416, "Range Not Satisfiable");
        res.set_header("Content-Range", "bytes */" + std::to_string(content.size()));
        return;
    }
    ranges = std::move(asked);
    res.status = ranges.empty() ? 200 : 206;
    res.set_content(std::move(content), mediaTypes().at(ext).c_str());
}

} // namespace localserver
