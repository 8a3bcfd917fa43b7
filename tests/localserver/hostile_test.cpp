// Given hostile or careless clients (huge, chunked or endless bodies, unbounded queries, password guessing, slow
// and idle connections), every request is refused or answered with a JSON message, nothing of a refused request
// is kept, and the server keeps answering everyone else promptly.
#include "testlib/test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace localserver::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A raw loopback connection, for what an ordinary client library would not send.
class RawConnection {
public:
    explicit RawConnection(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        timeval timeout{10, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~RawConnection() { ::close(m_fd); }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool connected() const { return m_connected; }
    bool send(const std::string &bytes) { return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) >= 0; }

    // One reply with a Content-Length body; empty when the connection closed or timed out first.
    std::string readReply()
    {
        while (true) {
            const std::size_t headerEnd = m_buffer.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                std::string lower = m_buffer.substr(0, headerEnd);
                std::transform(lower.begin(), lower.end(), lower.begin(),
                               [](unsigned char c) { return std::tolower(c); });
                const std::size_t at = lower.find("content-length:");
                const std::size_t length = at == std::string::npos ? 0 : std::stoul(lower.substr(at + 15));
                if (m_buffer.size() >= headerEnd + 4 + length) {
                    std::string reply = m_buffer.substr(0, headerEnd + 4 + length);
                    m_buffer.erase(0, reply.size());
                    return reply;
                }
            }
            char chunk[65536];
            const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (got <= 0)
                return {};
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }

private:
    int m_fd = -1;
    bool m_connected = false;
    std::string m_buffer;
};

std::string versionRequest()
{
    return "POST /varnell/_api/common/getSoftwareVersion HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
}

class HostileTest : public ::testing::Test {
protected:
    HostileTest()
        : m_server(
              false, [this] { return m_now.load(); }, [](ServerConfig &config) { config.maxReplyBytes = 256 * 1024; })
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
         400, "longer than 65536"},
        {"a telephone number longer than any",
         [&] {
             return m_server.post("phoneVerification/sendCode", Json{{"phoneNumber", "+91" + std::string(40000, '9')}});
         },
         400, "phoneNumber is longer"},
        {"record over the limit",
         [&] {
             Json data = bigTexts();
             data["valueType"] = "brand";
             return m_server.post("common/insertOne", Json{{"useModel", "SingleValue"}, {"useData", data}}, m_token);
         },
         413, "Record too large"},
        {"update that grows a record over the limit",
         [&] {
             return m_server.put("common/updateOne",
                                 Json{{"useModel", "AdminStaff"}, {"useUpdateWhere", staffId}, {"useData", bigTexts()}},
                                 m_token);
         },
         413, "Record too large"},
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
    // A client that stops sending its headers is dropped after the read time-out.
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

} // namespace
} // namespace localserver::testing
