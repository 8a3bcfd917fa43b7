// Given hostile or careless clients (huge, chunked or endless bodies, unbounded queries, password guessing, slow
// and idle connections, paths, queries and headers as long as a request may be, on any route), every request is
// refused or answered with a JSON message, nothing of a refused request is kept, and the server keeps answering
// everyone else promptly.
#include "core/auth.h"
#include "core/request_router.h"
#include "localserver/raw_connection.h"
#include "testlib/test_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace localserver::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A multipart upload of `content` as the part "mediaFile", with the given Content-Disposition parameters.
std::string uploadRequest(const std::string &target, const std::string &token, const std::string &disposition,
                          const std::string &content)
{
    const std::string boundary = "hostileboundary42";
    const std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; " + disposition +
                             "\r\nContent-Type: image/png\r\n\r\n" + content + "\r\n--" + boundary + "--\r\n";
    return wireRequest("POST", target, token, body, "Content-Type: multipart/form-data; boundary=" + boundary + "\r\n");
}

class HostileTest : public ::testing::Test {
protected:
    HostileTest()
        : m_server(
              false, [this] { return m_now.load(); },
              [this](ServerConfig &config) {
                  config.maxReplyBytes = 256 * 1024;
                  // A head must come whole within 2 s here (10 s in the program), so that the tests of slow heads
                  // are quick.
                  config.headTimeoutSeconds = 2;
                  config.log = [this](const std::string &line) {
                      std::lock_guard lock(m_logMutex);
                      m_longestLogLine = std::max(m_longestLogLine, line.size());
                  };
              })
    {
        m_server.addTenant("shop", "91", "9000000001", "9000000001", "secret1");
        m_token = m_server.signIn("91", "9000000001", "9000000001", "secret1");
    }

    std::size_t documentCount()
    {
        std::size_t total = 0;
        for (const char *model : {"SingleValue", "MemberInfo", "AdminStaff", "ProductType"})
            total += m_server.countDocuments("shop", model);
        return total;
    }

    // One request on a connection of its own: its raw reply.
    std::string rawReply(const std::string &request)
    {
        RawConnection connection(m_server.port());
        EXPECT_TRUE(connection.connected());
        connection.send(request);
        return connection.readReply();
    }

    std::size_t longestLogLine()
    {
        std::lock_guard lock(m_logMutex);
        return m_longestLogLine;
    }

    // Still answering: the version check comes back at once.
    void expectAnswering()
    {
        const auto start = Clock::now();
        EXPECT_EQ(m_server.post("common/getSoftwareVersion", Json::object()).status, 200);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    }

    // A chunked body of `bytes` bytes of one long text, as a client that sends no length would.
    HttpResult postChunked(const std::string &path, std::size_t bytes)
    {
        httplib::Client client("127.0.0.1", m_server.port());
        client.set_read_timeout(60, 0);
        client.set_write_timeout(60, 0);
        const std::string head = R"({"useModel": "SingleValue", "useData": {"remarks": ")";
        const std::string piece(64 * 1024, 'x');
        std::size_t sent = 0;
        const auto result =
            client.Post(("/varnell/_api/" + path).c_str(), httplib::Headers{{"authorization", "Bearer " + m_token}},
                        [&](std::size_t, httplib::DataSink &sink) {
                            if (sent == 0)
                                sink.write(head.data(), head.size());
                            if (sent >= bytes) {
                                sink.write("\"}}", 3);
                                sink.done();
                                return true;
                            }
                            sent += piece.size();
                            return sink.write(piece.data(), piece.size());
                        },
                        "application/json");
        HttpResult out;
        if (result) {
            out.status = result->status;
            out.body = result->body;
            out.json = Json::parse(result->body, nullptr, false);
        }
        return out;
    }

    std::atomic<std::int64_t> m_now{1'800'000'000'000};
    std::mutex m_logMutex;
    std::size_t m_longestLogLine = 0;
    TestServer m_server;
    std::string m_token;
};

