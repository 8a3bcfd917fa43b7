/*
 * Exercises the API client end to end: each fixture builds an ApiEnvironment aimed at a
 * LoopbackServer, or at a DroppingRelay in front of it, sends calls through BasicApiProvider and
 * waits on the environment's callSettled signal before checking what reached the server, which
 * handler ran and which toasts the failure sink received. Case tables drive the wire format, the
 * mapping of statuses and bodies to failure kinds and toasts, idempotency keys on writes, and the
 * question asked when the same values are saved again. The recording sink and recording logout
 * outlive every environment rebuild, so toasts pile up across a switch, while the settled counter
 * restarts. WriteKeys and the question texts are also tested directly, with no server.
 */
#include "test_support.h"
#include "testlib/dropping_relay.h"
#include "testlib/loopback_server.h"

#include "testlib/fixtures.h"
#include "toolkit/key_value_store.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>

using namespace std::chrono_literals;
using Kind = ApiFailure::Kind;
using Reply = LoopbackServer::Reply;

namespace {

// Collects what a call's handlers delivered; done() turns true once either handler has stored its
// value, which lets a test poll for completion where no settled signal is counted.
struct Outcome {
    std::optional<ApiReply> reply;
    std::optional<ApiFailure> failure;
    bool done() const { return reply || failure; }
};

// Shared fixture: each test starts with its own loopback server and an environment pointed at it,
// and the helpers below send through a temporary BasicApiProvider and block on the event loop
// until the environment reports the call settled.
class ApiServiceTest : public ::testing::Test {
protected:
    LoopbackServer server;
    // Supplies the token the environment reads and records sign-outs; its token, journal and clock
    // are what the session tests inspect.
    RecordingLogout logout;
    // Shared ownership because the environment keeps the sink too; the same sink survives
    // useEnvironment, so a test that switches environments sees the toasts of both.
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    // Held by unique_ptr so useEnvironment can replace it; the old environment and its signal
    // connections go away with it.
    std::unique_ptr<ApiEnvironment> env;
    // Counts callSettled emissions of the current environment; the waits below compare against it.
    int settled = 0;

    void SetUp() override { useEnvironment(server.apiBase()); }

    // Keeps every built-in setting and swaps only the API base, so the rest of the configuration
    // stays valid.
    void useEnvironment(const QString &apiBase)
    {
        ApiSettings settings = ApiSettings::builtIn();
        settings.apiBase = QUrl(apiBase);
        useEnvironment(settings);
    }

    // Order matters: the token source, sink, time-out and settled counter are all in place before
    // any call can be sent through the new environment.
    void useEnvironment(const ApiSettings &settings)
    {
        env = std::make_unique<ApiEnvironment>(settings);
        // The token is read through the lambda at each call, so a later assignment to logout.token
        // (or its clearing on sign-out) changes what the next call sends.
        env->setTokenSource([this] { return logout.token; });
        env->setFailureSink(sink);
        env->setTransferTimeout(5s);
        // The lambda captures this; it lives only as long as the environment, which the fixture
        // owns.
        QObject::connect(env.get(), &ApiEnvironment::callSettled, [this] { ++settled; });
        // A fresh environment starts counting from zero, and the waits are written against this
        // counter.
        settled = 0;
    }

    // Sends one JSON call whose outcome lands in `outcome` (which must outlive the call).
    void send(Outcome &outcome, QObject *receiver, const QString &path, bool withToken,
              const nlohmann::ordered_json &body = {{"useModel", "SaleInvoice"}}, HttpMethod method = HttpMethod::Post)
    {
        // The provider is a temporary, but the call outlives it: the handlers capture outcome by
        // reference and run later from the event loop, which is why outcome must outlive the call.
        // The receiver decides whether the handlers run at all (see ReceiverGone).
        BasicApiProvider(env.get()).jsonApi(
            path, method, body, withToken, receiver, [&outcome](const ApiReply &r) { outcome.reply = r; },
            [&outcome](const ApiFailure &f) { outcome.failure = f; });
    }

    Outcome call(const QString &path, bool withToken, const nlohmann::ordered_json &body = {{"useModel", "X"}},
                 HttpMethod method = HttpMethod::Post)
    {
        // Returned by value once the call has settled; the receiver lives on this stack frame, so
        // a call still running after the wait times out is left with a deleted receiver and its
        // handlers are dropped.
        Outcome outcome;
        QObject receiver;
        // Snapshot first: the wait needs a count strictly above this one, so earlier settled calls
        // cannot satisfy it.
        const int before = settled;
        send(outcome, &receiver, path, withToken, body, method);
        EXPECT_TRUE(QTest::qWaitFor([&] { return settled > before; }, 10000));
        return outcome;
    }

    bool waitSettled(int count)
    {
        // Takes an absolute count, so a test that sends several calls right after a fresh
        // environment passes the total it expects, or before + 1 for one more.
        return QTest::qWaitFor([&] { return settled >= count; }, 10000);
    }
    bool waitHeld(std::size_t count)
    {
        // Counts requests the server has received and is holding back because their reply was
        // marked heldBack(); it ensures every call is in flight before a release or a logout.
        return QTest::qWaitFor([&] { return server.heldCount() >= count; }, 10000);
    }
};

QString qs(const char *text)
{
    // Several expected texts hold non-ASCII characters such as the rupee sign, so literals are
    // read as UTF-8.
    return QString::fromUtf8(text);
}

// --- requests on the wire --------------------------------------------------------------------------------------

struct WireCase {
    // Also the test name given by the instantiation's name generator, so it must be unique and a
    // valid identifier.
    const char *name;
    // Compared with the method the server saw, and chooses the HttpMethod to send.
    const char *method;
    // Decides whether the call asks for the token and so whether an authorization header is
    // expected.
    bool withToken;
};

class JsonApiWire : public ApiServiceTest, public ::testing::WithParamInterface<WireCase> {};

} // namespace

// Checks the exact bytes and headers of one JSON call per case and the parsed reply, with a body
// built to catch reordering, escaping or length mistakes.
TEST_P(JsonApiWire, SendsTheJsonBodyWithExactlyTheHeadersOfTheCall)
{
    const WireCase &c = GetParam();
    // ordered_json keeps insertion order, so dump() yields the exact bytes the server must
    // receive; the nested where clause with a non-ASCII regex makes any re-serialisation or
    // escaping by the client show up as a mismatch.
    nlohmann::ordered_json body;
    body["useModel"] = "SaleInvoice";
    body["useWhere"] = {{"$and", {{{"status", 1}}, {{"name", {{"$regex", "₹ Rao"}, {"$options", "i"}}}}}}};
    body["useSort"] = {{"invDate", -1}};
    body["useLimit"] = 1500;
    body["usePage"] = 1;
    // Scripts the reply the loopback server gives to this path; nextPage is null to check that a
    // JSON null survives parsing.
    server.script(
        "common/getAll",
        Reply::with(200,
                    R"({"message":"Fetched","data":{"docs":[{"_id":"a1"}],"hasNextPage":false,"nextPage":null}})"));

    // Only POST and PUT appear in the table, so anything other than "PUT" means POST.
    const HttpMethod method = std::string(c.method) == "PUT" ? HttpMethod::Put : HttpMethod::Post;
    const Outcome outcome = call(QStringLiteral("common/getAll"), c.withToken, body, method);

    // Exactly one request: the client neither retries nor sends a preliminary request for a plain
    // successful call.
    ASSERT_EQ(server.requestCount(), 1u);
    const LoopbackServer::Request request = server.requests().front();
    EXPECT_EQ(request.method, c.method);
    // The base from server.apiBase() ends in /varnell/_api/ and the call path is appended to it.
    EXPECT_EQ(request.path, "/varnell/_api/common/getAll");
    EXPECT_EQ(request.body, body.dump()); // keys in the order they were built, UTF-8
    EXPECT_EQ(request.header("content-type"), "application/json");
    // The length is counted in bytes of the UTF-8 dump, so the multi-byte characters in the regex
    // must be counted as bytes, not characters.
    EXPECT_EQ(request.header("content-length"), std::to_string(body.dump().size()));
    if (c.withToken) {
        EXPECT_EQ(request.header("authorization"), "Bearer tok-123");
    } else {
        EXPECT_FALSE(request.hasHeader("authorization"));
    }
    // No cookie is ever sent, even on a first call where none could have been stored.
    EXPECT_FALSE(request.hasHeader("cookie"));

    ASSERT_TRUE(outcome.reply);
    EXPECT_EQ(outcome.reply->status(), 200);
    EXPECT_EQ(outcome.reply->message(), QStringLiteral("Fetched"));
    // envelope() gives the parsed JSON and body() the raw text, so both views of the same reply
    // are checked.
    EXPECT_EQ(outcome.reply->envelope()["data"]["docs"][0]["_id"], "a1");
    EXPECT_TRUE(outcome.reply->envelope()["data"]["nextPage"].is_null());
    EXPECT_TRUE(outcome.reply->body().startsWith("{\"message\":\"Fetched\""));
    // A successful call shows nothing through the failure sink.
    EXPECT_TRUE(sink->shown.isEmpty());
}

