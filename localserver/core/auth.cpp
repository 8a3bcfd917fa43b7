/*
 * Hashes passwords, keeps the token-signing secret, and issues and checks HS256 tokens, all built
 * on OpenSSL. A password is stretched with PBKDF2-SHA256 over a random salt and stored as a
 * '$'-joined text, which verifyPassword splits apart and recomputes. A token is a base64url JSON
 * header and payload signed by HMAC-SHA256 with the secret from loadOrCreateSecret, and
 * verifyToken checks form, algorithm, signature, claims and expiry in that order. Hashes and
 * signatures are compared with CRYPTO_memcmp, so the time taken does not depend on where the bytes
 * differ.
 */
#include "core/auth.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace localserver::auth {
namespace {

constexpr std::size_t saltBytes = 16;
constexpr std::size_t hashBytes = 32;

using Bytes = std::vector<unsigned char>;

// Throws when RAND_bytes does not report success, so no salt, secret or token id is ever built
// from bytes the generator did not fill.
Bytes randomBytes(std::size_t count)
{
    Bytes bytes(count);
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
        throw std::runtime_error("random number generator failed");
    return bytes;
}

std::string base64(const Bytes &bytes)
{
    // EVP_EncodeBlock writes 4 characters for each 3 bytes, rounded up, plus a NUL. For example,
    // 16 salt bytes give 4*6+1 = 25 characters of room, and the string is cut back to the 24 it
    // reports.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::optional<Bytes> unbase64(const std::string &text)
{
    // EVP_DecodeBlock decodes only whole groups of 4 characters, so any other length is refused
    // before decoding.
    if (text.empty() || text.size() % 4 != 0)
        return std::nullopt;
    Bytes out(text.size() / 4 * 3);
    const int length = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char *>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0)
        return std::nullopt;
    // EVP_DecodeBlock counts '=' padding as zero bytes, so it is subtracted. For example, a
    // 24-character salt ending in "==" decodes to 18 bytes, of which 16 are kept.
    std::size_t padding = 0;
    if (text.back() == '=')
        ++padding;
    if (text.size() > 1 && text[text.size() - 2] == '=')
        ++padding;
    out.resize(static_cast<std::size_t>(length) - padding);
    return out;
}

// The token form of base64: '=' padding is dropped, and '+' and '/' become '-' and '_'.
std::string base64Url(const std::string &data)
{
    std::string text = base64(Bytes(data.begin(), data.end()));
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    for (char &c : text) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    return text;
}

// Reverses base64Url. A text that already holds '+', '/' or '=' is refused, so only the URL-safe
// spelling of a segment decodes.
std::optional<std::string> unbase64Url(std::string text)
{
    for (char &c : text) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
        else if (c == '+' || c == '/' || c == '=')
            return std::nullopt;
    }
    // No byte count encodes to a length with remainder 1 (1 byte gives 2 characters, 2 bytes give
    // 3). Other lengths are padded back to a multiple of 4; for example, 22 characters get "==".
    if (text.size() % 4 == 1)
        return std::nullopt;
    while (text.size() % 4 != 0)
        text.push_back('=');
    // An empty segment decodes to an empty string here, because unbase64 refuses empty text.
    if (text.empty())
        return std::string();
    const auto bytes = unbase64(text);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Derives hashBytes (32) bytes with PBKDF2-HMAC-SHA256, and throws when OpenSSL reports failure.
Bytes pbkdf2(const std::string &password, const Bytes &salt, int iterations)
{
    Bytes out(hashBytes);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(out.size()),
                          out.data()) != 1)
        throw std::runtime_error("password hashing failed");
    return out;
}

// Returns the raw HMAC bytes (32 for SHA-256) in a string, not printable text.
std::string hmacSha256(const std::string &key, const std::string &data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char *>(data.data()), data.size(), out, &length))
        throw std::runtime_error("signing failed");
    return std::string(reinterpret_cast<const char *>(out), length);
}

} // namespace

// Writes the high nibble first; for example, the byte 0xA5 gives "a5".
std::string toHex(const unsigned char *data, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 0xf]);
    }
    return out;
}

// The salt and hash are base64, whose alphabet has no '$', so verifyPassword can split the stored
// text on '$' into exactly four fields.
std::string hashPassword(const std::string &password, int iterations)
{
    const Bytes salt = randomBytes(saltBytes);
    return "pbkdf2_sha256$" + std::to_string(iterations) + "$" + base64(salt) + "$" +
           base64(pbkdf2(password, salt, iterations));
}

bool verifyPassword(const std::string &password, const std::string &stored)
{
    std::vector<std::string> parts;
    std::stringstream stream(stored);
    std::string part;
    while (std::getline(stream, part, '$'))
        parts.push_back(part);
    if (parts.size() != 4 || parts[0] != "pbkdf2_sha256")
        return false;
    int iterations = 0;
    try {
        iterations = std::stoi(parts[1]);
    } catch (...) {
        return false;
    }
    // The bounds cap how much work a stored iteration count can demand of one sign-in.
    if (iterations < 1000 || iterations > 10000000)
        return false;
    const auto salt = unbase64(parts[2]);
    const auto expected = unbase64(parts[3]);
    // Any hash that is not 32 bytes long is refused before comparing, because CRYPTO_memcmp
    // compares exactly hashBytes bytes.
    if (!salt || !expected || expected->size() != hashBytes)
        return false;
    const Bytes actual = pbkdf2(password, *salt, iterations);
    return CRYPTO_memcmp(actual.data(), expected->data(), hashBytes) == 0;
}