TEST_F(HostileTest, UnboundedRequestsAreRefusedAndWriteNothing)
{
    // Two records of 200 KiB: each may be stored, but a reply holding both is over this server's 256 KiB.
    m_server.withRepo("shop", [](Repository &repo) {
        for (int i = 0; i < 2; ++i)
            repo.insert("MemberInfo", Json{{"memberName", "Big"}, {"memberAddress", std::string(200 * 1024, 'a')}});
    });
    const std::string staffId = [&] {
        std::string id;
        m_server.withRepo("shop", [&](Repository &repo) { id = repo.stored("AdminStaff").front()["_id"]; });
        return id;
    }();
    const auto queries = [](std::size_t count) {
        Json list = Json::array();
        for (std::size_t i = 0; i < count; ++i)
            list.push_back(Json{{"useModel", "SingleValue"}});
        return list;
    };
    const auto inList = [](std::size_t count) {
        Json values = Json::array();
        for (std::size_t i = 0; i < count; ++i)
            values.push_back("value" + std::to_string(i));
        return values;
    };
    const auto branches = [](std::size_t count) {
        Json list = Json::array();
        for (std::size_t i = 0; i < count; ++i)
            list.push_back(Json{{"valueName", "v" + std::to_string(i)}});
        return list;
    };
    const auto manyKeys = [](std::size_t count) {
        Json where = Json::object();
        for (std::size_t i = 0; i < count; ++i)
            where["field" + std::to_string(i)] = Json{{"$regex", "a"}};
        return where;
    };
    struct Case {
        const char *name;
        std::function<HttpResult()> send;
        int status;
        const char *message; // a part of the reply's message
    };
    // Texts each within the limit of a text, together more than a record may hold.
    const auto bigTexts = [] {
        Json texts = Json::object();
        for (int i = 0; i < 20; ++i)
            texts["note" + std::to_string(i)] = std::string(60000, 'x');
        return texts;
    };
    // Made before the clock starts: building an ordered object key by key is slow under the sanitizers, and the
    // limit is on the server's answer, not on the test's own preparation.
    const Json twentyThousandKeys = manyKeys(20000);
    const std::vector<Case> cases = {
        {"chunked body over the limit", [&] { return postChunked("common/insertOne", 40u << 20); }, 413, "too large"},
        {"body announced over the limit",
         [&] {
             return m_server.send("POST", "common/insertOne",
                                  R"({"useModel": "SingleValue", "useData": {"remarks": ")" +
                                      std::string(5u << 20, 'x') + R"("}})",
                                  m_token);
         },
         413, "too large"},
        {"a text over its limit",
         [&] {
             return m_server.post("common/insertOne",
                                  Json{{"useModel", "SingleValue"},
                                       {"useData", {{"valueType", "brand"}, {"remarks", std::string(2u << 20, 'x')}}}},
                                  m_token);
         },
         400, "is longer than 65536 bytes"},
        {"a sign-in body of 20 KB",
         [&] {
             return m_server.post("entry/signIn", Json{{"loginUserName", "x"}, {"note", std::string(20000, 'x')}});
         },
         413, "too large"},
        {"a telephone number longer than any",
         [&] {
             return m_server.post("phoneVerification/sendCode", Json{{"phoneNumber", "+91" + std::string(10000, '9')}});
         },
         400, "phoneNumber is longer than 16 bytes"},
        {"record over the limit",
         [&] {
             Json data = bigTexts();
             data["valueType"] = "brand";
             return m_server.post("common/insertOne", Json{{"useModel", "SingleValue"}, {"useData", data}}, m_token);
         },
         413, "bytes, at most 1048576 bytes may be stored in one record"},
        {"update that grows a record over the limit",
         [&] {
             return m_server.put("common/updateOne",
                                 Json{{"useModel", "AdminStaff"}, {"useUpdateWhere", staffId}, {"useData", bigTexts()}},
                                 m_token);
         },
         413, "bytes, at most 1048576 bytes may be stored in one record"},
        {"400 queries at once",
         [&] {
             return m_server.post("common/getMultipleAll", Json{{"useData", queries(400)}}, m_token);
         },
         400, "queries"},
        {"$in of 150,000 texts",
         [&] {
             return m_server.post(
                 "common/getAll",
                 Json{{"useModel", "SingleValue"}, {"useWhere", {{"valueName", {{"$in", inList(150000)}}}}}}, m_token);
         },
         400, "$in"},
        {"$or of 5,000 branches",
         [&] {
             return m_server.post("common/getAll",
                                  Json{{"useModel", "SingleValue"}, {"useWhere", {{"$or", branches(5000)}}}}, m_token);
         },
         400, "$or"},
        {"object of 20,000 keys",
         [&] {
             return m_server.post("common/getAll", Json{{"useModel", "SingleValue"}, {"useWhere", twentyThousandKeys}},
                                  m_token);
         },
         400, "keys"},
        {"2,000 conditions",
         [&] {
             Json all = Json::array();
             for (int i = 0; i < 100; ++i)
                 all.push_back(manyKeys(20));
             return m_server.post("common/getAll", Json{{"useModel", "SingleValue"}, {"useWhere", {{"$and", all}}}},
                                  m_token);
         },
         400, "conditions"},
        {"reply over the limit",
         [&] {
             return m_server.post("common/getAll", Json{{"useModel", "MemberInfo"}}, m_token);
         },
         413, "Reply too large"},
    };
    const std::size_t before = documentCount();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = Clock::now();
        const HttpResult result = c.send();
        EXPECT_EQ(result.status, c.status) << result.body.substr(0, 300);
        EXPECT_NE(result.message().find(c.message), std::string::npos) << result.body.substr(0, 300);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ(documentCount(), before);
        expectAnswering();
    }
    // An endless chunked body is cut off without an answer it could wait for; nothing is stored either.
    const HttpResult endless = postChunked("common/insertOne", 100u << 20);
    EXPECT_NE(endless.status, 200);
    EXPECT_EQ(documentCount(), before);
    expectAnswering();
    // Within the bounds, the same requests are served.
    EXPECT_EQ(m_server.post("common/getMultipleAll", Json{{"useData", queries(50)}}, m_token).status, 200);
    EXPECT_EQ(m_server
                  .post("common/getAll",
                        Json{{"useModel", "SingleValue"}, {"useWhere", {{"valueName", {{"$in", inList(1000)}}}}}},
                        m_token)
                  .status,
              200);
    EXPECT_EQ(m_server.post("common/getAll", Json{{"useModel", "MemberInfo"}, {"useLimit", 1}}, m_token).status, 200);
}

