#include "core/local_server.h"

#include "core/api_error.h"
#include "core/auth.h"
#include "core/date_time.h"
#include "core/demo_seed.h"
#include "core/endpoints.h"
#include "core/tls_cert.h"

#include <httplib.h>
#include <re2/re2.h>

#include <chrono>
#include <fstream>
#include <set>

namespace localserver {
namespace {

constexpr const char *apiPrefix = "/varnell/_api/";
constexpr std::size_t maxUploadBytes = 3000000;
constexpr int maxBodyDepth = 64;

thread_local std::chrono::steady_clock::time_point requestStart;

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

Json parseBody(const std::string &text)
{
    if (text.empty())
        return Json::object();
    Json body;
    try {
        // The depth check runs while parsing, so a deeply nested body is refused before it is built.
        body = Json::parse(text, [](int depth, Json::parse_event_t, Json &) {
            if (depth > maxBodyDepth)
                throw badRequest("Request body is nested too deeply");
            return true;
        });
    } catch (const Json::exception &) {
        throw badRequest("Malformed JSON body");
    }
    if (!body.is_object())
        throw badRequest("Request body must be a JSON object");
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
{
    if (m_config.dataDir.empty())
        throw std::runtime_error("no data folder given");
    std::filesystem::create_directories(m_config.dataDir / "media");
    if (!m_config.clock)
        m_config.clock = date_time::systemNowMillis;
    if (m_config.softwareVersion.is_null())
        m_config.softwareVersion = loadSoftwareVersion(m_config.dataDir);
    m_store = std::make_unique<Store>(m_config.dataDir / "varnell.sqlite");
    m_secret = auth::loadOrCreateSecret(m_config.dataDir);
    if (m_config.demo) {
        Transaction tx(*m_store);
        if (!m_store->tenantExists(demo::tenantName)) {
            demo::seed(*m_store, now());
            tx.commit();
        }
    }
    registerCommonEndpoints(m_endpoints);
    registerEntryEndpoints(m_endpoints);
    registerShareEndpoints(m_endpoints);
    registerCustomEndpoints(m_endpoints);

    if (m_config.tls) {
        const TlsFiles files = ensureSelfSignedCertificate(m_config.dataDir);
        m_http = std::make_unique<httplib::SSLServer>(files.certificate.c_str(), files.privateKey.c_str());
    } else {
        m_http = std::make_unique<httplib::Server>();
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
    return m_port;
}

void LocalServer::run()
{
    m_http->listen_after_bind();
}

void LocalServer::stop()
{
    m_http->stop();
}

void LocalServer::setupRoutes()
{
    m_http->set_payload_max_length(m_config.maxBodyBytes);
    m_http->set_pre_routing_handler([](const httplib::Request &, httplib::Response &) {
        requestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    m_http->set_logger([this](const httplib::Request &req, const httplib::Response &res) {
        if (!m_config.log)
            return;
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - requestStart);
        // Only the method, the path (never the query or headers, where a token could travel) and the outcome.
        m_config.log(req.method + " " + req.path + " " + std::to_string(res.status) + " " +
                     std::to_string(elapsed.count()) + "ms");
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
        case 500:
            sendError(res, 500, "Internal Server Error");
            break;
        default:
            sendError(res, res.status, "Request failed");
            break;
        }
    });

    const std::string apiPattern = std::string(apiPrefix) + "(.+)";
    m_http->Post(apiPattern, [this](const httplib::Request &req, httplib::Response &res) { handleApi(req, res); });
    m_http->Put(apiPattern, [this](const httplib::Request &req, httplib::Response &res) { handleApi(req, res); });
    m_http->Get("/varnell/_media/(.*)",
                [this](const httplib::Request &req, httplib::Response &res) { handleMedia(req, res); });
}

void LocalServer::authenticate(const httplib::Request &req, RequestContext &ctx)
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
    if (!m_store->tenantExists(claims.tenant))
        throw ApiError(401, auth::invalidToken);
    const auto staff = m_store->document(claims.tenant, "AdminStaff", claims.staffId);
    if (!staff || staff->value("status", 0) == 0)
        throw ApiError(401, auth::invalidToken);
    const std::string digest = auth::tokenDigest(token);
    const Json sessions = staff->value("loginToken", Json::array());
    if (!sessions.is_array() || std::find(sessions.begin(), sessions.end(), Json(digest)) == sessions.end())
        throw ApiError(401, auth::invalidToken);
    ctx.tenant = claims.tenant;
    ctx.staffId = claims.staffId;
    ctx.tokenDigest = digest;
}

void LocalServer::handleApi(const httplib::Request &req, httplib::Response &res)
{
    const std::string path = req.matches[1];
    try {
        static const std::string mediaPrefix = "common/media/";
        if (path.starts_with(mediaPrefix) && req.method == "POST") {
            handleUpload(req, res, path.substr(mediaPrefix.size()));
            return;
        }
        const Endpoint *endpoint = m_endpoints.find(path);
        if (!endpoint)
            throw ApiError(404, "Not Found");
        if (endpoint->method != req.method)
            throw ApiError(405, "Method Not Allowed");

        std::lock_guard lock(m_mutex);
        const std::int64_t nowMillis = now();
        Transaction tx(*m_store);
        Json body;
        RequestContext ctx{body, m_config, *m_store, m_secret, nowMillis};
        std::unique_ptr<Repository> repo;
        if (endpoint->access == Access::Token) {
            authenticate(req, ctx);
            repo = std::make_unique<Repository>(*m_store, ctx.tenant, nowMillis);
            ctx.repo = repo.get();
        }
        body = parseBody(req.body);
        Reply reply = endpoint->handler(ctx);
        tx.commit();
        sendJson(res, 200, Json{{"message", reply.message}, {"data", std::move(reply.data)}});
    } catch (const ApiError &error) {
        sendError(res, error.status(), error.what());
    } catch (const std::exception &error) {
        if (m_config.log)
            m_config.log(std::string("error: ") + error.what());
        sendError(res, 500, "Internal Server Error");
    }
}

void LocalServer::handleUpload(const httplib::Request &req, httplib::Response &res, const std::string &folder)
{
    std::lock_guard lock(m_mutex);
    Json body = Json::object();
    RequestContext ctx{body, m_config, *m_store, m_secret, now()};
    {
        Transaction tx(*m_store);
        authenticate(req, ctx);
        tx.commit();
    }
    if (!mediaFolders().contains(folder))
        throw ApiError(404, "Unknown media folder");
    if (!req.is_multipart_form_data() || !req.has_file("mediaFile"))
        throw badRequest("The upload must be multipart form data with the part \"mediaFile\"");
    const httplib::MultipartFormData file = req.get_file_value("mediaFile");
    if (file.content.empty())
        throw badRequest("The uploaded file is empty");
    if (file.content.size() > maxUploadBytes)
        throw ApiError(413, "File Size Not Allowed");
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
    sendJson(res, 200, Json{{"message", "File Uploaded Successfully"}, {"data", name}});
}

void LocalServer::handleMedia(const httplib::Request &req, httplib::Response &res)
{
    // Only <tenant>/<folder>/<file> of names we could have made; anything else is simply not there.
    static const RE2 mediaPath(R"(([A-Za-z0-9_-]{1,64})/([A-Za-z]{1,32})/([A-Za-z0-9_-]{1,64}\.([a-z0-9]{1,5})))");
    std::string tenant;
    std::string folder;
    std::string name;
    std::string ext;
    const std::string rest = req.matches[1];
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
    res.status = 200;
    res.set_content(std::move(content), mediaTypes().at(ext).c_str());
}

} // namespace localserver
