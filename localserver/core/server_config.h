#pragma once

#include "core/auth.h"
#include "core/json.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace localserver {

struct ServerConfig {
    std::filesystem::path dataDir;
    int port = 0; // 0: any free port
    bool tls = false;
    bool demo = false;
    // Largest request body accepted, however it is sent (with a length or chunked); uploads of up to 3,000,000
    // bytes fit with their multipart framing.
    std::size_t maxBodyBytes = 4 * 1024 * 1024;
    // Largest body of a request without a token: the sign-in, sign-up, recovery and code forms send a few fields.
    std::size_t maxPublicBodyBytes = 16 * 1024;
    // Largest reply; a reply is refused with 413 as soon as it grows past this while it is built (a smaller page,
    // useLimit, answers).
    std::size_t maxReplyBytes = 64 * 1024 * 1024;
    // Bytes of replies held at once over the whole server, built or waiting for slow readers; past it the connections
    // whose replies have waited longest are closed, and a reply that cannot fit beside those being built is refused
    // with 503 (see http::ReplyMemory).
    std::size_t maxReplyMemoryBytes = 256 * 1024 * 1024;
    // Connections (see http::HttpLimits, which holds their bounds). Workers serve requests once their bodies are in,
    // at most workersPerAddress of one client address at once; a connection holds no worker while it sends its head
    // or body, idles, or reads its reply.
    int workerThreads = 64;
    int workersPerAddress = 16;
    // A request head (request line and header lines) must come whole within headTimeoutSeconds, however slowly, in at
    // most maxHeadBytes and maxHeaderLines header lines (431 otherwise); a body within bodyTimeoutSeconds and a
    // second more per 64 KiB of its length; a reply written within replyTimeoutSeconds and a second more per 64 KiB.
    int headTimeoutSeconds = 10;
    int bodyTimeoutSeconds = 10;
    int replyTimeoutSeconds = 10;
    int keepAliveTimeoutSeconds = 5;
    std::size_t maxHeadBytes = 32 * 1024;
    std::size_t maxHeaderLines = 100;
    // At most maxConnections are open at once, and maxConnectionsPerAddress from one client address (each loopback
    // address its own); more are closed as they come.
    std::size_t maxConnections = 512;
    std::size_t maxConnectionsPerAddress = 128;
    std::size_t keepAliveMaxRequests = 1000;
    int listenBacklog = 128;
    // Failed sign-ins allowed per account (country code, master contact and user) from one client address, and per
    // client address over all accounts, within the window, before sign-ins are refused with 429 until the window
    // moves on. An address past its own limit is still let through for the accounts that have signed in from it
    // before, so failures with other names cannot lock a shop's staff out.
    int signInFailuresPerAccount = 5;
    int signInFailuresPerAddress = 30;
    std::int64_t signInWindowSeconds = 15 * 60;
    // Verification codes sent per hour at the request of one client address, whatever the numbers.
    int codesPerAddress = 20;
    // Every acknowledged write is on disk before the reply (SQLite synchronous=FULL). Off only to measure its cost.
    bool durableCommits = true;
    std::int64_t tokenLifetimeSeconds = 30LL * 24 * 60 * 60;
    // PBKDF2 iterations of the password hashes the server makes (1,000 to 10,000,000); sign-ins check each stored
    // hash with the count it was made with.
    int passwordHashIterations = auth::defaultHashIterations;
    // The reply of common/getSoftwareVersion; read from <dataDir>/software_version.json when that file exists.
    Json softwareVersion;
    // The shop's zone as minutes east of UTC, or nothing for the machine's own zone (what the app on this machine
    // follows), unless --zone says otherwise: the business day of records the server dates, of "today" and of every
    // day filter is taken in it.
    std::optional<int> shopOffsetMinutes;
    // The zone older servers took when none was given (India): the dates of a data folder they wrote are read in
    // it, unless the server is started with a zone (see shop_dates::mendFormerDates).
    static constexpr int formerDefaultOffsetMinutes = 5 * 60 + 30;
    // Source of the current time in milliseconds since the epoch; tests replace it.
    std::function<std::int64_t()> clock;
    // Where the one-line request log goes; nothing is logged when empty.
    std::function<void(const std::string &)> log;
};

// The version data served when the data folder holds no software_version.json.
Json defaultSoftwareVersion();

} // namespace localserver