TEST_F(HostileTest, FailedSignInsAreThrottledPerAccountAndPerAddress)
{
    const auto signIn = [&](const std::string &user, const std::string &password) {
        return m_server.post("entry/signIn", Json{{"countryCode", "91"},
                                                  {"regContact", "9000000001"},
                                                  {"loginUserName", user},
                                                  {"loginPassword", password}});
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(signIn("9000000001", "wrong" + std::to_string(i)).status, 401);
    // The account has used its attempts: even the right password waits, and nothing is checked.
    HttpResult refused = signIn("9000000001", "secret1");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.message(), "Too many failed sign-ins; try again in 15 minutes");
    m_now += 10 * 60 * 1000;
    EXPECT_EQ(signIn("9000000001", "secret1").message(), "Too many failed sign-ins; try again in 5 minutes");
    m_now += 5 * 60 * 1000;
    EXPECT_EQ(signIn("9000000001", "secret1").status, 200);
    // A success clears the account's failures.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(signIn("9000000001", "wrong").status, 401);
    EXPECT_EQ(signIn("9000000001", "secret1").status, 200);

    // One address guessing across many accounts is held back too, after 30 failures in the window (4 so far).
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(signIn("91000000" + std::to_string(10 + i), "guess").status, 401);
    EXPECT_EQ(signIn("9100000099", "guess").status, 429);
    // Except for the accounts that have signed in from it: others' failures do not lock them out.
    EXPECT_EQ(signIn("9000000001", "secret1").status, 200);
    // Tokens already given keep working.
    EXPECT_EQ(m_server.post("common/getAll", Json{{"useModel", "SingleValue"}}, m_token).status, 200);
}