std::string loadOrCreateSecret(const std::filesystem::path &dataDir)
{
    const std::filesystem::path file = dataDir / "token_secret";
    {
        std::ifstream in(file, std::ios::binary);
        // An existing file is reused as it is. A file shorter than 32 bytes stops with an error
        // instead of being replaced.
        if (in) {
            std::string secret((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (secret.size() >= 32)
                return secret;
            throw std::runtime_error("token secret in " + file.string() + " is too short");
        }
    }
    // Makes 32 random bytes as 64 hex characters. O_EXCL fails the create if the file appeared
    // after the read above, instead of overwriting it, and the mode lets only the owner read and
    // write.
    const std::string secret = randomHex(32);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw std::runtime_error("cannot create " + file.string());
    const bool written = ::write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size());
    ::close(fd);
    if (!written)
        throw std::runtime_error("cannot write " + file.string());
    return secret;
}

std::string issueToken(const std::string &secret, const TokenClaims &claims)
{
    const Json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    // jti keeps two sign-ins within the same second apart, so ending one session leaves the other.
    const Json payload = {{"_id", claims.staffId},
                          {"newDbName", claims.tenant},
                          {"iat", claims.issuedAt},
                          {"exp", claims.expiresAt},
                          {"jti", randomHex(8)}};
    // The signature covers exactly the two encoded segments joined by '.'. verifyToken recomputes
    // it over the token up to its second dot.
    const std::string signingInput = base64Url(header.dump()) + "." + base64Url(payload.dump());
    return signingInput + "." + base64Url(hmacSha256(secret, signingInput));
}

TokenCheck verifyToken(const std::string &secret, const std::string &token, std::int64_t nowSeconds,
                       TokenClaims &claims)
{
    // A token must have exactly two dots, giving three segments. Fewer dots, or a third one, is
    // Malformed.
    const std::size_t firstDot = token.find('.');
    const std::size_t secondDot = firstDot == std::string::npos ? firstDot : token.find('.', firstDot + 1);
    if (secondDot == std::string::npos || token.find('.', secondDot + 1) != std::string::npos)
        return TokenCheck::Malformed;
    const auto headerText = unbase64Url(token.substr(0, firstDot));
    const auto payloadText = unbase64Url(token.substr(firstDot + 1, secondDot - firstDot - 1));
    const auto signature = unbase64Url(token.substr(secondDot + 1));
    if (!headerText || !payloadText || !signature)
        return TokenCheck::Malformed;
    // Parses with exceptions off: unparsable text yields a discarded value, which fails is_object
    // and so returns Malformed.
    const Json header = Json::parse(*headerText, nullptr, false);
    const Json payload = Json::parse(*payloadText, nullptr, false);
    if (!header.is_object() || !payload.is_object())
        return TokenCheck::Malformed;

    // Only HS256 is accepted, and this is checked before the signature, so a header cannot choose
    // some other way of checking.
    const auto alg = header.find("alg");
    if (alg == header.end() || *alg != "HS256")
        return TokenCheck::Invalid;
    const std::string expected = hmacSha256(secret, token.substr(0, secondDot));
    // The length is compared first, because CRYPTO_memcmp reads a fixed number of bytes from both
    // sides.
    if (signature->size() != expected.size() || CRYPTO_memcmp(signature->data(), expected.data(), expected.size()) != 0)
        return TokenCheck::Invalid;

    const auto id = payload.find("_id");
    const auto tenant = payload.find("newDbName");
    const auto iat = payload.find("iat");
    const auto exp = payload.find("exp");
    if (id == payload.end() || !id->is_string() || tenant == payload.end() || !tenant->is_string() ||
        exp == payload.end() || !exp->is_number_integer() || iat == payload.end() || !iat->is_number_integer())
        return TokenCheck::Invalid;
    // A token expires at its exp second itself: exp 1000 checked at now 1000 is Invalid.
    if (exp->get<std::int64_t>() <= nowSeconds)
        return TokenCheck::Invalid;
    // The claims are written only after every check has passed. The jti member is never read back.
    claims.staffId = id->get<std::string>();
    claims.tenant = tenant->get<std::string>();
    claims.issuedAt = iat->get<std::int64_t>();
    claims.expiresAt = exp->get<std::int64_t>();
    return TokenCheck::Valid;
}

// Hashes the whole token text, giving 64 hex characters.
std::string tokenDigest(const std::string &token)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char *>(token.data()), token.size(), digest);
    return toHex(digest, sizeof digest);
}

// Gives 2 characters per byte; for example, randomHex(8) for a token's jti is 16 characters.
std::string randomHex(std::size_t bytes)
{
    const Bytes data = randomBytes(bytes);
    return toHex(data.data(), data.size());
}

} // namespace localserver::auth
