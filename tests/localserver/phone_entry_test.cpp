// The phone verification stand-in and the sign-up and password-recovery endpoints that need its proof.
#include "testlib/test_server.h"

#include "core/api_error.h"
#include "core/phone_verification.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <regex>

namespace localserver::testing {
namespace {

// Every verifier test sends to this number, +91 followed by ten digits; the rejected numbers in
// the first test are variations on it.
constexpr const char *kNumber = "+919811122233";

// What the verifier sends, as the phone would receive it.
struct Inbox {
    // Guards messages, which the sink fills and lastCode reads.
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> messages;

    // The callable captures this, so the Inbox must outlive any verifier it is handed to.
    PhoneVerifier::Sink sink()
    {
        return [this](const std::string &number, const std::string &text) {
            std::lock_guard lock(mutex);
            messages.emplace_back(number, text);
        };
    }
    // Messages are scanned newest first, so after several sends the latest code is returned; the
    // result is empty when no message contains a code.
    std::string lastCode()
    {
        std::lock_guard lock(mutex);
        // Captures exactly the six digits that follow "code is".
        static const std::regex code("code is ([0-9]{6})");
        for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
            std::smatch match;
            if (std::regex_search(it->second, match, code))
                return match[1];
        }
        return {};
    }
};

// The status and message of the refusal `f` throws; {0, ""} when it throws none.
std::pair<int, std::string> refusal(const std::function<void()> &f)
{
    // Only ApiError is turned into a status and message; any other exception escapes and fails the
    // test.
    try {
        f();
    } catch (const ApiError &error) {
        return {error.status(), error.what()};
    }
    // {0, ""} marks a call that succeeded, so a case expecting a refusal fails plainly when none
    // comes.
    return {0, {}};
}

TEST(PhoneVerifier, SendsSixDigitsToValidMobileNumbersOnly)
{
    Inbox inbox;
    PhoneVerifier verifier(inbox.sink());
    // The last argument is the current time in milliseconds, passed explicitly so that expiry can
    // be tested without waiting.
    const std::string id = verifier.sendCode(kNumber, 0);
    // A verification id is 32 characters long.
    EXPECT_EQ(id.size(), 32u);
    // A second send to the same number gets a fresh id rather than reusing the first one.
    EXPECT_NE(verifier.sendCode(kNumber, 0), id);
    ASSERT_EQ(inbox.messages.size(), 2u);
    EXPECT_EQ(inbox.messages[0].first, kNumber);
    EXPECT_TRUE(std::regex_search(inbox.messages[0].second, std::regex("code is [0-9]{6}\\.")));

    // Refused forms: no plus sign, an embedded space, nine digits after +91, ten digits that start
    // with 1, eleven digits, an empty string, a bare plus sign, and a trailing letter.
    for (const char *bad : {"9811122233", "+91 9811122233", "+91981112223", "+911123456789", "+9198111222334", "", "+",
                            "+919811122233x"}) {
        EXPECT_EQ(refusal([&] { verifier.sendCode(bad, 0); }), std::make_pair(400, std::string("Invalid phone number")))
            << bad;
    }
    // Refused numbers send nothing: the inbox still holds only the two earlier messages.
    EXPECT_EQ(inbox.messages.size(), 2u);
}

TEST(PhoneVerifier, RefusesUnknownExpiredWrongExhaustedAndReusedCodes)
{
    Inbox inbox;
    PhoneVerifier::Settings settings;
    // A one-second code lifetime and three attempts make the expiry and exhaustion cases quick to
    // reach.
    settings.codeLifetimeMillis = 1000;
    settings.attempts = 3;
    PhoneVerifier verifier(inbox.sink(), settings);
    // Returns a code that always differs from the real one, even when the real code is 000000.
    const auto wrongOf = [](const std::string &code) { return code == "000000" ? "111111" : "000000"; };

    struct Case {
        const char *name;
        // Sets up a verification and returns the attempt to judge.
        std::function<std::pair<int, std::string>()> attempt;
        std::pair<int, std::string> expected;
    };
    const std::vector<Case> cases = {
        {"unknown id",
         [&] { return refusal([&] { verifier.confirm("0123456789abcdef0123456789abcdef", "123456", 0); }); },
         {400, PhoneVerifier::unknownVerification}},
        {"expired",
         [&] {
             const std::string id = verifier.sendCode(kNumber, 0);
             // Sent at 0 and confirmed at exactly 1000 with a 1000 ms lifetime, the code already
             // counts as expired; the bound is inclusive.
             return refusal([&] { verifier.confirm(id, inbox.lastCode(), 1000); });
         },
         {410, PhoneVerifier::expiredCode}},
        {"wrong code",
         [&] {
             const std::string id = verifier.sendCode(kNumber, 0);
             // The first wrong try uses one of the three attempts, so the message reports 2 left.
             return refusal([&] { verifier.confirm(id, wrongOf(inbox.lastCode()), 10); });
         },
         {400, "Wrong code; 2 tries left"}},
        {"attempts exhausted, the right code included",
         [&] {
             const std::string id = verifier.sendCode(kNumber, 0);
             const std::string code = inbox.lastCode();
             // Three wrong tries use up every attempt, after which even the right code is refused
             // with 429.
             for (int i = 0; i < 3; ++i)
                 refusal([&] { verifier.confirm(id, wrongOf(code), 10); });
             return refusal([&] { verifier.confirm(id, code, 10); });
         },
         {429, PhoneVerifier::tooManyTries}},
        {"reused",
         [&] {
             const std::string id = verifier.sendCode(kNumber, 0);
             const std::string code = inbox.lastCode();
             // The first confirm succeeds at time 10; the same code used again at time 20 is
             // refused as already used.
             verifier.confirm(id, code, 10);
             return refusal([&] { verifier.confirm(id, code, 20); });
         },
         {409, PhoneVerifier::usedCode}},
    };
    // Each case starts its own verification and lastCode takes the newest code, so earlier cases
    // do not disturb later ones.
    for (const Case &c : cases)
        EXPECT_EQ(c.attempt(), c.expected) << c.name;
}

TEST(PhoneVerifier, AProofHoldsForItsNumberUntilItExpiresOrIsSpent)
{
    Inbox inbox;
    PhoneVerifier::Settings settings;
    settings.proofLifetimeMillis = 1000;
    PhoneVerifier verifier(inbox.sink(), settings);
    const std::string id = verifier.sendCode(kNumber, 0);
    // A confirmed code yields a proof tied to the number it was sent to.
    const std::string proof = verifier.confirm(id, inbox.lastCode(), 0);

    // Issued at 0 with a 1000 ms lifetime, the proof is valid at 999 and invalid at 1000.
    EXPECT_TRUE(verifier.isValidProof(proof, kNumber, 999));
    EXPECT_FALSE(verifier.isValidProof(proof, "+919811122234", 0)) << "another number";
    EXPECT_FALSE(verifier.isValidProof(proof, kNumber, 1000)) << "expired";
    std::string tampered = proof;
    // Flips the last character so the proof differs in exactly one place.
    tampered.back() = tampered.back() == '0' ? '1' : '0';
    EXPECT_FALSE(verifier.isValidProof(tampered, kNumber, 0));
    // A later expiry written into the proof breaks its signature.
    const std::size_t dot = proof.find('.');
    // Keeps the text before the first dot and from the last dot on, and replaces everything
    // between them with a much larger number.
    const std::string extended = proof.substr(0, dot) + ".99999999999" + proof.substr(proof.rfind('.'));
    EXPECT_FALSE(verifier.isValidProof(extended, kNumber, 0));
    // Another verifier (another run) has another key.
    Inbox otherInbox;
    PhoneVerifier other(otherInbox.sink());
    // A second verifier rejects the first one's proof even for the right number and time.
    EXPECT_FALSE(other.isValidProof(proof, kNumber, 0));

    // spendProof succeeds only once, and a spent proof also stops passing isValidProof.
    EXPECT_TRUE(verifier.spendProof(proof, kNumber, 10));
    EXPECT_FALSE(verifier.spendProof(proof, kNumber, 20));
    EXPECT_FALSE(verifier.isValidProof(proof, kNumber, 20));
}

// The endpoints over HTTP, with the server's log standing in for the phone.
class PhoneEntryEndpoints : public ::testing::Test {
protected:
    // The server is started in demo mode, and its config hook sends every log line into `log`,
    // where sent codes and passwords can be read.
    PhoneEntryEndpoints()
        : server(/*demo=*/true, {}, [this](ServerConfig &config) {
            config.log = [this](const std::string &line) {
                std::lock_guard lock(mutex);
                log.push_back(line);
            };
        })
    {}