// Given a path or a query of any length up to the longest request line, on every route prefix, with and without a
// token, when it is sent, then it gets its answer (a path over 1,024 bytes is refused with 414 before any routing),
// the log keeps a bounded line for it, and the server goes on serving.
TEST_F(HostileTest, LongPathsAndQueriesOnEveryPrefixAreAnswered)
{
    struct Prefix {
        const char *name;
        const char *method;
        std::string queried; // a path of the prefix, sent with a long query
        int queriedWithToken;
        int queriedWithoutToken;
        std::string stem; // the start of a long path of the prefix (no route below it is that long)
    };
    const std::vector<Prefix> prefixes = {
        {"API", "POST", "/varnell/_api/common/getAll", 200, 401, "/varnell/_api/common/"},
        {"media", "GET", "/varnell/_media/shop/documents/missing.jpg", 404, 401, "/varnell/_media/shop/documents/"},
        {"root", "GET", "/", 404, 404, "/"},
        {"unknown prefix", "POST", "/elsewhere/thing", 404, 404, "/elsewhere/"},
    };
    const std::string body = R"({"useModel": "SingleValue"})";
    for (const Prefix &prefix : prefixes) {
        // The longest target of a request line: after "<method> " and before " HTTP/1.1".
        const std::size_t limit = requestLineLimit - std::string(prefix.method).size() - 1 - 9;
        for (const std::size_t length :
             {std::size_t{1024}, std::size_t{1025}, std::size_t{1800}, std::size_t{4096}, limit, limit + 1}) {
            for (const bool withToken : {true, false}) {
                const std::string token = withToken ? m_token : std::string();
                struct Sent {
                    const char *what;
                    std::string target;
                    int status;
                };
                const std::vector<Sent> sent = {
                    {"path", prefix.stem + std::string(length - prefix.stem.size(), 'a'),
                     length > maxPathBytes ? 414 : 404},
                    {"query", prefix.queried + "?q=" + std::string(length - prefix.queried.size() - 3, 'q'),
                     length > limit ? 414
                     : withToken    ? prefix.queriedWithToken
                                    : prefix.queriedWithoutToken},
                };
                for (const Sent &request : sent) {
                    SCOPED_TRACE(std::string(prefix.name) + ", " + request.what + " of " + std::to_string(length) +
                                 (withToken ? " bytes, with a token" : " bytes, without a token"));
                    const std::string reply = rawReply(wireRequest(prefix.method, request.target, token, body));
                    EXPECT_EQ(statusOf(reply), request.status) << reply.substr(0, 300);
                    if (request.status != 200) {
                        const Json answer = Json::parse(bodyOf(reply), nullptr, false);
                        EXPECT_TRUE(answer.is_object() && answer["message"].is_string()) << reply.substr(0, 300);
                    }
                    if (request.status == 414) {
                        EXPECT_EQ(Json::parse(bodyOf(reply), nullptr, false).value("message", ""),
                                  "Request path too long");
                    }
                    expectAnswering();
                }
            }
        }
    }
    // Nothing of a long path or query is logged at length.
    EXPECT_LT(longestLogLine(), 300u);
}

// Given headers and bodies a reader by std::regex would recurse on once per character (a Range header of 8 KiB, an
// upload whose part headers are as long), on every prefix, when they are sent, then each is answered without a
// server error and the server goes on serving.
TEST_F(HostileTest, LongHeadersAndPartHeadersAreAnswered)
{
    const std::string digits(8000, '0');
    std::string manyRanges;
    for (int i = 0; i < 2000; ++i)
        manyRanges += "0-0,";
    const std::string name(8000, 'n');
    const std::string body = R"({"useModel": "SingleValue"})";
    struct Case {
        const char *name;
        std::string request;
        int status; // 0: any answer short of a server error
    };
    const std::vector<Case> cases = {
        {"Range of 8 KiB on the API",
         wireRequest("POST", "/varnell/_api/common/getAll", m_token, body, "Range: bytes=" + digits + "-\r\n"), 0},
        {"Range list of 8 KiB on the API",
         wireRequest("POST", "/varnell/_api/common/getAll", "", body, "Range: bytes=" + manyRanges + "0-\r\n"), 0},
        {"Range of 8 KiB on media",
         wireRequest("GET", "/varnell/_media/shop/profilePicture/missing.jpg", "", {},
                     "Range: bytes=" + digits + "-\r\n"),
         0},
        {"Range of 8 KiB on the root", wireRequest("GET", "/", "", {}, "Range: bytes=-" + digits + "\r\n"), 0},
        {"Range of too large a number, ignored but for media",
         wireRequest("GET", "/", "", {}, "Range: bytes=" + std::string(40, '9') + "-\r\n"), 404},
        {"upload named at length, without a token",
         uploadRequest("/varnell/_api/common/media/documents", "", "name=\"mediaFile\"; filename=\"" + name + ".png\"",
                       "PNG"),
         401},
        {"upload named at length, with a token",
         uploadRequest("/varnell/_api/common/media/documents", m_token,
                       "name=\"mediaFile\"; filename=\"" + name + ".png\"", "PNG"),
         200},
        {"part headers at length on an unknown prefix",
         uploadRequest("/elsewhere/upload", "", "name=\"" + name + "\"; filename=\"a.png\"", "PNG"), 404},
        {"part headers at length on an endpoint of JSON",
         uploadRequest("/varnell/_api/common/getAll", m_token, "name=\"" + name + "\"", "PNG"), 400},
        {"a header line of 8 KiB", wireRequest("GET", "/", "", {}, "X-Filler: " + std::string(8100, 'f') + "\r\n"),
         404},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = rawReply(c.request);
        if (c.status == 0) {
            EXPECT_GT(statusOf(reply), 0);
            EXPECT_LT(statusOf(reply), 500) << reply.substr(0, 300);
        } else {
            EXPECT_EQ(statusOf(reply), c.status) << reply.substr(0, 300);
        }
        expectAnswering();
    }
}

