/*
 * Checks phone numbers in E.164 form with libphonenumber, limits how often codes go to one number,
 * and turns a confirmed six-digit code into a signed proof that a number was verified. sendCode
 * checks the number, takes a slot from the per-number limit, stores a verification under a random
 * id and hands the code to the sink. confirm checks that code against its limited tries and
 * returns "id.expiry.signature", an HMAC over number, id and expiry. isValidProof checks such a
 * proof, and spendProof also records its id so it is refused afterwards. The verification map and
 * the spent ids are shared under one mutex.
 */
#include "core/phone_verification.h"

#include "core/api_error.h"
#include "core/auth.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <stdexcept>

namespace localserver {

namespace phone {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace {

bool allDigits(const std::string &text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<PhoneNumber> parseE164(const std::string &text)
{
    // Only a '+' followed by digits gets as far as the parser, so spaces, dashes and brackets are
    // refused here.
    if (text.size() < 2 || text.front() != '+' || !allDigits(text.substr(1)))
        return std::nullopt;
    const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
    PhoneNumber parsed;
    // "ZZ" names no region, so only the leading '+' and its country code can place the number.
    if (util->Parse(text, "ZZ", &parsed) != PhoneNumberUtil::NO_PARSING_ERROR || !util->IsValidNumber(parsed))
        return std::nullopt;
    std::string formatted;
    util->Format(parsed, PhoneNumberUtil::E164, &formatted);
    // The text must already be the number's own E.164 form; any input the library would rewrite is
    // refused.
    if (formatted != text)
        return std::nullopt;
    return parsed;
}

} // namespace

std::string e164(const std::string &callingCode, const std::string &nationalNumber)
{
    // These bounds also keep std::stoi below from overflowing.
    if (!allDigits(callingCode) || callingCode.size() > 3 || !allDigits(nationalNumber) || nationalNumber.size() > 17)
        return {};
    const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
    std::string region;
    util->GetRegionCodeForCountryCode(std::stoi(callingCode), &region);
    if (region.empty() || region == "ZZ")
        return {};
    PhoneNumber parsed;
    // A national number that begins with an international dialling prefix can parse into another
    // country; that result is refused.
    if (util->Parse(nationalNumber, region, &parsed) != PhoneNumberUtil::NO_PARSING_ERROR ||
        parsed.country_code() != std::stoi(callingCode) || !util->IsValidNumber(parsed))
        return {};
    std::string formatted;
    util->Format(parsed, PhoneNumberUtil::E164, &formatted);
    return formatted;
}

bool isE164(const std::string &text)
{
    return parseE164(text).has_value();
}

bool isMobileE164(const std::string &text)
{
    const std::optional<PhoneNumber> parsed = parseE164(text);
    if (!parsed)
        return false;
    const PhoneNumberUtil::PhoneNumberType type = PhoneNumberUtil::GetInstance()->GetNumberType(*parsed);
    // FIXED_LINE_OR_MOBILE is accepted because some regions' numbering cannot tell the two apart.
    return type == PhoneNumberUtil::MOBILE || type == PhoneNumberUtil::FIXED_LINE_OR_MOBILE;
}

} // namespace phone

PerNumberLimit::PerNumberLimit(int requests, std::int64_t windowMillis)
    : m_requests(requests)
    , m_window(windowMillis)
{}

// Sliding window per key: returns 0 and records the request when under the limit, otherwise how
// many milliseconds remain until one counted request leaves the window.
std::int64_t PerNumberLimit::take(const std::string &key, std::int64_t nowMillis)
{
    std::lock_guard lock(m_mutex);
    // Keys whose requests have all left the window are forgotten, so made-up numbers cannot pile up.
    if (m_times.size() > 10000) {
        for (auto it = m_times.begin(); it != m_times.end();) {
            // back() is the newest time, so if it has left the window, every time of that key has.
            if (it->second.empty() || it->second.back() <= nowMillis - m_window)
                it = m_times.erase(it);
            else
                ++it;
        }
    }
    std::deque<std::int64_t> &times = m_times[key];
    while (!times.empty() && times.front() <= nowMillis - m_window)
        times.pop_front();
    if (times.size() >= static_cast<std::size_t>(m_requests))
        return std::max<std::int64_t>(1, times[times.size() - static_cast<std::size_t>(m_requests)] + m_window -
                                             nowMillis);
    times.push_back(nowMillis);
    return 0;
}

namespace {

// Six digits, each code equally likely: draws above the largest multiple of 1,000,000 are drawn again.
std::string randomCode()
{
    constexpr std::uint32_t range = 1000000;
    constexpr std::uint32_t limit = UINT32_MAX - UINT32_MAX % range;
    std::uint32_t value = 0;
    do {
        if (RAND_bytes(reinterpret_cast<unsigned char *>(&value), sizeof value) != 1)
            throw std::runtime_error("no random bytes for a verification code");
    } while (value >= limit);
    std::string code = std::to_string(value % range);
    // Left-pads to six digits, so 4821 becomes "004821".
    return std::string(6 - code.size(), '0') + code;
}

bool equalTexts(const std::string &a, const std::string &b)
{
    // Equal lengths are compared in constant time; only the length can show early.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string waitText(std::int64_t millis)
{
    // Rounds up to whole minutes with a floor of 1, so 60001 ms gives "2 minutes" and 0 gives "1
    // minute".
    const std::int64_t minutes = std::max<std::int64_t>(1, (millis + 59999) / 60000);
    return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

} // namespace

PhoneVerifier::PhoneVerifier(Sink sink)
    : PhoneVerifier(std::move(sink), Settings{})
{}

PhoneVerifier::PhoneVerifier(Sink sink, Settings settings)
    : m_sink(std::move(sink))
    , m_settings(settings)
    , m_key(auth::randomHex(32))
    , m_codeLimit(settings.codesPerNumber, settings.codeWindowMillis)
{}

// Drops verifications and spent ids whose time is at or before nowMillis. Callers pass now minus
// the code lifetime, so each entry outlives its expiry by one code lifetime.
void PhoneVerifier::sweep(std::int64_t nowMillis)
{
    for (auto it = m_verifications.begin(); it != m_verifications.end();) {
        if (it->second.expiresAt <= nowMillis)
            it = m_verifications.erase(it);
        else
            ++it;
    }
    for (auto it = m_spentProofs.begin(); it != m_spentProofs.end();) {
        if (it->second <= nowMillis)
            it = m_spentProofs.erase(it);
        else
            ++it;
    }
}

std::string PhoneVerifier::sendCode(const std::string &number, std::int64_t nowMillis)
{
    if (!phone::isMobileE164(number))
        throw badRequest(invalidNumber);
    // An invalid number is refused before it uses a slot, and a refused request is not recorded.
    if (const std::int64_t wait = m_codeLimit.take(number, nowMillis); wait > 0)
        throw ApiError(429, "Too many codes for this number; try again in " + waitText(wait));
    const std::string id = auth::randomHex(16);
    const std::string code = randomCode();
    {
        std::lock_guard lock(m_mutex);
        // Expired verifications are only kept a little beyond their end, to tell "expired" from "unknown".
        sweep(nowMillis - m_settings.codeLifetimeMillis);
        m_verifications[id] = {number, code, nowMillis + m_settings.codeLifetimeMillis, m_settings.attempts, false};
    }
    // Without a sink the code is stored but not delivered.
    if (m_sink)
        m_sink(number, "Your Varnell verification code is " + code + ". It is valid for " +
                           waitText(m_settings.codeLifetimeMillis) + ".");
    return id;
}

std::string PhoneVerifier::sign(const std::string &number, const std::string &id, std::int64_t expiresAt) const
{
    // The fixed prefix and newline separators bind the signature to exactly this number, id and
    // expiry.
    const std::string message = "phone-proof\n" + number + "\n" + id + "\n" + std::to_string(expiresAt);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), m_key.data(), static_cast<int>(m_key.size()),
         reinterpret_cast<const unsigned char *>(message.data()), message.size(), digest, &length);
    return auth::toHex(digest, length);
}

std::string PhoneVerifier::confirm(const std::string &verificationId, const std::string &code, std::int64_t nowMillis)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_verifications.find(verificationId);
    if (found == m_verifications.end())
        throw badRequest(unknownVerification);
    Verification &verification = found->second;
    // Used is checked before expiry, so a code that was used and has since expired still gets 409.
    if (verification.used)
        throw ApiError(409, usedCode);
    if (verification.expiresAt <= nowMillis)
        throw ApiError(410, expiredCode);
    if (verification.triesLeft <= 0)
        throw ApiError(429, tooManyTries);
    if (!equalTexts(code, verification.code)) {
        // With 3 attempts, the first wrong code reports "2 tries left", the second "1 try left",
        // and the third throws 429.
        if (--verification.triesLeft <= 0)
            throw ApiError(429, tooManyTries);
        throw badRequest(std::string(wrongCode) + "; " + std::to_string(verification.triesLeft) +
                         (verification.triesLeft == 1 ? " try left" : " tries left"));
    }
    // Marking it used before returning makes any later confirm of this id fail with 409.
    verification.used = true;
    const std::int64_t expiresAt = nowMillis + m_settings.proofLifetimeMillis;
    return verificationId + "." + std::to_string(expiresAt) + "." +
           sign(verification.number, verificationId, expiresAt);
}

bool PhoneVerifier::checkProof(const std::string &proof, const std::string &number, std::int64_t nowMillis,
                               std::string *id) const
{
    const std::size_t first = proof.find('.');
    const std::size_t second = first == std::string::npos ? first : proof.find('.', first + 1);
    // A proof must hold exactly two dots.
    if (second == std::string::npos || proof.find('.', second + 1) != std::string::npos)
        return false;
    const std::string verificationId = proof.substr(0, first);
    const std::string expiry = proof.substr(first + 1, second - first - 1);
    // At most 18 digits keeps std::stoll within a 64-bit value.
    if (expiry.empty() || expiry.size() > 18 ||
        !std::all_of(expiry.begin(), expiry.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const std::int64_t expiresAt = std::stoll(expiry);
    // The signature is recomputed with the caller's number, so a proof for another number fails.
    if (expiresAt <= nowMillis || !equalTexts(proof.substr(second + 1), sign(number, verificationId, expiresAt)))
        return false;
    if (m_spentProofs.contains(verificationId))
        return false;
    *id = verificationId;
    return true;
}

bool PhoneVerifier::isValidProof(const std::string &proof, const std::string &number, std::int64_t nowMillis)
{
    std::lock_guard lock(m_mutex);
    std::string id;
    // Only checks: the proof is not spent and can be checked again.
    return checkProof(proof, number, nowMillis, &id);
}

bool PhoneVerifier::spendProof(const std::string &proof, const std::string &number, std::int64_t nowMillis)
{
    std::lock_guard lock(m_mutex);
    std::string id;
    if (!checkProof(proof, number, nowMillis, &id))
        return false;
    sweep(nowMillis - m_settings.codeLifetimeMillis);
    // The id stays spent until the proof's own expiry, after which the expiry check refuses it
    // anyway.
    m_spentProofs[id] = nowMillis + m_settings.proofLifetimeMillis;
    return true;
}

} // namespace localserver
