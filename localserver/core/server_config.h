#pragma once

#include "core/json.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>

namespace localserver {

struct ServerConfig {
    std::filesystem::path dataDir;
    int port = 0; // 0: any free port
    bool tls = false;
    bool demo = false;
    // Largest request body accepted; uploads of up to 3,000,000 bytes fit with their multipart framing.
    std::size_t maxBodyBytes = 4 * 1024 * 1024;
    std::int64_t tokenLifetimeSeconds = 30LL * 24 * 60 * 60;
    // The reply of common/getSoftwareVersion; read from <dataDir>/software_version.json when that file exists.
    Json softwareVersion;
    // Source of the current time in milliseconds since the epoch; tests replace it.
    std::function<std::int64_t()> clock;
    // Where the one-line request log goes; nothing is logged when empty.
    std::function<void(const std::string &)> log;
};

// The version data served when the data folder holds no software_version.json.
Json defaultSoftwareVersion();

} // namespace localserver