// The name generator turns each case's name into the test's suffix, e.g.
// Calls/JsonApiWire.SendsTheJsonBodyWithExactlyTheHeadersOfTheCall/PutWithToken.
INSTANTIATE_TEST_SUITE_P(Calls, JsonApiWire,
                         ::testing::Values(WireCase{"PostWithToken", "POST", true},
                                           WireCase{"PostWithoutToken", "POST", false},
                                           WireCase{"PutWithToken", "PUT", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The server offers a cookie on every reply; two calls, one without and one with the token, show
// no cookie is replayed on either path.
TEST_F(ApiServiceTest, CookiesFromTheServerAreNeitherKeptNorSent)
{
    // The scripted reply carries a Set-Cookie header on top of a normal success body.
    Reply withCookie = Reply::with(200, R"({"message":"Welcome","data":"t"})");
    withCookie.headers = {{"Set-Cookie", "sid=abc; Path=/"}};
    server.script("entry/signIn", withCookie);

    call(QStringLiteral("entry/signIn"), false);
    call(QStringLiteral("entry/signIn"), true);

    // Covers both requests, including the second, which is the one a cookie jar would have filled.
    for (const auto &request : server.requests())
        EXPECT_FALSE(request.hasHeader("cookie"));
}

// Turns on every varnell logging category, captures all messages during a success and a 401, and
// checks that no line holds the token value.
TEST_F(ApiServiceTest, TokenIsNeverLogged)
{
    // Static because the handler below is a capture-less lambda turned into a plain function
    // pointer, which can reach only static storage; cleared because a static persists across runs
    // in one process.
    static QStringList captured;
    captured.clear();
    // Enables every varnell.* category so debug lines that might print headers are actually
    // emitted and captured.
    QLoggingCategory::setFilterRules(QStringLiteral("varnell.*=true"));
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) { captured << text; });
    server.script("common/getOne", Reply::with(200, R"({"message":"ok"})"));
    // A 401 with a token drives the session-expiry path, which logs more than a success.
    server.script("common/getAll", Reply::with(401, R"({"message":"Invalid Token"})"));

    call(QStringLiteral("common/getOne"), true);
    call(QStringLiteral("common/getAll"), true);

    // Handler and filter rules are restored before any assertion, so later tests log normally
    // whatever the outcome here.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    // Guards against passing vacuously: if nothing was captured, the loop below would check
    // nothing.
    EXPECT_FALSE(captured.isEmpty());
    for (const QString &line : captured)
        EXPECT_FALSE(line.contains(QStringLiteral("tok-123"))) << line.toStdString();
}

// --- failure path ----------------------------------------------------------------------------------------------

namespace {

// One row per scripted status and body, with the failure kind, the toast shown at once and whether
// the session ends.
struct FailureCase {
    const char *name;
    int status;
    const char *body;
    bool withToken;
    std::optional<Kind> kind; // nullopt: the call succeeds
    // Tested by its first character, so an empty string means the sink must stay empty.
    const char *toast;        // shown at once; "" for none
    // Whether the recording logout is asked to sign out exactly once.
    bool signsOut;
    // Rows that test reads or the sign-up path override this default.
    const char *path = "common/updateOne"; // a write, keyed when sent with the token
};

class FailurePath : public ApiServiceTest, public ::testing::WithParamInterface<FailureCase> {};

// The one text after a write whose outcome is unknown.
const char *const unknownOutcome =
    "No readable answer came from the server: this may have been saved. Save again will not save it twice.";

// Kept as a named constant because the MalformedTokenWithoutToken row expects exactly this server
// text as its toast.
const char *const malformedToken =
    "FastifyError [FST_JWT_AUTHORIZATION_TOKEN_INVALID]: Authorization token is invalid: The token is malformed.";

} // namespace

// Sends every row as a PUT and checks the kind, the status carried in the failure, the immediate
// toast and the sign-out count; for sign-out rows the sink stays empty and the "Login Session
// Expired" toast comes only after the logout's clock runs.
TEST_P(FailurePath, ReportsOnceAndFailsTheCaller)
{
    const FailureCase &c = GetParam();
    server.script(c.path, Reply::with(c.status, c.body));

    const Outcome outcome = call(qs(c.path), c.withToken, {{"useModel", "X"}}, HttpMethod::Put);

    // Rows without a kind are successes: only the reply handler may have run.
    if (!c.kind) {
        EXPECT_TRUE(outcome.reply);
        EXPECT_FALSE(outcome.failure);
    } else {
        ASSERT_TRUE(outcome.failure);
        EXPECT_EQ(outcome.failure->kind, *c.kind);
        EXPECT_EQ(outcome.failure->status, c.status);
        EXPECT_FALSE(outcome.reply);
    }
    // An empty toast text means the sink must have received nothing.
    const QStringList expectedToasts = *c.toast ? QStringList{qs(c.toast)} : QStringList{};
    EXPECT_EQ(sink->shown, expectedToasts);
    // Sign-out is requested at once, but its effects on the token and the journal are delayed
    // until the clock moves.
    EXPECT_EQ(logout.signOutCount(), c.signsOut ? 1 : 0);

    // Advancing the recording logout's clock by 1500 lets its delayed work run, which clears the
    // token and records the toast.
    logout.clock.advance(1500);
    if (c.signsOut) {
        EXPECT_TRUE(logout.token.isEmpty());
        EXPECT_EQ(logout.journal.last(), QStringLiteral("toast Login Session Expired"));
        // A call that ends the session carries the same text the logout shows.
        EXPECT_EQ(outcome.failure->message, QStringLiteral("Login Session Expired"));
    } else {
        // For every other row the session is untouched: the token is still the one set up for the
        // test and the logout did nothing.
        EXPECT_EQ(logout.token, QStringLiteral("tok-123"));
        EXPECT_TRUE(logout.journal.isEmpty());
    }
}

// Readable refusals show their message with the first "NotAcceptableError: " prefix and anything
// before it removed, up to the next such prefix: "NotAcceptableError: First NotAcceptableError:
// Second" shows "First " with its space, and "Error: NotAcceptableError: Duplicate" shows
// "Duplicate". Token texts end the session only on calls sent with the token. An empty stripped
// message falls back to "Unexpected Server Reply (HTTP n)". On a keyed write, any body without a
// readable message, including a 200 that is an array or lacks message, is OutcomeUnknown; a 200
// with message and no data succeeds.
INSTANTIATE_TEST_SUITE_P(
    Table, FailurePath,
    ::testing::Values(
        FailureCase{"PlainMessage", 406, R"({"message":"SKU Already Exists"})", true, Kind::ServerRefused,
                    "SKU Already Exists", false},
        FailureCase{"NotAcceptablePrefixStripped", 406, R"({"message":"NotAcceptableError: Stock Not Found"})", true,
                    Kind::ServerRefused, "Stock Not Found", false},
        FailureCase{"NotAcceptableUpToSecond", 406,
                    R"({"message":"NotAcceptableError: First NotAcceptableError: Second"})", true, Kind::ServerRefused,
                    "First ", false},
        FailureCase{"NotAcceptableInTheMiddle", 406, R"({"message":"Error: NotAcceptableError: Duplicate"})", true,
                    Kind::ServerRefused, "Duplicate", false},
        FailureCase{"InvalidTokenWithToken", 401, R"({"message":"Invalid Token"})", true, Kind::SessionExpired, "",
                    true},
        FailureCase{"WrappedInvalidTokenWithToken", 406, R"({"message":"NotAcceptableError: Invalid Token"})", true,
                    Kind::SessionExpired, "", true},
        FailureCase{"InvalidLoginWithToken", 401, R"({"message":"Invalid Login!"})", true, Kind::SessionExpired, "",
                    true},
        FailureCase{
            "MalformedTokenWithToken", 401,
            R"({"statusCode":401,"message":"FastifyError [FST_JWT_AUTHORIZATION_TOKEN_INVALID]: Authorization token is invalid: The token is malformed."})",
            true, Kind::SessionExpired, "", true},
        FailureCase{"InvalidLoginAtSignIn", 401, R"({"message":"Invalid Login!"})", false, Kind::ServerRefused,
                    "Invalid Login!", false},
        FailureCase{"InvalidTokenWithoutToken", 401, R"({"message":"Invalid Token"})", false, Kind::ServerRefused,
                    "Invalid Token", false},
        FailureCase{
            "MalformedTokenWithoutToken", 401,
            R"({"message":"FastifyError [FST_JWT_AUTHORIZATION_TOKEN_INVALID]: Authorization token is invalid: The token is malformed."})",
            false, Kind::ServerRefused, malformedToken, false},
        // A write of a signed-in member counts as saved or refused only on the server's readable answer; anything
        // else may stand for a write the server saved before the answer was lost or replaced on the way.
        FailureCase{"NoMessage", 500, R"({"error":"boom"})", true, Kind::OutcomeUnknown, unknownOutcome, false},
        FailureCase{"EmptyMessage", 400, R"({"message":"NotAcceptableError: "})", true, Kind::ServerRefused,
                    "Unexpected Server Reply (HTTP 400)", false},
        FailureCase{"NullMessage", 400, R"({"message":null})", true, Kind::OutcomeUnknown, unknownOutcome, false},
        FailureCase{"NotJson", 502, "<html>Bad Gateway</html>", true, Kind::OutcomeUnknown, unknownOutcome, false},
        FailureCase{"EmptyBody", 503, "", true, Kind::OutcomeUnknown, unknownOutcome, false},
        FailureCase{"GatewayTimeoutWithJson", 504, R"({"message":"upstream timed out"})", true, Kind::OutcomeUnknown,
                    unknownOutcome, false},
        FailureCase{"ErrorPage", 500, "<html><h1>Internal Server Error</h1></html>", true, Kind::OutcomeUnknown,
                    unknownOutcome, false},
        FailureCase{"SuccessWithBrokenJson", 200, R"({"message":"Saved","data":{)", true, Kind::OutcomeUnknown,
                    unknownOutcome, false},
        FailureCase{"SuccessOfAnotherShape", 200, R"({"ok":true})", true, Kind::OutcomeUnknown, unknownOutcome, false},
        FailureCase{"SuccessWithoutData", 200, R"({"message":"Saved"})", true, std::nullopt, "", false},
        FailureCase{"SuccessAsHtml", 200, "<html>Welcome</html>", true, Kind::OutcomeUnknown, unknownOutcome, false},
        FailureCase{"SuccessAsArray", 200, R"([{"message":"Saved","data":{}}])", true, Kind::OutcomeUnknown,
                    unknownOutcome, false},
        // Reads, and calls without a token (which the server never keys), keep the plain failure path.
        FailureCase{"ReadFromGateway", 502, "<html>Bad Gateway</html>", true, Kind::ServerRefused,
                    "Unexpected Server Reply (HTTP 502)", false, "common/getAll"},
        FailureCase{"ReadWithEmptyBody", 503, "", true, Kind::ServerRefused, "Unexpected Server Reply (HTTP 503)",
                    false, "common/getAll"},
        FailureCase{"SignUpFromGateway", 504, "", false, Kind::ServerRefused, "Unexpected Server Reply (HTTP 504)",
                    false, "entry/signUp"},
        FailureCase{"RedirectIsNotFollowed", 302, R"({"message":"Moved"})", true, Kind::ServerRefused, "Moved", false},
        FailureCase{"TokenErrorTextInASuccess", 200, R"({"message":"Invalid Token","data":{}})", true, std::nullopt, "",
                    false}),
    [](const auto &info) { return std::string(info.param.name); });

// A refused connection and a held reply past the transfer time-out both end as NoReply with the
// same toast, and neither signs out.
TEST_F(ApiServiceTest, NoReplyIsServerNotAvailableWithoutSignOut)
{
    // Refused: a port nobody listens on.
    quint16 closedPort = 0;
    {
        // Listens on a free local port and closes when the block ends, leaving a port that, in
        // practice, nobody listens on, so the call's connect is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    // Keeps the /varnell/_api/ ending and a loopback address, so the settings are accepted and the
    // failure comes from the network alone.
    useEnvironment(QStringLiteral("http://127.0.0.1:%1/varnell/_api/").arg(closedPort));
    const Outcome refused = call(QStringLiteral("common/getAll"), true);
    ASSERT_TRUE(refused.failure);
    EXPECT_EQ(refused.failure->kind, Kind::NoReply);
    EXPECT_EQ(refused.failure->message, QStringLiteral("Server Not Available!"));

    // Time-out: the server accepts but never answers within the transfer time-out.
    useEnvironment(server.apiBase());
    // Far below the 5s set in useEnvironment, so the time-out, not the default, ends this call.
    env->setTransferTimeout(300ms);
    // heldBack() keeps the reply until release(), which this test never calls, so the only way out
    // is the transfer time-out.
    server.script("common/getAll", Reply::with(200, R"({"message":"late"})").heldBack());
    QElapsedTimer elapsed;
    elapsed.start();
    const Outcome timedOut = call(QStringLiteral("common/getAll"), true);
    // The 4000 ms bound proves the 300 ms time-out applied; the default of 5s would exceed it.
    EXPECT_LT(elapsed.elapsed(), 4000);
    ASSERT_TRUE(timedOut.failure);
    EXPECT_EQ(timedOut.failure->kind, Kind::NoReply);
    EXPECT_FALSE(timedOut.reply);

    // Two toasts because the sink is shared across both environments.
    EXPECT_EQ(sink->shown, (QStringList{qs("Server Not Available!"), qs("Server Not Available!")}));
    // No reply is not a session problem, so the token survives.
    EXPECT_EQ(logout.signOutCount(), 0);
}

// A TLS loopback server whose certificate chains only to a test authority: the call fails without
// that authority and succeeds once it is configured as the extra one.
TEST_F(ApiServiceTest, HttpsCertificatesAreVerifiedAgainstPlatformAndExtraAuthority)
{
    const QString dir = testlib::fixturesDir() + QStringLiteral("/api_service/");
    // Given a certificate and key, the loopback server serves HTTPS, and its apiBase() is an https
    // address.
    LoopbackServer tlsServer(QString(dir + QStringLiteral("loopback_server.pem")).toStdString(),
                             QString(dir + QStringLiteral("loopback_server.key")).toStdString());
    tlsServer.script("common/getOne", Reply::with(200, R"({"message":"Secure"})"));

    // Given only the platform's authorities, the server's certificate is not trusted: no reply.
    useEnvironment(ApiSettings::fromValues(tlsServer.apiBase(), QString(), QString()));
    const Outcome untrusted = call(QStringLiteral("common/getOne"), true);
    ASSERT_TRUE(untrusted.failure);
    EXPECT_EQ(untrusted.failure->kind, Kind::NoReply);
    EXPECT_EQ(sink->shown, QStringList{qs("Server Not Available!")});
    // The handshake failed before any request could be read, so the server recorded none.
    EXPECT_EQ(tlsServer.requestCount(), 0u);

    // Given the authority that signed it as the extra one, the call goes through.
    useEnvironment(ApiSettings::fromValues(tlsServer.apiBase(), QString(), dir + QStringLiteral("extra_ca.pem")));
    const Outcome trusted = call(QStringLiteral("common/getOne"), true);
    ASSERT_TRUE(trusted.reply) << trusted.failure->description.toStdString();
    EXPECT_EQ(trusted.reply->message(), QStringLiteral("Secure"));
    // The token is sent once the connection is trusted.
    EXPECT_EQ(tlsServer.requests().front().header("authorization"), "Bearer tok-123");
}

// --- sessions --------------------------------------------------------------------------------------------------

TEST_F(ApiServiceTest, SeveralTokenFailuresGiveOneSignOutAndOneToast)
{
    // All three calls get the same 401, held so they are answered together, after all three are in
    // flight.
    server.script("common/getAll", Reply::with(401, R"({"message":"Invalid Token"})").heldBack());
    Outcome outcomes[3];
    QObject receiver;
    for (Outcome &outcome : outcomes)
        send(outcome, &receiver, QStringLiteral("common/getAll"), true);
    // Waiting until the server holds all three ensures they were sent under the same session
    // before any answer arrives.
    ASSERT_TRUE(waitHeld(3));
    // Releases the held requests so their replies go out.
    server.release();
    ASSERT_TRUE(waitSettled(3));

    // Only one sign-out for the whole burst: the first answer to settle ends the session and
    // reports SessionExpired, and the rest arrive after it ended and report SessionEnded.
    EXPECT_EQ(logout.signOutCount(), 1);
    int expired = 0;
    int ended = 0;
    for (const Outcome &outcome : outcomes) {
        ASSERT_TRUE(outcome.failure);
        expired += outcome.failure->kind == Kind::SessionExpired;
        ended += outcome.failure->kind == Kind::SessionEnded;
    }
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(ended, 2);
    // Nothing goes through the sink: the one toast of the burst is the logout's, and it waits for
    // the clock.
    EXPECT_TRUE(sink->shown.isEmpty());
    logout.clock.advance(1500);
    // Exactly one toast line in the journal, not one per failed call.
    EXPECT_EQ(logout.journal.filter(qs("toast")), QStringList{qs("toast Login Session Expired")});

    // A stale screen asking again while signed out does not sign out again ...
    call(QStringLiteral("common/getAll"), true);
    EXPECT_EQ(logout.signOutCount(), 1);
    // ... but after the next sign-in an expired session does.
    logout.token = QStringLiteral("tok-456");
    call(QStringLiteral("common/getAll"), true);
    EXPECT_EQ(logout.signOutCount(), 2);
}

// A reply that arrives after a local logout is discarded for the call that carried the token,
// whatever its status, while a sign-in call sent without the token gets its reply.
TEST_F(ApiServiceTest, RepliesOfAnEndedSessionAreDropped)
{
    // Both replies are held so the logout can happen while both calls are in flight.
    server.script("common/getOne", Reply::with(200, R"({"message":"ok","data":{"_id":"s1"}})").heldBack());
    server.script("entry/signIn", Reply::with(200, R"({"message":"Welcome","data":"t"})").heldBack());
    Outcome withToken;
    Outcome signIn;
    QObject receiver;
    send(withToken, &receiver, QStringLiteral("common/getOne"), true);
    send(signIn, &receiver, QStringLiteral("entry/signIn"), false);
    ASSERT_TRUE(waitHeld(2));

    // Ends the session locally while the two replies are still held by the server.
    dynamic_utils::localLogoutAction(QStringLiteral("Logout Successfully"));
    server.release();
    ASSERT_TRUE(waitSettled(2));

    // The token-bearing call got a 200, yet its handler sees a failure, because the session that
    // sent it has ended.
    EXPECT_FALSE(withToken.reply);
    ASSERT_TRUE(withToken.failure);
    EXPECT_EQ(withToken.failure->kind, Kind::SessionEnded);
    EXPECT_TRUE(signIn.reply); // not tied to a session
    // A dropped reply is not reported to the user.
    EXPECT_TRUE(sink->shown.isEmpty());
}

// --- receivers -------------------------------------------------------------------------------------------------

namespace {

// One row per held reply of an insert; toast is the text expected in the sink once the reply lands
// with no receiver left, "" for none.
struct GoneCase {
    const char *name;
    int status;
    const char *body;
    const char *toast;
};

class ReceiverGone : public ApiServiceTest, public ::testing::WithParamInterface<GoneCase> {};

} // namespace

TEST_P(ReceiverGone, HandlersAreDroppedButFailuresStillReported)
{
    const GoneCase &c = GetParam();
    server.script("common/insertOne", Reply::with(c.status, c.body).heldBack());
    // Created on the heap so it can be deleted while the call is in flight.
    auto *receiver = new QObject;
    bool handled = false;
    // The handlers touch the receiver, as real ones do: running them now would be a use after free.
    BasicApiProvider(env.get()).jsonApi(
        QStringLiteral("common/insertOne"), HttpMethod::Post, {{"useModel", "X"}}, true, receiver,
        [&handled, receiver](const ApiReply &) {
            // Touches the receiver, so running this handler after the delete would write through a
            // dangling pointer.
            receiver->setObjectName(QStringLiteral("reply"));
            handled = true;
        },
        [&handled, receiver](const ApiFailure &) {
            receiver->setObjectName(QStringLiteral("failure"));
            handled = true;
        });
    ASSERT_TRUE(waitHeld(1));

    // Deleted before the held reply is released, so the reply lands after the receiver is gone.
    delete receiver;
    server.release();
    ASSERT_TRUE(waitSettled(1));

    // Neither handler ran, yet the call still settled.
    EXPECT_FALSE(handled);
    const QStringList expectedToasts = *c.toast ? QStringList{qs(c.toast)} : QStringList{};
    // A failure is still toasted without a receiver; a success shows nothing.
    EXPECT_EQ(sink->shown, expectedToasts);
}

// One success and one refusal, with the refusal's prefix stripped in the expected toast.
INSTANTIATE_TEST_SUITE_P(Table, ReceiverGone,
                         ::testing::Values(GoneCase{"Success", 200, R"({"message":"Saved","data":{}})", ""},
                                           GoneCase{"Failure", 406, R"({"message":"NotAcceptableError: Nope"})",
                                                    "Nope"}),
                         [](const auto &info) { return std::string(info.param.name); });

// --- addresses -------------------------------------------------------------------------------------------------

TEST_F(ApiServiceTest, PlainHttpToAnotherHostIsRefusedWithoutSending)
{
    // A named host and a private address, both over plain http and neither loopback, are refused
    // before anything is sent, for JSON calls and uploads alike.
    for (const char *base : {"http://shop.example.in/varnell/_api/", "http://192.168.1.5:8080/varnell/_api/"}) {
        SCOPED_TRACE(base);
        useEnvironment(qs(base));
        int started = 0;
        // Counts every reply the environment's network manager finishes; zero at the end proves
        // nothing reached the network.
        QObject::connect(env->network(), &QNetworkAccessManager::finished, [&started] { ++started; });
        Outcome json;
        Outcome upload;
        QObject receiver;
        send(json, &receiver, QStringLiteral("common/getAll"), true);
        // An upload with no progress callback, sent to the same refused address.
        BasicApiProvider(env.get()).formApi(
            QStringLiteral("common/media/documents"), QByteArray(10, 'x'), {}, &receiver,
            [&upload](const ApiReply &r) { upload.reply = r; }, [&upload](const ApiFailure &f) { upload.failure = f; });
        EXPECT_FALSE(json.done()); // outcomes come from the event loop, never from inside the call

        // Both refusals still settle through the event loop, so the settled count reaches two.
        ASSERT_TRUE(waitSettled(2));
        for (const Outcome *outcome : {&json, &upload}) {
            ASSERT_TRUE(outcome->failure);
            EXPECT_EQ(outcome->failure->kind, Kind::Refused);
        }
        // No request was started for either call.
        EXPECT_EQ(started, 0);
        EXPECT_EQ(sink->shown,
                  (QStringList{qs("Insecure Server Address Refused!"), qs("Insecure Server Address Refused!")}));
        // Cleared because the sink is shared across the loop's environments and each pass expects
        // exactly its own two toasts.
        sink->shown.clear();
    }
}

// An HTTPS base that lacks the required /varnell/_api/ ending makes every call fail as Refused
// before sending, with a toast naming the setting.
TEST_F(ApiServiceTest, InvalidSettingsRefuseEveryCall)
{
    useEnvironment(ApiSettings::fromValues(qs("https://shop.example.in/api/"), QString(), QString()));

    const Outcome outcome = call(QStringLiteral("common/getAll"), true);

    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->kind, Kind::Refused);
    // The toast names the setting to fix rather than a network error.
    EXPECT_EQ(sink->shown, QStringList{qs("VARNELL_API_BASE must end with /varnell/_api/")});
    // The server saw nothing, since the refusal happens before any request.
    EXPECT_EQ(server.requestCount(), 0u);
}

// A provider built with no environment fails each call as NotConfigured and shows nothing, since
// there is no environment to report through.
TEST_F(ApiServiceTest, WithoutEnvironmentTheCallFailsQuietly)
{
    Outcome outcome;
    QObject receiver;
    BasicApiProvider(nullptr).jsonApi(
        QStringLiteral("common/getAll"), HttpMethod::Post, {}, true, &receiver,
        [&outcome](const ApiReply &r) { outcome.reply = r; }, [&outcome](const ApiFailure &f) { outcome.failure = f; });

    // With no environment there is no callSettled signal to count, so the wait polls the outcome
    // instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.done(); }, 5000));
    EXPECT_EQ(outcome.failure->kind, Kind::NotConfigured);
    EXPECT_TRUE(sink->shown.isEmpty());
}

// --- upload ----------------------------------------------------------------------------------------------------

// The server keeps the extension of the name a file is sent under: each kind of picture goes under its own.
TEST(UploadNames, APictureIsSentUnderTheNameOfWhatItIs)
{
    // Each case pairs the leading bytes of a file with the name it must be sent under; the last
    // two show that bytes too short to match any kind, or none at all, give the default name.
    const struct {
        QByteArray bytes;
        const char *name;
    } cases[] = {
        {QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), "picture.jpg"},
        {QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16), "picture.png"},
        {QByteArray("GIF89a\x01\x00"), "picture.gif"},
        {QByteArray("RIFF\x10\x00\x00\x00WEBPVP8 ", 16), "picture.webp"},
        {QByteArray("%PDF-1.7\n"), "document.pdf"},
        // Unknown bytes and a PNG cut short keep the name every upload had.
        {QByteArray("\x89PN"), "picture.jpg"},
        {QByteArray(), "picture.jpg"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(upload_names::pictureName(c.bytes), QString::fromLatin1(c.name)) << c.name;
}

// Uploads 1000 bytes and checks the multipart request, the field and file names, the exact content
// and the progress values.
TEST_F(ApiServiceTest, UploadSendsOneFilePartAndReportsProgressUpTo100)
{
    server.script("common/media/documents", Reply::with(200, R"({"message":"Uploaded","data":"f-1.jpg"})"));
    // Bytes cycle through every value from 0 to 255, zeros included, so any text conversion of the
    // content fails the exact comparison below.
    QByteArray bytes(1000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i % 256);
    // Collects each progress value the upload reports.
    std::vector<double> progress;
    Outcome outcome;
    QObject receiver;

    BasicApiProvider(env.get()).formApi(
        QStringLiteral("common/media/documents"), bytes, [&progress](double value) { progress.push_back(value); },
        &receiver, [&outcome](const ApiReply &r) { outcome.reply = r; },
        [&outcome](const ApiFailure &f) { outcome.failure = f; });
    ASSERT_TRUE(waitSettled(1));

    ASSERT_TRUE(outcome.reply);
    EXPECT_EQ(outcome.reply->envelope()["data"], "f-1.jpg");
    ASSERT_EQ(server.requestCount(), 1u);
    const LoopbackServer::Request request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/varnell/_api/common/media/documents");
    EXPECT_EQ(request.header("authorization"), "Bearer tok-123");
    EXPECT_EQ(request.header("content-type").rfind("multipart/form-data; boundary=", 0), 0u)
        << request.header("content-type");
    // More than the 1000 content bytes, because the boundaries and part headers add to the length.
    EXPECT_GT(std::stoi(request.header("content-length")), 1000);
    ASSERT_EQ(request.files.size(), 1u);
    EXPECT_EQ(request.files[0].name, "mediaFile");
    // The bytes start 0, 1, 2, matching no known kind, so the default name is used.
    EXPECT_EQ(request.files[0].filename, "picture.jpg");
    // The part type is generic whatever name the bytes give.
    EXPECT_EQ(request.files[0].contentType, "application/octet-stream");
    EXPECT_EQ(request.files[0].content, bytes.toStdString());

    ASSERT_FALSE(progress.empty());
    // The last report is exactly 100; each one is a whole number in [0, 100] and none goes down.
    EXPECT_EQ(progress.back(), 100.0);
    for (std::size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i], std::round(progress[i]));
        EXPECT_GE(progress[i], 0.0);
        EXPECT_LE(progress[i], 100.0);
        if (i > 0) {
            EXPECT_GE(progress[i], progress[i - 1]);
        }
    }
}