// Given a refused request with a body on a keep-alive connection, when the client sends its next request on it,
// then that one is answered too: the refusal read the body first.
TEST_F(HostileTest, RefusedRequestWithBodyLeavesItsConnectionServing)
{
    const std::string body = R"({"note": ")" + std::string(20000, 'b') + R"("})";
    const std::vector<std::string> refused = {
        wireRequest("POST", "/elsewhere/thing", "", body),
        wireRequest("PUT", "/varnell/_media/shop/documents/a.jpg", "", body),
        wireRequest("DELETE", "/varnell/_api/common/getAll", m_token, body),
        wireRequest("PATCH", "/" + std::string(2000, 'p'), "", body),
    };
    RawConnection connection(m_server.port());
    ASSERT_TRUE(connection.connected());
    for (const std::string &request : refused) {
        SCOPED_TRACE(request.substr(0, 40));
        ASSERT_TRUE(connection.send(request));
        const int status = statusOf(connection.readReply());
        EXPECT_TRUE(status == 404 || status == 414) << status;
        ASSERT_TRUE(connection.send(versionRequest()));
        EXPECT_EQ(statusOf(connection.readReply()), 200);
    }
}

TEST_F(HostileTest, SlowAndIdleClientsDoNotStarveOthers)
{
    // Connections that send part of their headers and stop, and idle keep-alive connections, each hold a worker.
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 16; ++i) {
        held.push_back(std::make_unique<RawConnection>(m_server.port()));
        ASSERT_TRUE(held.back()->connected());
        held.back()->send(i % 2 ? std::string("POST /varnell/_api/common/getAll HTTP/1.1\r\nHo") : versionRequest());
    }
    for (int i = 0; i < 16; i += 2)
        EXPECT_NE(held[static_cast<std::size_t>(i)]->readReply().find(" 200 "), std::string::npos);
    for (int i = 0; i < 5; ++i)
        expectAnswering();
    // A client that stops sending its headers is dropped once its head's time is up.
    RawConnection stalled(m_server.port());
    stalled.send("POST /varnell/_api/common/getAll HTTP/1.1\r\nHo");
    const auto start = Clock::now();
    EXPECT_EQ(stalled.readReply().find(" 200 "), std::string::npos);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(9));
}

TEST_F(HostileTest, KeepAliveConnectionServesManyRequestsWithoutDelay)
{
    RawConnection connection(m_server.port());
    ASSERT_TRUE(connection.connected());
    std::vector<double> millis;
    for (int i = 0; i < 150; ++i) {
        SCOPED_TRACE(i);
        const auto start = Clock::now();
        ASSERT_TRUE(connection.send(versionRequest()));
        const std::string reply = connection.readReply();
        millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ASSERT_NE(reply.find("HTTP/1.1 200"), std::string::npos) << "request " << i + 1 << " on one connection";
    }
    // Replies are not held back waiting for the client's delayed acknowledgement (about 40 ms each).
    std::sort(millis.begin(), millis.end());
    EXPECT_LT(millis[millis.size() / 2], 20.0);
}

