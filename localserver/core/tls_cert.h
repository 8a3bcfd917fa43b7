#pragma once

#include <filesystem>

namespace localserver {

struct TlsFiles {
    std::filesystem::path certificate;
    std::filesystem::path privateKey;
};

// A self-signed certificate for "localhost" and 127.0.0.1, created in <dataDir>/tls on first use and reused
// afterwards. The private key is readable by its owner only. Throws std::runtime_error when it cannot be made.
TlsFiles ensureSelfSignedCertificate(const std::filesystem::path &dataDir);

} // namespace localserver
