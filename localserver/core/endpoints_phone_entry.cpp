/*
 * Serves the phone-verification and entry endpoints: sending and confirming codes, opening and
 * completing a business sign-up, and resetting a forgotten staff password. Registration builds one
 * PhoneEntry, and each bound handler keeps it alive through a shared pointer. It holds the
 * verifier, three hourly limiters, and the open sign-up requests guarded by its mutex. A sign-up
 * needs an id from createOtp and a proof that verifyCode returns for a code from sendCode; signUp
 * checks everything as a read and leaves a writer in ctx.then. saveForgotPassword splits the same
 * way, and only the writers spend the proof.
 */
#include "core/endpoints_phone_entry.h"

#include "core/api_error.h"
#include "core/auth.h"
#include "core/phone_verification.h"

#include <openssl/rand.h>

#include <map>
#include <memory>
#include <mutex>

namespace localserver {
namespace {

// Code requests (sign-up and password) per number, and sign-up and password changes tried per number, per hour.
constexpr int requestsPerNumber = 5;
constexpr int attemptsPerNumber = 10;
// One hour in milliseconds (3,600,000), the window of every limiter here.
constexpr std::int64_t hourMillis = 60 * 60 * 1000;
// How long a sign-up request stays open for its sign-up.
constexpr std::int64_t signUpRequestMillis = 30 * 60 * 1000;
// The refusal text in saveForgotPassword states this number too, so the two must change together.
constexpr std::size_t minimumPasswordLength = 6;

// An open sign-up: the contact it was opened for and the time after which signUp refuses it and
// createOtp purges it.
struct SignUpRequest {
    std::string countryCode;
    std::string regContact;
    std::int64_t expiresAt = 0;
};

// What the handlers share for the run.
struct PhoneEntry {
    // Members initialise in declaration order, so send copies the sink before verifier takes it by
    // move; declaring verifier first would leave send with a moved-from sink.
    PhoneEntry(PhoneVerifier::Sink sink, int codesPerAddress)
        : send(sink)
        , verifier(std::move(sink))
        , codesFromAddress(codesPerAddress, hourMillis)
    {}