// Given heads past their bounds (more header lines or bytes than a head may hold, a request line past its limit),
// when each is sent on a connection of its own, then it is refused with 431 (or 414) at once and the connection
// closed; a head within the bounds is served.
TEST_F(HostileTest, HeadsOverTheirLinesOrBytesAreRefused)
{
    const auto lines = [](int count, std::size_t bytes) {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += "X-Line-" + std::to_string(i) + ": " + std::string(bytes, 'h') + "\r\n";
        return out;
    };
    const std::string version = "/varnell/_api/common/getSoftwareVersion";
    struct Case {
        const char *what;
        std::string request;
        int status;
    };
    const std::vector<Case> cases = {
        {"101 header lines", wireRequest("POST", version, "", "{}", lines(99, 1)), 431},
        {"20,000 header lines", wireRequest("POST", version, "", "{}", lines(20000, 1)), 431},
        {"six header lines of 7 KB", wireRequest("POST", version, "", "{}", lines(6, 7000)), 431},
        {"a request line past its limit", wireRequest("POST", version + "?" + std::string(9000, 'q'), "", "{}"), 414},
        {"100 header lines", wireRequest("POST", version, "", "{}", lines(98, 1)), 200},
        {"four header lines of 7 KB", wireRequest("POST", version, "", "{}", lines(4, 7000)), 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = Clock::now();
        const std::string reply = rawReply(c.request);
        EXPECT_EQ(statusOf(reply), c.status) << reply.substr(0, 200);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
        if (c.status != 200) {
            EXPECT_NE(reply.find("Connection: close"), std::string::npos);
        }
    }
    expectAnswering();
}

// Given a client that sends its head a byte at a time, never slower than the read time-out, when its head's time is
// up, then it is dropped: the bytes that keep coming do not restart the time.
TEST_F(HostileTest, AHeadTricklingInIsDroppedWhenItsTimeIsUp)
{
    RawConnection slow(m_server.port());
    ASSERT_TRUE(slow.connected());
    ASSERT_TRUE(slow.send("POST /varnell/_api/common/getSoftwareVersion HTTP/1.1\r\nX-Slow: "));
    std::atomic<bool> done = false;
    std::thread trickle([&] {
        while (!done && slow.send("s"))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    const auto start = Clock::now();
    const std::string reply = slow.readReply();
    const auto waited = Clock::now() - start;
    done = true;
    trickle.join();
    EXPECT_EQ(reply, "");
    EXPECT_GT(waited, std::chrono::milliseconds(1500));
    EXPECT_LT(waited, std::chrono::milliseconds(3500));
}

// Given 200 clients of two addresses trickling their heads a byte at a time (more than there are workers, each
// address within its share of the connections), when another client asks for the version, then it is answered
// within a second, each time.
TEST_F(HostileTest, ClientsTricklingTheirHeadsHoldNoWorker)
{
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 200; ++i) {
        slow.push_back(std::make_unique<RawConnection>(m_server.port(), i % 2 ? "127.0.0.2" : "127.0.0.3"));
        ASSERT_TRUE(slow.back()->connected());
        slow.back()->send("POST /varnell/_api/common/getAll HTTP/1.1\r\nX-Slow: ");
    }
    std::atomic<bool> done = false;
    std::thread trickle([&] {
        while (!done) {
            for (const auto &connection : slow)
                connection->send("s");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto start = Clock::now();
        EXPECT_EQ(statusOf(rawReply(versionRequest())), 200);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    }
    done = true;
    trickle.join();
}

// Given requests sent one after another without waiting for the replies, then each is answered, in order, at once.
TEST_F(HostileTest, PipelinedRequestsAreAnsweredInOrder)
{
    RawConnection connection(m_server.port());
    ASSERT_TRUE(connection.connected());
    const std::string elsewhere = wireRequest("POST", "/varnell/_api/common/nothingHere", "", "{}");
    ASSERT_TRUE(connection.send(versionRequest() + elsewhere + versionRequest() + elsewhere));
    const auto start = Clock::now();
    for (const int status : {200, 404, 200, 404}) {
        SCOPED_TRACE(status);
        const std::string reply = connection.readReply();
        EXPECT_EQ(statusOf(reply), status) << reply.substr(0, 200);
    }
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
}

// Given an Idempotency-Key sent empty or of blanks with a write, then the write is refused with 400 naming the
// header, and nothing is kept.
TEST_F(HostileTest, AnEmptyOrBlankIdempotencyKeyIsRefused)
{
    const std::string body =
        Json{{"useModel", "SingleValue"}, {"useData", {{"valueType", "brand"}, {"valueName", "Keyless"}}}}.dump();
    const std::size_t before = documentCount();
    for (const std::string header : {"Idempotency-Key:\r\n", "Idempotency-Key:    \r\n", "idempotency-key: \t \r\n"}) {
        SCOPED_TRACE(header);
        const std::string reply =
            rawReply(wireRequest("POST", "/varnell/_api/common/insertOne", m_token, body, header));
        EXPECT_EQ(statusOf(reply), 400) << reply;
        EXPECT_NE(bodyOf(reply).find("Idempotency-Key"), std::string::npos) << reply;
        EXPECT_EQ(documentCount(), before);
    }
    // With a key, or with none, the write is served.
    EXPECT_EQ(statusOf(rawReply(
                  wireRequest("POST", "/varnell/_api/common/insertOne", m_token, body, "Idempotency-Key: k-1\r\n"))),
              200);
    EXPECT_EQ(documentCount(), before + 1);
}

// Given requests framed in ways two readers could take apart differently (RFC 9112 sections 5 and 6), each with a
// write smuggled after it, when each is sent on a connection of its own, then it is refused with 400 (a head past
// its limit 431) and its connection closed, and the smuggled write never runs; the body of a route that takes none
// is dropped, never served as requests.
TEST_F(HostileTest, AmbiguousFramingIsRefusedAndWhatFollowsIsNeverServed)
{
    const std::string smuggled = wireRequest(
        "POST", "/varnell/_api/common/insertOne", m_token,
        Json{{"useModel", "SingleValue"}, {"useData", {{"valueType", "brand"}, {"valueName", "Smuggled"}}}}.dump());
    const std::string post = "POST /varnell/_api/common/getSoftwareVersion HTTP/1.1\r\nHost: x\r\n";
    const std::string bodyOfTwo =
        "Content-Length: " + std::to_string(2 * smuggled.size()) + "\r\n\r\n" + smuggled + smuggled;
    struct Case {
        const char *what;
        std::string request;
        int status;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"Content-Length with Transfer-Encoding",
         post + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + smuggled, 400, true},
        {"Transfer-Encoding with Content-Length",
         post + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n" + smuggled, 400, true},
        {"two different lengths",
         post + "Content-Length: 2\r\nContent-Length: " + std::to_string(2 + smuggled.size()) + "\r\n\r\n{}" + smuggled,
         400, true},
        {"a length with letters", post + "Content-Length: 2abc\r\n\r\n{}" + smuggled, 400, true},
        {"a length with a sign", post + "Content-Length: +2\r\n\r\n{}" + smuggled, 400, true},
        {"a coding other than chunked", post + "Transfer-Encoding: identity\r\n\r\n" + smuggled, 400, true},
        {"a line without a colon", post + "X-Note smuggled\r\nContent-Length: 2\r\n\r\n{}" + smuggled, 400, true},
        {"a folded line", post + "X-Note: a\r\n b\r\nContent-Length: 2\r\n\r\n{}" + smuggled, 400, true},
        {"a NUL in a value", post + std::string("X-Note: a\0b\r\n", 13) + "Content-Length: 2\r\n\r\n{}" + smuggled, 400,
         true},
        {"a bare CR in a value", post + "X-Note: a\rb\r\nContent-Length: 2\r\n\r\n{}" + smuggled, 400, true},
        {"a header line past the head's limit", post + "X-Long: " + std::string(40000, 'l') + "\r\n" + smuggled, 431,
         true},
        {"GET of media with a body of two writes",
         "GET /varnell/_media/shop/profilePicture/missing.jpg HTTP/1.1\r\nHost: x\r\n" + bodyOfTwo, 404, false},
        {"an unknown endpoint with a body of two writes",
         "POST /varnell/_api/common/nothingHere HTTP/1.1\r\nHost: x\r\n" + bodyOfTwo, 404, false},
    };
    const std::size_t before = documentCount();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection connection(m_server.port());
        ASSERT_TRUE(connection.send(c.request));
        const std::string reply = connection.readReply();
        EXPECT_EQ(statusOf(reply), c.status) << reply.substr(0, 300);
        if (c.closes) {
            EXPECT_NE(reply.find("Connection: close"), std::string::npos) << reply.substr(0, 300);
            EXPECT_TRUE(connection.closedWithin(std::chrono::seconds(2)));
            EXPECT_EQ(connection.received(), 0u) << "a second reply came";
        } else {
            // The next reply is the next request's: nothing of the body was answered as a request.
            ASSERT_TRUE(connection.send(versionRequest()));
            const std::string next = connection.readReply();
            EXPECT_EQ(statusOf(next), 200) << next.substr(0, 300);
            EXPECT_NE(bodyOf(next).find("softVersion"), std::string::npos) << next.substr(0, 300);
        }
    }
    EXPECT_EQ(documentCount(), before);
    expectAnswering();
}

// Given a request to an endpoint that takes a token, with none or with one this server did not sign, when its head
// announces a body of 4 MiB and not a byte of it is sent, then it is answered 401 at once: no body byte is waited
// for, read or parsed, and the connection is closed. A small body sent with such a request is dropped, and the
// connection serves the next request.
TEST_F(HostileTest, ACallerWithoutAValidTokenIsRefusedFromTheHeadAlone)
{
    const std::int64_t now = m_now / 1000;
    const std::string otherKey =
        auth::issueToken("another key of at least thirty-two chars", {"staff", "shop", now, now + 3600});
    struct Case {
        const char *what;
        std::string target;
        std::string authorization; // a header line, or nothing
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a read without a token", "/varnell/_api/common/getAll", "", auth::invalidToken},
        {"a write with a malformed token", "/varnell/_api/common/insertOne", "Authorization: Bearer abc.def\r\n",
         auth::malformedToken},
        {"an upload without a token", "/varnell/_api/common/media/documents", "", auth::invalidToken},
        {"an upload with another key's token", "/varnell/_api/common/media/profilePicture",
         "Authorization: Bearer " + otherKey + "\r\n", auth::invalidToken},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string head = "POST " + c.target + " HTTP/1.1\r\nHost: x\r\n" + c.authorization;
        RawConnection large(m_server.port());
        const auto start = Clock::now();
        ASSERT_TRUE(large.send(head + "Content-Length: 4194304\r\n\r\n"));
        const std::string refused = large.readReply();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(statusOf(refused), 401) << refused.substr(0, 300);
        EXPECT_EQ(Json::parse(bodyOf(refused), nullptr, false).value("message", ""), c.message);
        EXPECT_TRUE(large.closedWithin(std::chrono::seconds(2)));

        RawConnection small(m_server.port());
        const std::string body = R"({"useModel": "Brand"})";
        ASSERT_TRUE(
            small.send(head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body + versionRequest()));
        EXPECT_EQ(statusOf(small.readReply()), 401);
        EXPECT_EQ(statusOf(small.readReply()), 200);
    }
}

// Given a picture of 10,000 bytes, when it is asked for in byte ranges, then a few ranges are served as asked and
// anything else (many ranges, overlapping ones) as the whole file, never as the file many times over; ranges past
// its end are refused with 416, and a reply of the API is always whole.
TEST_F(HostileTest, FewRangesAreServedAndManyGetTheWholeFile)
{
    std::string picture(10000, 'p');
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<char>('a' + i % 26);
    const HttpResult uploaded = m_server.upload("profilePicture", "unit.png", picture, m_token);
    ASSERT_EQ(uploaded.status, 200) << uploaded.body;
    const std::string path = "/varnell/_media/shop/profilePicture/" + uploaded.json["data"].get<std::string>();
    const auto repeated = [](const std::string &range, int times) {
        std::string out = "bytes=";
        for (int i = 0; i < times; ++i)
            out += (i ? "," : "") + range;
        return out;
    };
    struct Case {
        const char *what;
        std::string range;
        int status;
        std::string body; // the reply's body; empty: not looked at
    };
    const std::vector<Case> cases = {
        {"one range", "bytes=10-19", 206, picture.substr(10, 10)},
        {"the last 100 bytes", "bytes=-100", 206, picture.substr(9900)},
        {"a range past the end, cut to it", "bytes=9990-20000", 206, picture.substr(9990)},
        {"two ranges", "bytes=0-9, 100-109", 206, ""},
        {"100 whole ranges", repeated("0-", 100), 200, picture},
        {"2,000 ranges", repeated("0-0", 2000), 200, picture},
        {"six ranges", "bytes=0-0,2-2,4-4,6-6,8-8,10-10", 200, picture},
        {"overlapping ranges", "bytes=0-5000,4000-6000", 200, picture},
        {"ranges past the end", "bytes=20000-,30000-", 416, ""},
        {"a malformed range", "bytes=5-1", 416, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string reply = rawReply(wireRequest("GET", path, "", "", "Range: " + c.range + "\r\n"));
        EXPECT_EQ(statusOf(reply), c.status) << reply.substr(0, 200);
        const std::string body = bodyOf(reply);
        if (!c.body.empty()) {
            EXPECT_EQ(body, c.body);
        }
        EXPECT_LT(body.size(), picture.size() + 1000);
    }
    // Any Range on the API, well formed or not, is ignored: the reply goes whole.
    for (const std::string &range : {repeated("0-", 100), std::string("bytes=0-1"), std::string("bytes=abc"),
                                     std::string("bytes=0-1;2-3"), std::string("bytes=5-1")}) {
        SCOPED_TRACE(range);
        const std::string version = rawReply(
            wireRequest("POST", "/varnell/_api/common/getSoftwareVersion", "", "{}", "Range: " + range + "\r\n"));
        EXPECT_EQ(statusOf(version), 200);
        EXPECT_TRUE(Json::parse(bodyOf(version), nullptr, false).is_object()) << version.substr(0, 300);
    }
}

// Given slow clients, a request waiting for the rest of its body and idle connections, when the server is stopped,
// then it is done within seconds.
TEST(HostileStop, StoppingEndsWaitingClientsWithinSeconds)
{
    auto server = std::make_unique<TestServer>();
    std::vector<std::unique_ptr<RawConnection>> clients;
    for (int i = 0; i < 20; ++i) {
        clients.push_back(std::make_unique<RawConnection>(server->port()));
        clients.back()->send(i % 2 ? std::string("POST /varnell/_api/common/getAll HTTP/1.1\r\nX-Slow: ")
                                   : std::string("POST /varnell/_api/entry/signIn HTTP/1.1\r\nHost: x\r\n"
                                                 "Content-Length: 100\r\n\r\n{\"countryCode\":"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = Clock::now();
    server.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
}

} // namespace
} // namespace localserver::testing