    // Searches the log newest first and returns the first capture group, or an empty string when
    // no line matches.
    std::string lastMatch(const std::regex &pattern)
    {
        std::lock_guard lock(mutex);
        for (auto it = log.rbegin(); it != log.rend(); ++it) {
            std::smatch match;
            if (std::regex_search(*it, match, pattern))
                return match[1];
        }
        return {};
    }

    // A proof of +<countryCode><contact> through the verification endpoints.
    std::string verify(const std::string &countryCode, const std::string &contact)
    {
        const HttpResult sent =
            server.post("phoneVerification/sendCode", {{"phoneNumber", "+" + countryCode + contact}});
        EXPECT_EQ(sent.status, 200) << sent.body;
        // The code is taken from the newest log line that contains one, which is the one this send
        // just produced.
        const std::string code = lastMatch(std::regex("code is ([0-9]{6})"));
        const HttpResult confirmed = server.post(
            "phoneVerification/verifyCode", {{"verificationId", sent.json["data"]["verificationId"]}, {"code", code}});
        EXPECT_EQ(confirmed.status, 200) << confirmed.body;
        // Returns an empty proof when verification failed, so a broken verify also shows up in the
        // step that uses the proof.
        return confirmed.json["data"].value("proof", std::string());
    }

    std::string openSignUp(const std::string &contact)
    {
        // Opens a sign-up request; its id must travel in the signUp body as otpId.
        const HttpResult opened = server.post("entry/createOtp", {{"countryCode", "91"}, {"regContact", contact}});
        EXPECT_EQ(opened.status, 200) << opened.body;
        return opened.json["data"].value("_id", std::string());
    }

