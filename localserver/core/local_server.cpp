#include "core/local_server.h"
#include "core/unit_parties.h"

#include "core/api_error.h"
#include "core/auth.h"
#include "core/date_time.h"
#include "core/demo_seed.h"
#include "core/endpoints.h"
#include "core/endpoints_phone_entry.h"
#include "core/idempotency.h"
#include "core/json_text.h"
#include "core/log_checkpointer.h"
#include "core/page_access.h"
#include "core/process_memory.h"
#include "core/request_body.h"
#include "core/request_router.h"
#include "core/rights.h"
#include "core/shop_dates.h"
#include "core/tls_cert.h"
#include "core/upload_form.h"
#include "http/http_server.h"

#include <re2/re2.h>

#include <cstdlib>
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

// The token of an Authorization header ("Bearer <token>"), when it holds one.
std::optional<std::string> bearerToken(const std::string *header)
{
    static const RE2 bearer(R"((?i)bearer[ ]+(\S+)[ ]*)");
    std::string token;
    if (!header || !RE2::FullMatch(*header, bearer, &token))
        return std::nullopt;
    return token;
}

// What is wrong with the caller's token as far as it can be told without the database (its form, signature and
// age): the refusal's message, or nothing when it may stand.
std::optional<std::string> tokenFault(const std::string *header, const std::string &secret, std::int64_t nowMillis)
{
    const std::optional<std::string> token = bearerToken(header);
    if (!token)
        return std::string(auth::invalidToken);
    auth::TokenClaims claims;
    switch (auth::verifyToken(secret, *token, nowMillis / 1000, claims)) {
    case auth::TokenCheck::Malformed:
        return std::string(auth::malformedToken);
    case auth::TokenCheck::Invalid:
        return std::string(auth::invalidToken);
    case auth::TokenCheck::Valid:
        break;
    }
    return std::nullopt;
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

void sendJson(http::Response &res, int status, const Json &body)
{
    res.json(status, dumpJson(body));
}

void sendError(http::Response &res, int status, const std::string &message)
{
    sendJson(res, status, Json{{"message", message}});
}

// A refusal with what it carries: the first answer of a keyed write sent again otherwise, as it was kept.
void sendRefusal(http::Response &res, const ApiError &error)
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
void refuseForMemory(http::Response &res) noexcept
{
    try {
        res.body.clear();
        res.body.shrink_to_fit();
        res.json(503, "{\"message\":\"The server is short of memory; try again\"}");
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

// A file whole (no ranges), one range of it, or several as multipart/byteranges; the ranges are exact (fitRanges).
void serveRanges(http::Response &res, std::string content, const ByteRanges &ranges, const std::string &type)
{
    const std::string size = std::to_string(content.size());
    const auto span = [&](const std::pair<ssize_t, ssize_t> &range) {
        return "bytes " + std::to_string(range.first) + "-" + std::to_string(range.second) + "/" + size;
    };
    const auto part = [&](const std::pair<ssize_t, ssize_t> &range) {
        return std::string_view(content).substr(static_cast<std::size_t>(range.first),
                                                static_cast<std::size_t>(range.second - range.first + 1));
    };
    res.contentType = type;
    if (ranges.empty()) {
        res.status = 200;
        res.body = std::move(content);
        return;
    }
    res.status = 206;
    if (ranges.size() == 1) {
        res.headers.push_back({"Content-Range", span(ranges.front())});
        res.body = std::string(part(ranges.front()));
        return;
    }
    const std::string boundary = auth::randomHex(16);
    res.contentType = "multipart/byteranges; boundary=" + boundary;
    for (const auto &range : ranges) {
        res.body += "--" + boundary + "\r\nContent-Type: " + type + "\r\nContent-Range: " + span(range) + "\r\n\r\n";
        res.body += part(range);
        res.body += "\r\n";
    }
    res.body += "--" + boundary + "--\r\n";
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
    , m_replyMemory(m_config.maxReplyMemoryBytes)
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

    http::HttpLimits limits;
    limits.framing.maxHeadBytes = m_config.maxHeadBytes;
    limits.framing.maxHeaderLines = m_config.maxHeaderLines;
    limits.headTimeoutSeconds = m_config.headTimeoutSeconds;
    limits.keepAliveTimeoutSeconds = m_config.keepAliveTimeoutSeconds;
    limits.bodyTimeoutSeconds = m_config.bodyTimeoutSeconds;
    limits.replyTimeoutSeconds = m_config.replyTimeoutSeconds;
    limits.maxConnections = m_config.maxConnections;
    limits.maxConnectionsPerAddress = m_config.maxConnectionsPerAddress;
    limits.keepAliveMaxRequests = m_config.keepAliveMaxRequests;
    limits.listenBacklog = m_config.listenBacklog;
    limits.workers = static_cast<std::size_t>(std::max(1, m_config.workerThreads));
    limits.workersPerAddress = static_cast<std::size_t>(std::max(1, m_config.workersPerAddress));
    std::optional<http::TlsIdentity> tls;
    if (m_config.tls) {
        const TlsFiles files = ensureSelfSignedCertificate(m_config.dataDir);
        tls = http::TlsIdentity{files.certificate, files.privateKey};
    }
    m_http = std::make_unique<http::HttpServer>(limits, static_cast<http::Service &>(*this), m_replyMemory,
                                                m_config.log, tls);
    // What a burst of requests freed is given back to the system once it is over, not kept for the next one.
    m_http->setOnQuiet(releaseFreeMemory);
}

LocalServer::~LocalServer()
{
    // Before the store and the locks its workers use.
    m_http.reset();
}

std::int64_t LocalServer::now() const
{
    return m_config.clock();
}

int LocalServer::bind()
{
    m_port = m_http->bind(m_config.port);
    return m_port;
}

void LocalServer::run()
{
    m_http->run();
}

void LocalServer::stop()
{
    m_http->stop();
}

http::HeadDecision LocalServer::decide(const http::Request &head)
{
    http::HeadDecision decision;
    const Route route = routeOf(head.method, head.path);
    switch (route.kind) {
    case Route::Kind::Refused:
        sendError(decision.answer, route.status, route.message);
        return decision;
    case Route::Kind::Media:
        decision.serve = [this, rest = route.rest](http::Request &req, http::Response &res) {
            handleMedia(rest, req, res);
        };
        return decision;
    case Route::Kind::Api:
        break;
    }
    static const std::string mediaPrefix = "common/media/";
    const std::string &path = route.rest;
    const bool upload = path.starts_with(mediaPrefix) && head.method == "POST";
    const Endpoint *endpoint = upload ? nullptr : m_endpoints.find(path);
    if (!upload && (!endpoint || endpoint->method != head.method)) {
        if (endpoint)
            sendError(decision.answer, 405, "Method Not Allowed");
        else
            sendError(decision.answer, 404, "Not Found");
        return decision;
    }
    const bool withToken = upload || endpoint->access == Access::Token;
    if (withToken) {
        // Its session is checked again, with the database, in the request's own transaction.
        if (const std::optional<std::string> fault = tokenFault(head.header("authorization"), m_secret, now())) {
            sendError(decision.answer, 401, *fault);
            return decision;
        }
    }
    // A request without a token (sign-in, sign-up, recovery, codes) sends a few fields: it may not make the server
    // read and parse megabytes before anyone is known.
    decision.keepsBody = true;
    decision.bodyLimit = withToken ? m_config.maxBodyBytes : m_config.maxPublicBodyBytes;
    decision.serve = [this, path](http::Request &req, http::Response &res) { handleApi(path, req, res); };
    return decision;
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

void LocalServer::authenticate(const http::Request &req, RequestContext &ctx, Store &store)
{
    const std::optional<std::string> bearer = bearerToken(req.header("authorization"));
    if (!bearer)
        throw ApiError(401, auth::invalidToken);
    const std::string &token = *bearer;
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

void LocalServer::handleApi(const std::string &path, const http::Request &req, http::Response &res)
{
    try {
        static const std::string mediaPrefix = "common/media/";
        if (path.starts_with(mediaPrefix) && req.method == "POST") {
            handleUpload(path.substr(mediaPrefix.size()), req, res);
            return;
        }
        // Found and allowed this method when the head was read.
        const Endpoint *endpoint = m_endpoints.find(path);
        if (!endpoint)
            throw ApiError(404, "Not Found");
        const std::string *const text = &req.body;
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
                keyed = idempotency::keyedWrite(req.header(idempotency::headerName), path, *text);
            } catch (const ApiError &error) {
                bodyFault = error;
            }
        }

        const bool isSignIn = path == "entry/signIn";
        const std::string account = isSignIn && !bodyFault ? signInAccount(parsed) : std::string();
        if (isSignIn) {
            const std::int64_t wait = m_throttle.waitMillis(account, req.remoteAddress, now());
            if (wait > 0) {
                const std::int64_t minutes = (wait + 59999) / 60000;
                throw ApiError(429, "Too many failed sign-ins; try again in " + std::to_string(minutes) +
                                        (minutes == 1 ? " minute" : " minutes"));
            }
        }

        std::string replyText;
        int replyStatus = 200;
        bool replayed = false;
        // The reply's bytes count against the server's memory for replies from the first record written.
        http::ReplyCharge charge(&m_replyMemory);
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
                ctx.clientAddress = req.remoteAddress;
                ctx.reply = &charge;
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
                // holds its record, and the write lock is held until the reply is known to fit. Refused before
                // anything is kept: the request is answered whole or not at all.
                std::string head = "{\"message\":";
                appendJsonString(head, reply.message);
                head += ",\"data\":";
                const std::size_t size =
                    head.size() + (reply.dataText ? reply.dataText->size() : jsonTextSize(reply.data)) + 1;
                chargeReply(ctx, size);
                if (reply.dataText) {
                    // The text of a list is megabytes: the envelope goes around it rather than copying it.
                    replyText = std::move(*reply.dataText);
                    replyText.insert(0, head);
                } else {
                    replyText.reserve(size);
                    replyText = std::move(head);
                    appendJsonText(replyText, reply.data);
                }
                replyText += '}';
                chargeReply(ctx, replyText.size(), replyText.capacity());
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
                m_throttle.recordFailure(account, req.remoteAddress, now());
            throw;
        }
        if (isSignIn)
            m_throttle.recordSuccess(account, req.remoteAddress);
        res.json(replyStatus, std::move(replyText));
        if (replayed)
            res.headers.push_back({idempotency::replayedHeaderName, "true"});
        res.charge = std::move(charge);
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

void LocalServer::handleUpload(const std::string &folder, const http::Request &req, http::Response &res)
{
    const std::string *const text = &req.body;
    const std::string *const typeHeader = req.header("content-type");
    const std::string contentType = typeHeader ? *typeHeader : std::string();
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
        keyed = idempotency::keyedWrite(req.header(idempotency::headerName), "common/media/" + folder, digested);
    } catch (const ApiError &error) {
        keyFault = error;
    }
    const auto answerKept = [&res](idempotency::Answer first) {
        res.json(first.status, std::move(first.body));
        res.headers.push_back({idempotency::replayedHeaderName, "true"});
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

void LocalServer::handleMedia(const std::string &rest, const http::Request &req, http::Response &res)
{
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
    ByteRanges ranges;
    const std::string *const rangeHeader = req.header("range");
    if ((rangeHeader && !readRangeHeader(*rangeHeader, ranges)) || !fitRanges(ranges, content.size())) {
        sendError(res, 416, "Range Not Satisfiable");
        res.headers.push_back({"Content-Range", "bytes */" + std::to_string(content.size())});
        return;
    }
    serveRanges(res, std::move(content), ranges, mediaTypes().at(ext));
}

} // namespace localserver
