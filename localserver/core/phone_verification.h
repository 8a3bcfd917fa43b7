#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace localserver {

// Telephone numbers as libphonenumber reads them.
namespace phone {
// The number in E.164 form ("+919876543210") of a national number of the country with that calling code ("91");
// empty when it is no valid number of that country.
std::string e164(const std::string &callingCode, const std::string &nationalNumber);
// Whether `text` is a valid number written exactly in E.164 form.
bool isE164(const std::string &text);
// Whether `text` is a valid mobile number (or one its country does not tell from a fixed line), in E.164 form.
bool isMobileE164(const std::string &text);
} // namespace phone

// Requests counted per key (a telephone number) within a sliding window: once a key has used up its requests, more
// are refused until the oldest leaves the window. Thread-safe.
class PerNumberLimit {
public:
    PerNumberLimit(int requests, std::int64_t windowMillis);
    // Counts a request for `key` and returns 0, or, when the key has used up its requests, counts nothing and
    // returns the milliseconds until it may ask again.
    std::int64_t take(const std::string &key, std::int64_t nowMillis);

private:
    const int m_requests;
    const std::int64_t m_window;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::deque<std::int64_t>> m_times;
};

// The stand-in for a phone-number verification service (what an SMS verification provider does): it sends a
// 6-digit code to a number, checks the code it is given back and, on success, vouches for the number with a signed
// proof that this server checks before a sign-up or a password change.
//
// - Numbers: valid mobile numbers in E.164 form only.
// - Verification ids: 128 random bits from the system's cryptographic generator, so none can be guessed.
// - Codes: 6 digits, uniformly drawn from the same generator, delivered to the sink (in the demo, the server's log
//   stands in for the SMS); a code expires, allows a limited number of wrong tries and is used once.
// - Proofs: "<verification id>.<expiry in ms>.<HMAC-SHA256>" over the number, the id and the expiry, with a key
//   drawn at random when the verifier is made and never stored, so proofs (like pending codes) end with the run. A
//   proof is spent by the one action it was redeemed for.
//
// Every refusal throws ApiError with the status and message the client shows. Thread-safe.
class PhoneVerifier {
public:
    struct Settings {
        std::int64_t codeLifetimeMillis = 5 * 60 * 1000;
        int attempts = 5;
        std::int64_t proofLifetimeMillis = 15 * 60 * 1000;
        // Codes sent to one number within the window.
        int codesPerNumber = 5;
        std::int64_t codeWindowMillis = 60 * 60 * 1000;
    };
    // Delivers a text to a telephone number.
    using Sink = std::function<void(const std::string &e164, const std::string &text)>;

    explicit PhoneVerifier(Sink sink);
    PhoneVerifier(Sink sink, Settings settings);

    // Sends a fresh code to `number`; returns the verification id.
    std::string sendCode(const std::string &number, std::int64_t nowMillis);
    // Checks `code` for the verification; returns the proof of its number. The verification is used up by success
    // and by its last wrong try.
    std::string confirm(const std::string &verificationId, const std::string &code, std::int64_t nowMillis);
    // Whether `proof` is a proof of `number` made by this verifier, unexpired and not spent.
    bool isValidProof(const std::string &proof, const std::string &number, std::int64_t nowMillis);
    // Spends a valid proof (after the action it allowed is done); false when it was not valid.
    bool spendProof(const std::string &proof, const std::string &number, std::int64_t nowMillis);

    static constexpr const char *unknownVerification = "Unknown verification; request a new code";
    static constexpr const char *expiredCode = "The code has expired; request a new one";
    static constexpr const char *wrongCode = "Wrong code";
    static constexpr const char *tooManyTries = "Too many wrong codes; request a new one";
    static constexpr const char *usedCode = "This code has already been used; request a new one";
    static constexpr const char *invalidNumber = "Invalid phone number";

private:
    struct Verification {
        std::string number;
        std::string code;
        std::int64_t expiresAt = 0;
        int triesLeft = 0;
        bool used = false;
    };
    std::string sign(const std::string &number, const std::string &id, std::int64_t expiresAt) const;
    bool checkProof(const std::string &proof, const std::string &number, std::int64_t nowMillis, std::string *id) const;
    void sweep(std::int64_t nowMillis);

    Sink m_sink;
    Settings m_settings;
    std::string m_key;
    PerNumberLimit m_codeLimit;
    std::mutex m_mutex;
    std::map<std::string, Verification> m_verifications;
    std::map<std::string, std::int64_t> m_spentProofs; // verification id → proof expiry
};

} // namespace localserver
