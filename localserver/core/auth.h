#pragma once

#include "core/json.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace localserver::auth {

// Texts the app recognises as the end of a sign-in; it signs the user out on any of them.
inline constexpr const char *invalidLogin = "Invalid Login!";
inline constexpr const char *invalidToken = "Invalid Token";
inline constexpr const char *malformedToken = "FastifyError [FST_JWT_AUTHORIZATION_TOKEN_INVALID]: Authorization "
                                              "token is invalid: The token is malformed.";

// PBKDF2 iterations of a new password hash: about 0.1 s of one core, paid on every sign-in.
inline constexpr int defaultHashIterations = 120000;

// "pbkdf2_sha256$<iterations>$<salt>$<hash>" (base64) of a password, with a fresh random salt.
std::string hashPassword(const std::string &password, int iterations = defaultHashIterations);
// Constant-time check of a password against a stored hash; false for anything not made by hashPassword.
bool verifyPassword(const std::string &password, const std::string &stored);

// The signing key, created with 32 random bytes on first use and kept in the data folder readable by its owner only.
std::string loadOrCreateSecret(const std::filesystem::path &dataDir);

struct TokenClaims {
    std::string staffId;
    std::string tenant;
    std::int64_t issuedAt = 0;  // seconds since the epoch
    std::int64_t expiresAt = 0; // seconds since the epoch
};

// HS256 JSON Web Token with the payload {_id, newDbName, iat, exp}.
std::string issueToken(const std::string &secret, const TokenClaims &claims);

enum class TokenCheck { Valid, Malformed, Invalid };

// Checks form, algorithm, signature (constant time) and expiry; claims are filled only when Valid.
TokenCheck verifyToken(const std::string &secret, const std::string &token, std::int64_t nowSeconds,
                       TokenClaims &claims);

// Hex SHA-256 of a token: what the staff record's loginToken list keeps, so no live token lies in the database.
std::string tokenDigest(const std::string &token);

// Hex text of n random bytes.
std::string randomHex(std::size_t bytes);

// Lower-case hex text of bytes, two digits a byte.
std::string toHex(const unsigned char *data, std::size_t size);

} // namespace localserver::auth