// --- writes named by a key --------------------------------------------------------------------------------------

namespace {

struct KeyedPathCase {
    const char *name;
    const char *path;
    HttpMethod method;
    bool withToken;
    bool keyed;
};

class KeyedPaths : public ApiServiceTest, public ::testing::WithParamInterface<KeyedPathCase> {};

// Accepts only 32 lowercase hexadecimal characters, the form of every key a write carries; an
// empty string or uppercase letters fail.
bool isWriteKey(const std::string &key)
{
    return key.size() == 32 && key.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

// Sends each path twice with different bodies: a write carries a key on both requests and the two
// differ, while a read carries none.
TEST_P(KeyedPaths, GivenACallWhenItIsSentThenAWriteCarriesAKeyOfItsOwnAndAReadNone)
{
    const KeyedPathCase &c = GetParam();
    // The first call is answered, and the second has another body, so either way the second write
    // cannot reuse the first key.
    call(qs(c.path), c.withToken, {{"useModel", "X"}}, c.method);
    call(qs(c.path), c.withToken, {{"useModel", "Y"}}, c.method);

    ASSERT_EQ(server.requestCount(), 2u);
    const std::string first = server.requests()[0].header("idempotency-key");
    const std::string second = server.requests()[1].header("idempotency-key");
    if (c.keyed) {
        EXPECT_TRUE(isWriteKey(first)) << first;
        EXPECT_TRUE(isWriteKey(second)) << second;
        EXPECT_NE(first, second);
    } else {
        EXPECT_FALSE(server.requests()[0].hasHeader("idempotency-key"));
        EXPECT_FALSE(server.requests()[1].hasHeader("idempotency-key"));
    }
}

// Fetches, reports, the software version and logOut carry no key; inserts, updates, saves, SMS,
// password change and sign-up do, sign-up even without a token.
INSTANTIATE_TEST_SUITE_P(
    Calls, KeyedPaths,
    ::testing::Values(KeyedPathCase{"GetAll", "common/getAll", HttpMethod::Post, true, false},
                      KeyedPathCase{"GetOne", "common/getOne", HttpMethod::Post, true, false},
                      KeyedPathCase{"GetMultipleAll", "common/getMultipleAll", HttpMethod::Post, true, false},
                      KeyedPathCase{"TypeData", "common/typeData", HttpMethod::Post, true, false},
                      KeyedPathCase{"SoftwareVersion", "common/getSoftwareVersion", HttpMethod::Post, false, false},
                      KeyedPathCase{"DashboardData", "custom/dashboardData", HttpMethod::Post, true, false},
                      KeyedPathCase{"ProfitLoss", "custom/getProfitLoss", HttpMethod::Post, true, false},
                      KeyedPathCase{"UploadSale", "custom/getUploadSale", HttpMethod::Post, true, false},
                      KeyedPathCase{"CurrentStock", "custom/getCurrentStock", HttpMethod::Post, true, false},
                      KeyedPathCase{"InsertOne", "common/insertOne", HttpMethod::Post, true, true},
                      KeyedPathCase{"UpdateOne", "common/updateOne", HttpMethod::Put, true, true},
                      KeyedPathCase{"SaveSale", "custom/saveSale", HttpMethod::Post, true, true},
                      KeyedPathCase{"SavePayment", "custom/savePayment", HttpMethod::Post, true, true},
                      KeyedPathCase{"SendSms", "share/sendSms", HttpMethod::Post, true, true},
                      KeyedPathCase{"ChangePassword", "entry/changePassword", HttpMethod::Post, true, true},
                      KeyedPathCase{"LogOut", "entry/logOut", HttpMethod::Post, true, false},
                      KeyedPathCase{"SignUp", "entry/signUp", HttpMethod::Post, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

// The REST client against the scripted server through a relay that can lose replies after the server has answered.
class LostReplyTest : public ApiServiceTest {
protected:
    // Declared in the derived class, so it is built after the base's server and server.port() is
    // already listening.
    DroppingRelay relay{server.port()};

    // Replaces the base SetUp, so the environment talks to the relay and every request passes
    // through it to the server.
    void SetUp() override
    {
        useEnvironment(QStringLiteral("http://127.0.0.1:%1/varnell/_api/").arg(relay.port()));
        // Default reply for inserts; tests that need another reply script it again.
        server.script("common/insertOne", Reply::with(200, R"({"message":"Color Added Successfully","data":{}})"));
    }

    // The keys of the writes the server received, in order.
    std::vector<std::string> keysReceived(const std::string &pathEnd) const
    {
        // Reads the key header of each received request whose path ends with pathEnd, in arrival
        // order, so back() is the latest send.
        std::vector<std::string> keys;
        for (const LoopbackServer::Request &request : server.requests()) {
            if (request.path.ends_with(pathEnd))
                keys.push_back(request.header("idempotency-key"));
        }
        return keys;
    }
};

} // namespace

namespace {

struct QtResendCase {
    const char *name;
    bool keptAlive; // the write goes on a connection a read opened before
    int dropped;    // replies lost, -1 for every one
    bool answered;
};

class QtResend : public LostReplyTest, public ::testing::WithParamInterface<QtResendCase> {};

} // namespace

// What the network layer of Qt 6.4 does when the connection drops after a write went out and before its reply: it
// sends the write again by itself, once, on a new connection, kept-alive connection or not, so the server sees it
// twice; when that reply is lost too the call fails with no reply. The key goes with the resend, so the server knows
// the second for the first.
TEST_P(QtResend, GivenAWriteWhoseConnectionDropsBeforeItsReplyThenQtSendsItOnceMoreWithItsKey)
{
    // Drops the reply to the first insert, or to every one, and checks that the write was sent
    // twice with the same body and key, on different connections.
    const QtResendCase &c = GetParam();
    if (c.keptAlive) {
        // A read first, so an open connection exists for the write to reuse.
        ASSERT_TRUE(call(qs("common/getAll"), true).reply);
    }
    // Drops as many insert replies as the case says, after the server has answered.
    relay.dropReplies("common/insertOne", c.dropped);

    const Outcome outcome = call(qs("common/insertOne"), true, {{"useModel", "SingleValue"}});

    const std::vector<DroppingRelay::Seen> sent = relay.seen("common/insertOne");
    // Exactly two sends although the client asked once.
    ASSERT_EQ(sent.size(), 2u) << "sent once by the call and once more by Qt";
    if (c.keptAlive) {
        // With a read before it, the write went out on the read's connection.
        EXPECT_EQ(sent[0].connection, relay.seen("common/getAll").front().connection);
    }
    EXPECT_TRUE(sent[0].replyDropped);
    // The second send used a new connection.
    EXPECT_NE(sent[1].connection, sent[0].connection);
    EXPECT_EQ(sent[1].body, sent[0].body);
    EXPECT_TRUE(isWriteKey(sent[0].idempotencyKey));
    // Both sends carry the same key, which lets the server tell the resend for the first write.
    EXPECT_EQ(sent[1].idempotencyKey, sent[0].idempotencyKey);
    // If the resend was answered, its reply is the call's and nothing is toasted; if it was lost
    // too, the write's outcome is unknown.
    if (c.answered) {
        EXPECT_TRUE(outcome.reply) << "the resend's reply is the call's";
        EXPECT_TRUE(sink->shown.isEmpty());
    } else {
        ASSERT_TRUE(outcome.failure);
        EXPECT_EQ(outcome.failure->kind, Kind::OutcomeUnknown);
        EXPECT_EQ(sink->shown, QStringList{qs(unknownOutcome)});
    }
}

INSTANTIATE_TEST_SUITE_P(Connections, QtResend,
                         ::testing::Values(QtResendCase{"KeptAliveLostOnce", true, 1, true},
                                           QtResendCase{"FreshLostOnce", false, 1, true},
                                           QtResendCase{"KeptAliveLostEveryTime", true, -1, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Every reply to an insert is lost until keepReplies; the same body keeps its key across attempts,
// another body gets its own, and any readable answer, success or refusal, frees the key.
TEST_F(LostReplyTest, GivenAWriteWithoutReplyWhenTheSameWriteIsSentAgainThenItKeepsItsKeyUntilAReadableAnswer)
{
    const nlohmann::ordered_json colour = {{"useModel", "SingleValue"}, {"useData", {{"valueName", "Teal"}}}};
    const nlohmann::ordered_json otherColour = {{"useModel", "SingleValue"}, {"useData", {{"valueName", "Coral"}}}};
    // -1 drops every insert reply until keepReplies is called.
    relay.dropReplies("common/insertOne", -1);

    // No reply, twice: the outcome is unknown both times, and the Save pressed again sends the same write.
    const Outcome lost = call(qs("common/insertOne"), true, colour);
    ASSERT_TRUE(lost.failure);
    EXPECT_EQ(lost.failure->kind, Kind::OutcomeUnknown);
    // The key the server saw for the first, lost write.
    const std::string key = keysReceived("common/insertOne").back();
    EXPECT_TRUE(isWriteKey(key));
    // The same body sent again goes under the same key.
    ASSERT_TRUE(call(qs("common/insertOne"), true, colour).failure);
    EXPECT_EQ(keysReceived("common/insertOne").back(), key);
    // Another write meanwhile is another write.
    ASSERT_TRUE(call(qs("common/insertOne"), true, otherColour).failure);
    const std::string otherKey = keysReceived("common/insertOne").back();
    EXPECT_NE(otherKey, key);

    // Answered at last, under the same key; after that reply the same values are a new write.
    relay.keepReplies("common/insertOne");
    // Now answered, the retry still uses the kept key.
    ASSERT_TRUE(call(qs("common/insertOne"), true, colour).reply);
    EXPECT_EQ(keysReceived("common/insertOne").back(), key);
    // After the readable answer the same values are a new write with a new key.
    ASSERT_TRUE(call(qs("common/insertOne"), true, colour).reply);
    EXPECT_NE(keysReceived("common/insertOne").back(), key);

    // A refusal is a reply too: the other write, answered now with one, is a new write when sent again.
    server.script("common/insertOne", Reply::with(409, R"({"message":"Already there"})"));
    ASSERT_TRUE(call(qs("common/insertOne"), true, otherColour).failure);
    EXPECT_EQ(keysReceived("common/insertOne").back(), otherKey);
    server.script("common/insertOne", Reply::with(200, R"({"message":"Color Added Successfully","data":{}})"));
    ASSERT_TRUE(call(qs("common/insertOne"), true, otherColour).reply);
    EXPECT_NE(keysReceived("common/insertOne").back(), otherKey);
    // No unanswered write is left once both have had a readable answer.
    EXPECT_EQ(env->writeKeys().pending(), 0);
}

// A 200 whose body is cut-off JSON or HTML counts as no readable answer: the outcome is unknown
// and the key stays pending until a readable reply.
TEST_F(LostReplyTest, GivenAnAnswerThatCannotBeReadWhenTheWriteIsSentAgainThenItKeepsItsKeyUntilAReadableOne)
{
    const nlohmann::ordered_json colour = {{"useModel", "SingleValue"}, {"useData", {{"valueName", "Teal"}}}};
    for (const char *garbled : {R"({"message":"Color Added Successfully","data":)", "<html>Welcome</html>"}) {
        SCOPED_TRACE(garbled);
        sink->shown.clear();
        // Only the first reply is swapped for the garbled one; the retry below gets the server's
        // real reply.
        relay.replaceReplies("common/insertOne", 1, DroppingRelay::reply(200, "application/json", garbled));
        const Outcome unread = call(qs("common/insertOne"), true, colour);
        ASSERT_TRUE(unread.failure);
        EXPECT_EQ(unread.failure->kind, Kind::OutcomeUnknown);
        EXPECT_EQ(sink->shown, QStringList{qs(unknownOutcome)});
        const std::string key = keysReceived("common/insertOne").back();
        // One write is left awaiting a readable answer.
        EXPECT_EQ(env->writeKeys().pending(), 1);

        // The retry goes under the pending key and gets the server's reply.
        ASSERT_TRUE(call(qs("common/insertOne"), true, colour).reply);
        EXPECT_EQ(keysReceived("common/insertOne").back(), key);
        // That readable answer clears the pending write.
        EXPECT_EQ(env->writeKeys().pending(), 0);
    }
}

// A form's save gets no answer; the edited form saved again is the same write, and the server's
// refusal, carrying the first answer, becomes a success marked as saved earlier.
TEST_F(LostReplyTest,
       GivenAFormWhoseSaveGotNoAnswerWhenItIsEditedAndSavedAgainThenItIsTheSameWriteAndItsFirstAnswerComes)
{
    const nlohmann::ordered_json colour = {{"useModel", "SingleValue"}, {"useData", {{"valueName", "Teal"}}}};
    const nlohmann::ordered_json edited = {{"useModel", "SingleValue"}, {"useData", {{"valueName", "Teal Two"}}}};
    const WriteAction form;
    // Opens a scope for the form around the call, so the write is tied to the form's id while it
    // is sent.
    const auto saveOnForm = [this](const WriteAction &action, const nlohmann::ordered_json &body) {
        const WriteAction::Scope scope(action);
        return call(qs("common/insertOne"), true, body);
    };
    QList<QByteArray> heardUnknown;
    // Records which forms are told that a write's outcome became unknown.
    QObject::connect(env.get(), &ApiEnvironment::writeOutcomeUnknown,
                     [&heardUnknown](const QByteArray &action) { heardUnknown << action; });
    relay.dropReplies("common/insertOne", -1);
    ASSERT_TRUE(saveOnForm(form, colour).failure);
    const std::string key = keysReceived("common/insertOne").back();
    // The form's write is pending with no answer.
    EXPECT_EQ(env->writeKeys().state(form.id()), WriteKeys::State::NoAnswer);
    EXPECT_EQ(heardUnknown, QList<QByteArray>{form.id()}) << "what lists the form's records is told";
    relay.keepReplies("common/insertOne");

    // The server refuses the edited values under the kept key and sends the first answer along, as ours does.
    server.script("common/insertOne",
                  Reply::with(422, R"({"message":"This Idempotency-Key was sent before with other values",)"
                                   R"("firstAnswer":{"message":"Color Added Successfully","data":{"_id":"c-1"}}})"));
    const Outcome again = saveOnForm(form, edited);
    EXPECT_EQ(keysReceived("common/insertOne").back(), key);
    ASSERT_TRUE(again.reply);
    // savedEarlier() marks a reply built from the first answer, and the message says the edits
    // were not saved.
    EXPECT_TRUE(again.reply->savedEarlier());
    EXPECT_EQ(again.reply->message(), qs("Already saved, without the changes made since: Color Added Successfully"));
    EXPECT_EQ(again.reply->envelope()["data"]["_id"], "c-1");
    // Only the unknown-outcome toast from the first save; the 422 is not shown.
    EXPECT_EQ(sink->shown, QStringList{qs(unknownOutcome)}) << "the refusal is not shown";
    EXPECT_FALSE(env->writeKeys().unanswered(form.id()));

    // A readable answer spent the key: the same form's next save, or another form's, is a new write.
    server.script("common/insertOne", Reply::with(200, R"({"message":"Color Added Successfully","data":{}})"));
    // With the key spent by that answer, the same form's next save gets a new key.
    ASSERT_TRUE(saveOnForm(form, edited).reply);
    EXPECT_NE(keysReceived("common/insertOne").back(), key);
}

// An upload that got no reply keeps its key when the same bytes are sent again, with the upload's
// own toast text, until it is answered.
TEST_F(LostReplyTest, GivenAnUploadWithoutReplyWhenTheSameFileIsSentAgainThenItKeepsItsKey)
{
    server.script("common/media/documents", Reply::with(200, R"({"message":"Uploaded","data":"f-1.jpg"})"));
    relay.dropReplies("common/media/documents", -1);
    const QByteArray picture("\xFF\xD8\xFF\xE0 picture", 12);
    // Like call(), but sends the bytes as an upload and waits for one more settled call.
    const auto upload = [this](const QByteArray &bytes) {
        Outcome outcome;
        QObject receiver;
        const int before = settled;
        BasicApiProvider(env.get()).formApi(
            qs("common/media/documents"), bytes, {}, &receiver, [&outcome](const ApiReply &r) { outcome.reply = r; },
            [&outcome](const ApiFailure &f) { outcome.failure = f; });
        EXPECT_TRUE(waitSettled(before + 1));
        return outcome;
    };

    const Outcome lost = upload(picture);
    ASSERT_TRUE(lost.failure);
    EXPECT_EQ(lost.failure->kind, Kind::OutcomeUnknown);
    // No Save was pressed for it: its retry is picking the file again.
    EXPECT_EQ(sink->shown, QStringList{QString::fromUtf16(api_failure::uploadOutcomeUnknown)});
    const std::string key = keysReceived("common/media/documents").back();
    relay.keepReplies("common/media/documents");
    // The same bytes go under the same key once the reply comes through.
    ASSERT_TRUE(upload(picture).reply);
    EXPECT_EQ(keysReceived("common/media/documents").back(), key);
    // After that answer the same bytes are a new upload.
    ASSERT_TRUE(upload(picture).reply);
    EXPECT_NE(keysReceived("common/media/documents").back(), key);
}

namespace {

// One row per part of a write changed against the first write.
struct WriteIdentityCase {
    const char *name;
    const char *method;
    const char *path;
    const char *token;
    const char *body;
};

class WriteIdentity : public ::testing::TestWithParam<WriteIdentityCase> {};

} // namespace

// A write is the same write only when everything it sends is the same.
TEST_P(WriteIdentity, GivenAnUnansweredWriteWhenAWriteDiffersInOnePartThenItHasAKeyOfItsOwn)
{
    const WriteIdentityCase &c = GetParam();
    // A standalone WriteKeys with no environment, store or clock attached.
    WriteKeys keys;
    // Asked twice for the same method, path, token and body while unanswered, the same key comes
    // back.
    const QByteArray first = keys.keyFor("POST", qs("common/insertOne"), qs("tok-1"), R"({"a":1})");
    EXPECT_EQ(keys.keyFor("POST", qs("common/insertOne"), qs("tok-1"), R"({"a":1})"), first);

    // Each row changes one part. In PathIntoBody, "common/insertOn" plus e{"a":1} joins to the
    // same text as "common/insertOne" plus {"a":1}, so the key must tell the parts apart rather
    // than hash their concatenation.
    EXPECT_NE(keys.keyFor(c.method, qs(c.path), qs(c.token), c.body), first);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, WriteIdentity,
    ::testing::Values(WriteIdentityCase{"Method", "PUT", "common/insertOne", "tok-1", R"({"a":1})"},
                      WriteIdentityCase{"Path", "POST", "common/updateOne", "tok-1", R"({"a":1})"},
                      WriteIdentityCase{"SignIn", "POST", "common/insertOne", "tok-2", R"({"a":1})"},
                      WriteIdentityCase{"Body", "POST", "common/insertOne", "tok-1", R"({"a":2})"},
                      // The same bytes split otherwise between the parts.
                      WriteIdentityCase{"PathIntoBody", "POST", "common/insertOn", "tok-1", R"(e{"a":1})"}),
    [](const auto &info) { return std::string(info.param.name); });

// Sends capacity + 1 distinct unanswered writes; the oldest loses its key and the rest keep
// theirs.
TEST(WriteKeysTest, GivenManyUnansweredWritesWhenTheOldestIsSentAgainThenOnlyTheLastSixtyFourKeepTheirKeys)
{
    WriteKeys keys;
    const auto bodyOf = [](int i) { return QByteArray::number(i); };
    std::vector<QByteArray> sent;
    // The loop runs from 0 to capacity inclusive, which is one write more than WriteKeys keeps.
    for (int i = 0; i <= WriteKeys::capacity; ++i)
        sent.push_back(keys.keyFor("POST", qs("common/insertOne"), qs("tok"), bodyOf(i)));

    // One was evicted, so exactly capacity remain pending.
    EXPECT_EQ(keys.pending(), WriteKeys::capacity);
    EXPECT_EQ(keys.keyFor("POST", qs("common/insertOne"), qs("tok"), bodyOf(WriteKeys::capacity)), sent.back());
    EXPECT_EQ(keys.keyFor("POST", qs("common/insertOne"), qs("tok"), bodyOf(1)), sent[1]);
    // Write 0 was the oldest, so asking again gives it a new key.
    EXPECT_NE(keys.keyFor("POST", qs("common/insertOne"), qs("tok"), bodyOf(0)), sent[0]);
}

// Keys persist through a key-value store across restarts, keep their form ties, are shared with a
// new form only when adopted, and expire after keepMs.
TEST(WriteKeysTest, GivenUnansweredWritesKeptInTheAppsDataWhenTheAppStartsAgainThenTheyKeepTheirKeysForADay)
{
    QTemporaryDir dir;
    // A fixed clock value, so sentAtMs and the expiry below are exact.
    qint64 now = 1'800'000'000'000;
    const auto opened = [&](toolkit::KeyValueStore &store) {
        auto keys = std::make_unique<WriteKeys>();
        // The test's clock is installed before the store is attached, so every age WriteKeys
        // computes, from loading on, uses now.
        keys->setNow([&now] { return now; });
        keys->keepIn(store.open(qs("writeKeys")));
        return keys;
    };
    const auto keyOf = [](WriteKeys &keys, const char *body, const QByteArray &action = {}) {
        return keys.keyFor("POST", qs("common/insertOne"), qs("tok"), body, action);
    };
    QByteArray unanswered;
    QByteArray answered;
    {
        toolkit::KeyValueStore store(dir.path());
        std::unique_ptr<WriteKeys> keys = opened(store);
        const WriteAction form;
        unanswered = keyOf(*keys, R"({"a":1})", form.id());
        // Another write of the form while the first is on its way is not an edit of it.
        EXPECT_NE(keyOf(*keys, R"({"a":4})", form.id()), unanswered);
        // Given up without an answer and edited on the same form: the same write, found again by either.
        keys->givenUp(unanswered);
        // The edited body on the same form gets the given-up key back.
        EXPECT_EQ(keyOf(*keys, R"({"a":3})", form.id()), unanswered);
        answered = keyOf(*keys, R"({"a":2})");
        // Answered at once, so this key is not kept as pending.
        keys->answered(answered);
    }

    // The app started again: a write without an action sending the same values is the same write; a form's is asked
    // about first and is the same only when the clerk says so; an answered one is a new write.
    {
        toolkit::KeyValueStore store(dir.path());
        std::unique_ptr<WriteKeys> keys = opened(store);
        // The {"a":1} write, now known by the edited body too, and the {"a":4} write are pending;
        // the answered one is gone.
        EXPECT_EQ(keys->pending(), 2);
        EXPECT_EQ(keys->onItsWay(), 0) << "nothing is on its way after a restart";
        const WriteAction newForm;
        // Another form's save with the edited values finds the earlier write, with the time it was
        // sent.
        const std::optional<WriteKeys::Earlier> earlier =
            keys->earlierAlike("POST", qs("common/insertOne"), qs("tok"), R"({"a":3})", newForm.id());
        ASSERT_TRUE(earlier);
        EXPECT_EQ(earlier->key, unanswered);
        EXPECT_EQ(earlier->sentAtMs, now);
        // A fresh action without adopt does not take the earlier key.
        EXPECT_NE(keyOf(*keys, R"({"a":3})", WriteAction().id()), unanswered) << "not taken without the clerk";
        // Adopting ties the earlier key to the new form, as when the clerk says it is the same
        // entry.
        keys->adopt(earlier->key, newForm.id());
        bool repeat = false;
        // The out parameter reports that the key was reused.
        EXPECT_EQ(keys->keyFor("POST", qs("common/insertOne"), qs("tok"), R"({"a":3})", newForm.id(), &repeat),
                  unanswered);
        EXPECT_TRUE(repeat);
        // With no action, the first values still find the pending key.
        EXPECT_EQ(keyOf(*keys, R"({"a":1})"), unanswered);
        // The answered write's values get a new key.
        EXPECT_NE(keyOf(*keys, R"({"a":2})"), answered);
    }

    // A day on, the server has forgotten its answer, and the app the key.
    now += WriteKeys::keepMs + 1;
    toolkit::KeyValueStore store(dir.path());
    std::unique_ptr<WriteKeys> keys = opened(store);
    EXPECT_EQ(keys->pending(), 0);
    EXPECT_NE(keyOf(*keys, R"({"a":1})"), unanswered);
}

namespace {

// Whose form sends the second save, and what the clerk answers if asked.
struct RepeatCase {
    const char *name;
    bool sameForm;       // the first form's Save pressed again, rather than another form with the same values
    RepeatChoice choice; // the clerk's answer, should they be asked
    bool asked;          // whether the clerk is asked
    bool sameKey;        // whether the second save goes under the first one's key
    bool sent;           // whether the second save reaches the server
    const char *said;    // the reply's message ("" for no reply)
};

class RepeatedValues : public LostReplyTest, public ::testing::WithParamInterface<RepeatCase> {};

// The same form's Save again is the same write without asking. Another form asks the clerk:
// SameWrite reuses the key and shows the kept answer as the earlier save's, NewWrite sends under a
// new key, and Cancel sends nothing.
const RepeatCase repeatCases[] = {
    {"TheSameFormAgain", true, RepeatChoice::NewWrite, false, true, true,
     "Already saved by the earlier Save: Color Added Successfully"},
    {"AnotherFormTheSameEntry", false, RepeatChoice::SameWrite, true, true, true,
     "Already saved by the earlier Save: Color Added Successfully"},
    {"AnotherFormANewEntry", false, RepeatChoice::NewWrite, true, false, true, "Color Added Successfully"},
    {"AnotherFormCancelled", false, RepeatChoice::Cancel, true, false, false, ""},
};

} // namespace

// Given a form's save that got no readable answer (the server saved it), when a save with exactly the same values is
// sent, then it is the same write only when it is the same form's Save again or the clerk, asked, says so; the
// server's kept answer (marked as such) is then said to be the earlier save's, and a new entry is a write of its own.
TEST_P(RepeatedValues, GivenASaveWithoutAnswerWhenTheSameValuesAreSavedAgainThenOnlyTheFormOrTheClerkMakesThemOne)
{
    // A first save gets an unreadable 504; a second save with the same values then goes under the
    // same key or a new one, or is cancelled, as the row says.
    const RepeatCase &c = GetParam();
    QList<RepeatQuestion> asked;
    // Records each question and answers at once with the row's choice, so the second save goes on
    // without waiting.
    env->setRepeatAsker([&asked, &c](const RepeatQuestion &question, std::function<void(RepeatChoice)> answer) {
        asked << question;
        answer(c.choice);
    });
    const auto saveOnForm = [this](const WriteAction &form, const WriteDescription &what) {
        Outcome outcome;
        QObject receiver;
        const int before = settled;
        const WriteAction::Scope scope(form);
        // The description given here is what the question names if the clerk is asked.
        BasicApiProvider(env.get()).describedAs(what).jsonApi(
            qs("common/insertOne"), HttpMethod::Post,
            {{"useModel", "MemberTransaction"}, {"useData", {{"transAmount", "400"}, {"transPaymentMethod", "cash"}}}},
            true, &receiver, [&outcome](const ApiReply &r) { outcome.reply = r; },
            [&outcome](const ApiFailure &f) { outcome.failure = f; });
        EXPECT_TRUE(waitSettled(before + 1));
        return outcome;
    };
    const WriteDescription entry{qs("A ₹400 Cash entry for this member"), qs("entry")};
    const WriteAction first;
    // The first insert's reply becomes an HTML 504 after the server has saved it.
    relay.replaceReplies("common/insertOne", 1, DroppingRelay::reply(504, "text/html", "<h1>504</h1>"));
    ASSERT_TRUE(saveOnForm(first, entry).failure);
    // Nothing had been saved before, so the first save asks nothing.
    ASSERT_TRUE(asked.isEmpty()) << "nothing to ask about before";
    const std::vector<std::string> keys = keysReceived("common/insertOne");
    ASSERT_EQ(keys.size(), 1u);
    // Every answer is marked as kept, as the server marks the answer it kept for a key sent again.
    Reply kept = Reply::with(200, R"({"message":"Color Added Successfully","data":{"_id":"e-1"}})");
    // Marks the reply as one the server kept for a key sent again.
    kept.headers = {{"Idempotent-Replayed", "true"}};
    server.script("common/insertOne", kept);
    sink->shown.clear();

    // Either the first form again or a new action with identical values.
    const Outcome again = saveOnForm(c.sameForm ? first : WriteAction(), entry);

    ASSERT_EQ(asked.size(), c.asked ? 1 : 0);
    if (c.asked) {
        EXPECT_EQ(asked.front().write.what, entry.what);
        // The question carries the time the first save was sent.
        EXPECT_GT(asked.front().sentAtMs, 0);
    }
    const std::vector<std::string> received = keysReceived("common/insertOne");
    ASSERT_EQ(received.size(), c.sent ? 2u : 1u);
    if (c.sent) {
        // The second send's key matches the first only in the rows marked sameKey.
        EXPECT_EQ(received.back() == keys.front(), c.sameKey) << received.back();
        ASSERT_TRUE(again.reply);
        EXPECT_EQ(again.reply->message(), qs(c.said));
        // The reply counts as answered earlier only when the key was reused, although every reply
        // here carries the kept header.
        EXPECT_EQ(again.reply->answeredEarlier(), c.sameKey);
    } else {
        ASSERT_TRUE(again.failure);
        // Cancelled: nothing reaches the server, the call ends as Withdrawn, and nothing is
        // toasted.
        EXPECT_EQ(again.failure->kind, Kind::Withdrawn);
        EXPECT_TRUE(sink->shown.isEmpty());
    }
    // No write is left counted as on its way, whatever the choice.
    EXPECT_EQ(env->writeKeys().onItsWay(), 0);
}

INSTANTIATE_TEST_SUITE_P(Choices, RepeatedValues, ::testing::ValuesIn(repeatCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A kept answer to a send the clerk made once is Qt's own resend of it after the connection dropped: its answer is
// this save's, said as it is.
TEST_F(LostReplyTest, GivenAWriteSentOnceWhenQtResendsItAndTheKeptAnswerComesThenItIsSaidAsTheServerSaysIt)
{
    // The kept-answer header is present, but the clerk sent only once.
    Reply kept = Reply::with(200, R"({"message":"Color Added Successfully","data":{}})");
    kept.headers = {{"Idempotent-Replayed", "true"}};
    server.script("common/insertOne", kept);
    // Only the first reply is lost, so the network layer's resend gets the kept answer.
    relay.dropReplies("common/insertOne", 1);
    const WriteAction form;
    const WriteAction::Scope scope(form);
    const Outcome outcome = call(qs("common/insertOne"), true, {{"useModel", "SingleValue"}});
    ASSERT_EQ(relay.seen("common/insertOne").size(), 2u);
    ASSERT_TRUE(outcome.reply);
    // The kept answer belongs to this save, so it is not marked as an earlier one.
    EXPECT_FALSE(outcome.reply->answeredEarlier());
    EXPECT_EQ(outcome.reply->message(), qs("Color Added Successfully"));
}

// Given writes with and without a token whose answers never come, then once they have ended none is still counted as
// on its way (what signing out asks about), and while one is held it is.
TEST_F(LostReplyTest, GivenWritesThatEndedWithoutAnswerThenNoneIsOnItsWayAndAHeldOneIs)
{
    // Every insert reply is lost, with and without a token, until keepReplies below.
    relay.dropReplies("common/insertOne", -1);
    for (const bool withToken : {true, false}) {
        SCOPED_TRACE(withToken);
        ASSERT_TRUE(call(qs("common/insertOne"), withToken, {{"useModel", "SingleValue"}}).failure);
        // A write that ended without a reply no longer counts as on its way.
        EXPECT_EQ(env->writeKeys().onItsWay(), 0);
    }
    relay.keepReplies("common/insertOne");
    // Held so the write can be inspected while in flight.
    server.script("common/insertOne", Reply::with(200, R"({"message":"Added","data":{}})").heldBack());
    const WriteAction form;
    Outcome outcome;
    QObject receiver;
    {
        // The scope ends before the call settles; the write stays tied to the form.
        const WriteAction::Scope scope(form);
        send(outcome, &receiver, qs("common/insertOne"), true, {{"useModel", "Other"}});
    }
    ASSERT_TRUE(waitHeld(1));
    // While held, exactly one write is on its way, and the form's state says so.
    EXPECT_EQ(env->writeKeys().onItsWay(), 1);
    EXPECT_EQ(env->writeKeys().state(form.id()), WriteKeys::State::OnItsWay);
    server.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.done(); }, 10000));
    EXPECT_EQ(env->writeKeys().onItsWay(), 0);
    // After its reply the form has no write left in any state.
    EXPECT_EQ(env->writeKeys().state(form.id()), WriteKeys::State::None);
}

TEST(RepeatQuestionText, NamesTheWriteAndWhenItWasSentWithTheDayWhenItWasNotToday)
{
    // A fixed time zone, so the clock text does not depend on the machine's zone.
    const QTimeZone india(QByteArrayLiteral("Asia/Kolkata"));
    const QDateTime now(QDate(2026, 12, 14), QTime(14, 30), india);
    const WriteDescription entry{qs("A ₹400 Cash entry for this member"), qs("entry")};
    const struct {
        QDateTime sent;
        const char *said;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 14), QTime(14, 2), india),
         "A ₹400 Cash entry for this member got no answer at 14:02 and may have been saved."},
        {QDateTime(QDate(2026, 12, 13), QTime(23, 58), india),
         "A ₹400 Cash entry for this member got no answer on 13 Dec at 23:58 and may have been saved."},
    };
    // A send on the same calendar day gives only the time; one on the day before gives the day and
    // month too, though it was less than a day earlier.
    for (const auto &c : cases)
        EXPECT_EQ(api_failure::repeatQuestion({entry, c.sent.toMSecsSinceEpoch()}, now), qs(c.said));
    // Both choice texts use the description's noun, here "entry".
    EXPECT_EQ(api_failure::sameWriteChoice(entry), qs("Save it again as the same entry (it will not be saved twice)"));
    EXPECT_EQ(api_failure::newWriteChoice(entry), qs("Save as a new entry"));
}