    PhoneVerifier::Sink send;
    PhoneVerifier verifier;
    // Keyed by a flow prefix plus the E.164 number ("signUp\n" or "password\n"), so sign-up and
    // password reset count separately for one number.
    PerNumberLimit codeRequests{requestsPerNumber, hourMillis};
    PerNumberLimit attempts{attemptsPerNumber, hourMillis};
    // Codes sent at the request of one client address, whatever numbers it names.
    PerNumberLimit codesFromAddress;
    // Locked only around signUps; the handlers take it briefly and release it before slow work.
    std::mutex mutex;
    std::map<std::string, SignUpRequest> signUps;
};

// Trims spaces, tabs and line breaks from both ends, e.g. "  Acme \n" gives "Acme"; a missing,
// non-text or all-blank value is refused with the label.
std::string requiredText(const Json &body, const char *key, const char *label)
{
    const auto found = body.find(key);
    if (found == body.end() || !found->is_string())
        throw badRequest(std::string(label) + " is required");
    std::string value = found->get<std::string>();
    const auto first = value.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        throw badRequest(std::string(label) + " is required");
    value.erase(0, first);
    // The earlier check guarantees a non-blank character exists, so find_last_not_of never yields
    // npos here.
    value.erase(value.find_last_not_of(" \t\r\n") + 1);
    return value;
}

// Missing or null gives an empty string, which callers treat as not sent; unlike requiredText the
// text is not trimmed.
std::string optionalText(const Json &body, const char *key)
{
    const auto found = body.find(key);
    if (found == body.end() || found->is_null())
        return {};
    if (!found->is_string())
        throw badRequest(std::string(key) + " must be a text");
    return found->get<std::string>();
}

// The master contact of a body in E.164 form; refused unless it is a valid mobile number.
std::string masterNumber(const std::string &countryCode, const std::string &regContact, const char *refusal)
{
    // An empty result from e164 means the pair could not be formed into a number.
    const std::string number = phone::e164(countryCode, regContact);
    if (number.empty() || !phone::isMobileE164(number))
        throw badRequest(refusal);
    return number;
}

void limit(PerNumberLimit &limiter, const std::string &number, std::int64_t nowMillis)
{
    // take returns how long to wait in milliseconds, zero or less when the request is admitted.
    if (const std::int64_t wait = limiter.take(number, nowMillis); wait > 0) {
        // Rounds up to whole minutes: a wait of 61,000 ms gives 2 minutes and a wait of 1 ms gives
        // 1 minute.
        const std::int64_t minutes = (wait + 59999) / 60000;
        throw ApiError(429, "Too many requests for this number; try again in " + std::to_string(minutes) +
                                (minutes == 1 ? " minute" : " minutes"));
    }
}

void requireProof(PhoneEntry &entry, const Json &body, const std::string &number, std::int64_t nowMillis)
{
    const std::string proof = optionalText(body, "verificationProof");
    // The proof is only checked here; the writers call spendProof after their inserts.
    if (proof.empty() || !entry.verifier.isValidProof(proof, number, nowMillis))
        throw ApiError(403, "The master contact is not verified; verify it with a new code");
}

// A first password that can be typed from a message: 10 characters without look-alikes (0/O, 1/l/I).
std::string firstPassword()
{
    static const std::string alphabet = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // The alphabet has 56 characters, so limit is 256 - 32 = 224; bytes 224 to 255 are dropped,
    // leaving each character exactly 4 byte values and no bias.
    const unsigned limit = 256 - 256 % alphabet.size();
    std::string password;
    while (password.size() < 10) {
        unsigned char byte = 0;
        // A failed random read stops the sign-up instead of yielding a weaker password.
        if (RAND_bytes(&byte, 1) != 1)
            throw std::runtime_error("no random bytes for a password");
        if (byte < limit)
            password.push_back(alphabet[byte % alphabet.size()]);
    }
    return password;
}

bool looksLikeEmail(const std::string &text)
{
    const std::size_t at = text.find('@');
    return at != std::string::npos && at > 0 && text.find('@', at + 1) == std::string::npos &&
           text.find('.', at + 2) != std::string::npos && text.back() != '.' &&
           text.find_first_of(" \t\r\n") == std::string::npos;
}

Reply sendCode(PhoneEntry &entry, RequestContext &ctx)
{
    // Here the number must already be in E.164 form, unlike the entry endpoints, which build it
    // from countryCode and regContact.
    const std::string number = requiredText(ctx.body, "phoneNumber", "phoneNumber");
    if (!phone::isMobileE164(number))
        throw badRequest(PhoneVerifier::invalidNumber);
    // Counted per client address, so naming many different numbers does not escape the limit.
    if (const std::int64_t wait = entry.codesFromAddress.take(ctx.clientAddress, ctx.nowMillis); wait > 0) {
        const std::int64_t minutes = (wait + 59999) / 60000;
        throw ApiError(429, "Too many codes requested from this address; try again in " + std::to_string(minutes) +
                                (minutes == 1 ? " minute" : " minutes"));
    }
    return {"Code Sent", Json{{"verificationId", entry.verifier.sendCode(number, ctx.nowMillis)}}};
}

Reply verifyCode(PhoneEntry &entry, RequestContext &ctx)
{
    const std::string id = requiredText(ctx.body, "verificationId", "verificationId");
    const std::string code = requiredText(ctx.body, "code", "code");
    // confirm returns the proof that signUp and saveForgotPassword expect under
    // "verificationProof".
    return {"Number Verified", Json{{"proof", entry.verifier.confirm(id, code, ctx.nowMillis)}}};
}

Reply createOtp(PhoneEntry &entry, RequestContext &ctx)
{
    const std::string countryCode = requiredText(ctx.body, "countryCode", "countryCode");
    const std::string regContact = requiredText(ctx.body, "regContact", "regContact");
    const std::string number = masterNumber(countryCode, regContact, "Invalid Contact");
    // The limit is taken before the registration check, so requests for an already registered
    // contact count too.
    limit(entry.codeRequests, "signUp\n" + number, ctx.nowMillis);
    if (ctx.store.tenantByContact(countryCode, regContact))
        throw ApiError(409, "This contact is already registered; sign in instead");
    const std::string id = auth::randomHex(16);
    std::lock_guard lock(entry.mutex);
    // Expired requests are purged on each open, under the lock, so abandoned sign-ups do not pile
    // up in the map.
    for (auto it = entry.signUps.begin(); it != entry.signUps.end();) {
        if (it->second.expiresAt <= ctx.nowMillis)
            it = entry.signUps.erase(it);
        else
            ++it;
    }
    entry.signUps[id] = {countryCode, regContact, ctx.nowMillis + signUpRequestMillis};
    return {"Sign-up Request Opened", Json{{"_id", id}}};
}

// A sign-up checked and its password hashed, to be written.
struct NewBusiness {
    // Carries what signUp checked into the writer; the plain password is kept for usePasswordHash,
    // the staff insert and the welcome text.
    std::string otpId;
    SignUpRequest request;
    std::string number;
    std::string businessName;
    std::string businessEmail;
    std::string businessAddress;
    std::string businessState;
    std::string businessCountry;
    std::string referralCode;
    std::string password;
    std::string hash;
};

// Declared ahead because the writer that signUp stores in ctx.then calls it.
Reply createBusiness(PhoneEntry &entry, RequestContext &ctx, const NewBusiness &business);

Reply signUp(PhoneEntry &entry, RequestContext &ctx)
{
    const std::string otpId = requiredText(ctx.body, "otpId", "otpId");
    SignUpRequest request;
    {
        std::lock_guard lock(entry.mutex);
        const auto found = entry.signUps.find(otpId);
        if (found == entry.signUps.end() || found->second.expiresAt <= ctx.nowMillis)
            throw badRequest("The sign-up request is no longer open; start again");
        request = found->second;
    }
    const std::string number = masterNumber(request.countryCode, request.regContact, "Invalid Contact");
    limit(entry.attempts, "signUp\n" + number, ctx.nowMillis);
    // The keys the page brings along may only repeat what the request was opened for.
    for (const auto &[key, expected] :
         {std::pair<const char *, const std::string &>{"countryCode", request.countryCode},
          {"regContact", request.regContact}}) {
        // The body's countryCode and regContact are only compared, never used; an empty or missing
        // one passes.
        const std::string sent = optionalText(ctx.body, key);
        if (!sent.empty() && sent != expected)
            throw badRequest(std::string(key) + " differs from the sign-up request");
    }
    requireProof(entry, ctx.body, number, ctx.nowMillis);

    const std::string businessName = requiredText(ctx.body, "businessName", "Business Name");
    const std::string businessEmail = requiredText(ctx.body, "businessEmail", "Business Email-Id");
    if (!looksLikeEmail(businessEmail))
        throw badRequest("This field requires a valid email address.");
    const std::string businessAddress = requiredText(ctx.body, "businessAddress", "Business Address");
    const std::string businessState = requiredText(ctx.body, "businessState", "Business State");
    const std::string businessCountry = requiredText(ctx.body, "businessCountry", "Business Country");
    const std::string referralCode = optionalText(ctx.body, "referralCode");
    // Checked again here so a contact registered since createOtp is refused before the hashing
    // work.
    if (ctx.store.tenantByContact(request.countryCode, request.regContact))
        throw ApiError(409, "This contact is already registered; sign in instead");
    // The first password is hashed here, as a read, so the write that follows holds the write lock only briefly.
    const std::string password = firstPassword();
    // Everything is captured by value because the writer runs later with another RequestContext;
    // entry is a reference to the PhoneEntry the bound handlers keep alive. The hash is computed
    // here, while the capture is built.
    ctx.then = [&entry, otpId, request, number, businessName, businessEmail, businessAddress, businessState,
                businessCountry, referralCode, password,
                hash = auth::hashPassword(password, ctx.config.passwordHashIterations)](RequestContext &writing) {
        return createBusiness(entry, writing,
                              {otpId, request, number, businessName, businessEmail, businessAddress, businessState,
                               businessCountry, referralCode, password, hash});
    };
    return {};
}

Reply createBusiness(PhoneEntry &entry, RequestContext &ctx, const NewBusiness &business)
{
    const auto &[otpId, request, number, businessName, businessEmail, businessAddress, businessState, businessCountry,
                 referralCode, password, hash] = business;
    // The read phase's check can be out of date when the writer runs, since another sign-up for
    // the contact may have been written in between.
    if (ctx.store.tenantByContact(request.countryCode, request.regContact))
        throw ApiError(409, "This contact is already registered; sign in instead");

    // A tenant of its own, its administrator level, and its first staff member on it, whose login is the master
    // contact.
    std::string tenant;
    // Random tenant ids are drawn until one is not taken.
    do {
        // Appended rather than `"t" + hex`: GCC 12 at -O3 reads that operator+ as an overlapping copy
        // (-Wrestrict) and a release build stops on it.
        tenant.assign(1, 't');
        tenant += auth::randomHex(8);
    } while (ctx.store.tenantExists(tenant));
    ctx.store.createTenant({tenant, request.countryCode, request.regContact});
    Repository repo(ctx.store, tenant, ctx.nowMillis);
    repo.insert("BusinessInfo", Json{{"businessName", businessName},
                                     {"countryCode", request.countryCode},
                                     {"businessContact", request.regContact},
                                     {"businessEmail", businessEmail},
                                     {"ownerName", businessName},
                                     {"address", businessAddress},
                                     {"state", businessState},
                                     {"country", businessCountry},
                                     {"referralCode", referralCode}});
    // The returned record's _id becomes the administrator's accessLevel below.
    const Json level = repo.insert(
        "AccessLevel", Json{{"accessName", "Administrator"},
                            {"pageControls", Json::object()},
                            {"activityControls", Json{{"add_data", true}, {"edit_data", true}, {"delete_data", true}}},
                            {"status", 2}});
    // Given the plain password and its precomputed hash before the AdminStaff insert, which
    // carries the plain password under staffPassword.
    repo.usePasswordHash(password, hash);
    repo.insert("AdminStaff", Json{{"staffName", "Administrator"},
                                   {"staffContact", request.regContact},
                                   {"staffPassword", password},
                                   {"accessLevel", level.at("_id")}});

    // The proof is spent only after the inserts; if it no longer holds, the request is refused.
    if (!entry.verifier.spendProof(optionalText(ctx.body, "verificationProof"), number, ctx.nowMillis))
        throw ApiError(403, "The master contact is not verified; verify it with a new code");
    {
        std::lock_guard lock(entry.mutex);
        // Erased so the same sign-up request cannot register a second business.
        entry.signUps.erase(otpId);
    }
    // An empty sink skips the welcome text; the password then reaches no one.
    if (entry.send)
        entry.send(number, "Welcome to Varnell! Sign in with user contact " + request.regContact + " and password " +
                               password + ".");
    return {"Business Registered Successfully! Your sign-in details were sent to +" + request.countryCode + " " +
                request.regContact,
            Json{{"_id", tenant}}};
}

// The live staff member of the business with this master contact whose login is `staffContact`.
std::optional<Json> staffOf(Repository &repo, const std::string &staffContact)
{
    // Linear scan of stored staff; returns the first with status 1 and an exactly equal
    // staffContact.
    for (const Json &candidate : repo.stored("AdminStaff")) {
        if (candidate.value("status", 0) == 1 && candidate.value("staffContact", std::string()) == staffContact)
            return candidate;
    }
    return std::nullopt;
}

// One message for both an unknown master contact and an unknown staff login, so the reply does not
// reveal which one failed.
const char *const unknownStaff = "No staff login with this User Contact for this Master Contact";

Reply createForgotOtp(PhoneEntry &entry, RequestContext &ctx)
{
    const std::string countryCode = requiredText(ctx.body, "countryCode", "countryCode");
    const std::string regContact = requiredText(ctx.body, "regContact", "regContact");
    const std::string staffContact = requiredText(ctx.body, "staffContact", "User Contact");
    const std::string number = masterNumber(countryCode, regContact, "Invalid Master Contact");
    // Nothing is sent or stored here: the handler only takes the limit and confirms that the
    // master contact and staff login exist.
    limit(entry.codeRequests, "password\n" + number, ctx.nowMillis);
    const auto tenant = ctx.store.tenantByContact(countryCode, regContact);
    if (!tenant)
        throw ApiError(404, unknownStaff);
    Repository repo(ctx.store, *tenant, ctx.nowMillis);
    if (!staffOf(repo, staffContact))
        throw ApiError(404, unknownStaff);
    return {"Password Reset Requested", nullptr};
}

Reply saveForgotPassword(PhoneEntry &entry, RequestContext &ctx)
{
    const std::string countryCode = requiredText(ctx.body, "countryCode", "countryCode");
    const std::string regContact = requiredText(ctx.body, "regContact", "regContact");
    const std::string staffContact = requiredText(ctx.body, "staffContact", "User Contact");
    const std::string number = masterNumber(countryCode, regContact, "Invalid Master Contact");
    limit(entry.attempts, "password\n" + number, ctx.nowMillis);
    requireProof(entry, ctx.body, number, ctx.nowMillis);
    const std::string password = optionalText(ctx.body, "resetPasswordNew");
    // Mismatch is tested before length: "abc" twice fails on length, while two missing fields
    // compare equal as empty and then fail on length.
    if (password != optionalText(ctx.body, "resetPasswordConfirm"))
        throw badRequest("Password Mis-Match");
    if (password.size() < minimumPasswordLength)
        throw badRequest("Minimum 6 Characters Required");
    const auto tenant = ctx.store.tenantByContact(countryCode, regContact);
    if (!tenant)
        throw ApiError(404, unknownStaff);
    {
        // Scoped so this repository is gone before the writer builds its own on the writing
        // context.
        Repository repo(ctx.store, *tenant, ctx.nowMillis);
        if (!staffOf(repo, staffContact))
            throw ApiError(404, unknownStaff);
    }
    // Hashed as a read; the write that follows only stores it.
    ctx.then = [&entry, tenant = *tenant, staffContact, number, proof = optionalText(ctx.body, "verificationProof"),
                hash = auth::hashPassword(password, ctx.config.passwordHashIterations)](RequestContext &writing) {
        Repository repo(writing.store, tenant, writing.nowMillis);
        // Looked up again in the write, since the staff record may have changed or gone since the
        // read.
        std::optional<Json> staff = staffOf(repo, staffContact);
        if (!staff)
            throw ApiError(404, unknownStaff);
        (*staff)["staffPassword"] = hash;
        // Whoever was signed in with the old password is signed out.
        (*staff)["loginToken"] = Json::array();
        (*staff)["updatedAt"] = repo.nowText();
        repo.put("AdminStaff", *staff);
        if (!entry.verifier.spendProof(proof, number, writing.nowMillis))
            throw ApiError(403, "The master contact is not verified; verify it with a new code");
        return Reply{"Password Changed Successfully", nullptr};
    };
    return {};
}

} // namespace

void registerPhoneEntryEndpoints(EndpointTable &table, const ServerConfig &config)
{
    // The log function is copied so the sink does not depend on config outliving registration.
    const std::function<void(const std::string &)> log = config.log;
    // Shared so every bound handler uses the same verifier, limiters and open sign-ups.
    auto entry = std::make_shared<PhoneEntry>(
        [log](const std::string &number, const std::string &text) {
            if (log)
                log("sms to " + number + ": " + text);
        },
        config.codesPerAddress);
    // Turns a handler taking PhoneEntry into one taking only the RequestContext, keeping entry
    // alive in each closure.
    const auto bind = [entry](Reply (*handler)(PhoneEntry &, RequestContext &)) {
        return [entry, handler](RequestContext &ctx) { return handler(*entry, ctx); };
    };
    // None of them waits for the one writer: only the sign-up and the new password write, after their slow work.
    table.add("phoneVerification/sendCode", "POST", Access::Public, bind(sendCode), Mode::Read);
    table.add("phoneVerification/verifyCode", "POST", Access::Public, bind(verifyCode), Mode::Read);
    table.add("entry/createOtp", "POST", Access::Public, bind(createOtp), Mode::Read);
    // ReadThenWrite for the two handlers that leave their write in ctx.then; the rest only read.
    table.add("entry/signUp", "POST", Access::Public, bind(signUp), Mode::ReadThenWrite);
    table.add("entry/createForgotOtp", "POST", Access::Public, bind(createForgotOtp), Mode::Read);
    table.add("entry/saveForgotPassword", "POST", Access::Public, bind(saveForgotPassword), Mode::ReadThenWrite);
}

} // namespace localserver