    // A sign-up carries both the request's otpId and a phone proof for the same contact.
    static Json signUpBody(const std::string &otpId, const std::string &contact, const std::string &proof)
    {
        return {{"businessName", "Sharma Mobiles"},
                {"businessEmail", "sharma@shop.example"},
                {"businessAddress", "Mg Road"},
                {"businessState", "Goa"},
                {"businessCountry", "India"},
                {"referralCode", ""},
                {"countryCode", "91"},
                {"regContact", contact},
                {"verificationProof", proof},
                {"otpId", otpId}};
    }

    int signInStatus(const std::string &contact, const std::string &user, const std::string &password)
    {
        return server
            .post("entry/signIn", {{"deviceInfo", Json::object()},
                                   {"loginType", "Admin"},
                                   {"countryCode", "91"},
                                   {"regContact", contact},
                                   {"loginUserName", user},
                                   {"loginPassword", password}})
            .status;
    }

    // mutex and log are declared before server, so they are built before the server can call the
    // log hook and destroyed after the server is gone.
    std::mutex mutex;
    std::vector<std::string> log;
    TestServer server;
};

TEST_F(PhoneEntryEndpoints, ANewBusinessGetsItsTenantAdministratorLevelAndFirstStaffMember)
{
    const std::string contact = "9811122233";
    const std::string otpId = openSignUp(contact);
    // The proof is fetched for the same country code and contact as the sign-up request.
    const HttpResult signedUp = server.post("entry/signUp", signUpBody(otpId, contact, verify("91", contact)));
    ASSERT_EQ(signedUp.status, 200) << signedUp.body;
    EXPECT_EQ(signedUp.message(), "Business Registered Successfully! Your sign-in details were sent to +91 9811122233");
    const std::string tenant = signedUp.json["data"].value("_id", std::string());

    // The generated password is read from the logged SMS line sent to the new number: ten letters
    // or digits.
    const std::string password = lastMatch(std::regex("sms to \\+919811122233: .*and password ([A-Za-z0-9]{10})"));
    ASSERT_FALSE(password.empty());
    EXPECT_EQ(signInStatus(contact, contact, password), 200);
    // The tenant id returned by signUp names the repository that holds the new business's data.
    server.withRepo(tenant, [&](Repository &repo) {
        ASSERT_EQ(repo.stored("BusinessInfo").size(), 1u);
        const Json &business = repo.stored("BusinessInfo").front();
        EXPECT_EQ(business.value("businessName", ""), "Sharma Mobiles");
        EXPECT_EQ(business.value("countryCode", ""), "91");
        EXPECT_EQ(business.value("state", ""), "Goa");
        ASSERT_EQ(repo.stored("AccessLevel").size(), 1u);
        const Json &level = repo.stored("AccessLevel").front();
        EXPECT_EQ(level.value("status", 0), 2);
        ASSERT_EQ(repo.stored("AdminStaff").size(), 1u);
        // The first staff member is linked to the one access level by that level's _id.
        EXPECT_EQ(repo.stored("AdminStaff").front().value("accessLevel", ""), level.value("_id", ""));
    });

    // The contact is taken now: neither a new request nor the same sign-up again.
    EXPECT_EQ(server.post("entry/createOtp", {{"countryCode", "91"}, {"regContact", contact}}).status, 409);
    // Reusing the completed request's otpId is refused even with a fresh, valid proof.
    EXPECT_EQ(server.post("entry/signUp", signUpBody(otpId, contact, verify("91", contact))).status, 400);
}

TEST_F(PhoneEntryEndpoints, SignUpNeedsTheProofOfTheRequestsOwnNumber)
{
    const std::string contact = "9811122244";
    const std::string otpId = openSignUp(contact);
    const std::string proof = verify("91", contact);
    struct Case {
        const char *name;
        Json body;
        int status;
    };
    Json withoutProof = signUpBody(otpId, contact, proof);
    withoutProof.erase("verificationProof");
    // verify is called for another number so that the proof is genuine but belongs to someone
    // else.
    Json otherNumbersProof = signUpBody(otpId, contact, verify("91", "9811122255"));
    Json otherContact = signUpBody(otpId, "9811122255", proof);
    Json unknownRequest = signUpBody("feedfeedfeedfeedfeedfeedfeedfeed", contact, proof);
    Json badEmail = signUpBody(otpId, contact, proof);
    badEmail["businessEmail"] = "sharma";
    Json blankName = signUpBody(otpId, contact, proof);
    blankName["businessName"] = "  ";
    // Problems with the proof give 403; a contact, request or field that does not fit gives 400.
    const std::vector<Case> cases = {
        {"no proof", withoutProof, 403},
        {"proof of another number", otherNumbersProof, 403},
        {"contact other than the request's", otherContact, 400},
        {"unknown request", unknownRequest, 400},
        {"bad e-mail", badEmail, 400},
        {"blank name", blankName, 400},
    };
    for (const Case &c : cases) {
        const HttpResult result = server.post("entry/signUp", c.body);
        EXPECT_EQ(result.status, c.status) << c.name << ": " << result.body;
    }
    // The refusals kept and spent nothing: no tenant took the contact, and the proof still signs the business up.
    EXPECT_EQ(server.post("entry/signUp", signUpBody(otpId, contact, proof)).status, 200);
}

// The token from signing in with the demo credentials is kept to check that the reset revokes it.
TEST_F(PhoneEntryEndpoints, AVerifiedResetSetsThePasswordAndEndsTheOldSessions)
{
    const std::string token = server.signIn("91", "9876543210", "9876543210", "9876543210");
    EXPECT_EQ(server
                  .post("entry/createForgotOtp", {{"skipMiddleWare", true},
                                                  {"countryCode", "91"},
                                                  {"regContact", "9876543210"},
                                                  {"staffContact", "9876543210"}})
                  .status,
              200);
    const std::string proof = verify("91", "9876543210");
    Json body = {
        {"resetPasswordNew", "fresh-pass"}, {"resetPasswordConfirm", "fresh-pass"}, {"countryCode", "91"},
        {"regContact", "9876543210"},       {"staffContact", "9876543210"},         {"verificationProof", proof}};
    const HttpResult changed = server.post("entry/saveForgotPassword", body);
    ASSERT_EQ(changed.status, 200) << changed.body;
    EXPECT_EQ(changed.message(), "Password Changed Successfully");
    EXPECT_EQ(signInStatus("9876543210", "9876543210", "fresh-pass"), 200);
    // The old password now gives 401.
    EXPECT_EQ(signInStatus("9876543210", "9876543210", "9876543210"), 401);
    // A session opened before the reset is refused, so the reset ends the old sessions as well as
    // changing the password.
    EXPECT_EQ(server.post("common/getAll", {{"useModel", "ProductType"}}, token).status, 401);
    // The proof was spent by the change.
    body["resetPasswordNew"] = body["resetPasswordConfirm"] = "other-pass";
    // The same proof sent again is refused with 403, because the first change spent it.
    EXPECT_EQ(server.post("entry/saveForgotPassword", body).status, 403);
}

TEST_F(PhoneEntryEndpoints, ResetRefusals)
{
    const auto body = [this](const std::string &staff, const std::string &password, const std::string &confirm,
                             const std::string &proof) {
        return Json{{"resetPasswordNew", password}, {"resetPasswordConfirm", confirm}, {"countryCode", "91"},
                    {"regContact", "9876543210"},   {"staffContact", staff},           {"verificationProof", proof}};
    };
    const std::string proof = verify("91", "9876543210");
    struct Case {
        const char *name;
        Json body;
        int status;
    };
    // "a.1.b" has a proof's dotted shape but no valid signature. Every other case carries a
    // genuine proof and fails on its body: mismatched passwords, a password only five characters
    // long, or a staff contact with no account.
    const std::vector<Case> cases = {
        {"no proof", body("9876543210", "fresh-pass", "fresh-pass", ""), 403},
        {"a made-up proof", body("9876543210", "fresh-pass", "fresh-pass", "a.1.b"), 403},
        {"passwords differ", body("9876543210", "fresh-pass", "fresh-pasS", proof), 400},
        {"five characters", body("9876543210", "fresh", "fresh", proof), 400},
        {"unknown staff", body("9000000000", "fresh-pass", "fresh-pass", proof), 404},
    };
    for (const Case &c : cases)
        EXPECT_EQ(server.post("entry/saveForgotPassword", c.body).status, c.status) << c.name;
    // Asking for a reset for an unknown staff contact is refused with 404 as well.
    EXPECT_EQ(server
                  .post("entry/createForgotOtp",
                        {{"countryCode", "91"}, {"regContact", "9876543210"}, {"staffContact", "9000000000"}})
                  .status,
              404);
    // The old password still signs in, so none of the refusals changed it.
    EXPECT_EQ(signInStatus("9876543210", "9876543210", "9876543210"), 200);
}

TEST_F(PhoneEntryEndpoints, CodeRequestsAndAttemptsAreLimitedPerNumber)
{
    struct Case {
        const char *name;
        std::function<HttpResult(const std::string &contact)> request;
        int allowed;
    };
    // Limits per number: 5 sign-up requests, 5 codes sent and 10 password-change tries. Every case
    // uses the same number, so the counters are kept per endpoint as well as per number.
    const std::vector<Case> cases = {
        {"sign-up requests",
         [this](const std::string &contact) {
             return server.post("entry/createOtp", {{"countryCode", "91"}, {"regContact", contact}});
         },
         5},
        {"codes sent",
         [this](const std::string &contact) {
             return server.post("phoneVerification/sendCode", {{"phoneNumber", "+91" + contact}});
         },
         5},
        {"password changes tried",
         [this](const std::string &contact) {
             // The proof "x" is never valid, yet each try still counts toward the limit.
             return server.post("entry/saveForgotPassword", {{"resetPasswordNew", "fresh-pass"},
                                                             {"resetPasswordConfirm", "fresh-pass"},
                                                             {"countryCode", "91"},
                                                             {"regContact", contact},
                                                             {"staffContact", contact},
                                                             {"verificationProof", "x"}});
         },
         10},
    };
    for (const Case &c : cases) {
        for (int i = 0; i < c.allowed; ++i)
            EXPECT_NE(c.request("9811100001").status, 429) << c.name << " " << i;
        const HttpResult refused = c.request("9811100001");
        EXPECT_EQ(refused.status, 429) << c.name;
        // The refusal message tells the caller how long to wait.
        EXPECT_NE(refused.message().find("try again in 60 minutes"), std::string::npos) << refused.body;
        // Another number is not held back.
        EXPECT_NE(c.request("9811100002").status, 429) << c.name;
    }
}

TEST_F(PhoneEntryEndpoints, NoneOfThemTakesAToken)
{
    // Refused for what the bodies lack, never for a missing token.
    for (const char *path : {"phoneVerification/sendCode", "phoneVerification/verifyCode", "entry/createOtp",
                             "entry/signUp", "entry/createForgotOtp", "entry/saveForgotPassword"}) {
        // An empty body must be refused with 400 for what it lacks, never with 401 for the missing
        // token.
        const HttpResult result = server.post(path, Json::object());
        EXPECT_EQ(result.status, 400) << path << ": " << result.body;
    }
}

} // namespace
} // namespace localserver::testing
