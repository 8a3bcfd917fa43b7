// Given clients that hold connections (idle, slow to send a body, slow to read large replies, gone before their
// request is run), from one address (127.0.0.2) while an honest client speaks from another (127.0.0.1), the server
// bounds what each may hold: a share of the connections and of the workers per address, a deadline per phase of a
// request, a bound on the bytes of replies over the whole server; and it serves the honest client promptly.
#include "localserver/raw_connection.h"
#include "testlib/test_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace localserver::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr const char *attacker = "127.0.0.2";

class ConnectionBoundsTest : public ::testing::Test {
protected:
    ConnectionBoundsTest()
        : m_server(false, {}, [](ServerConfig &config) {
            config.maxConnectionsPerAddress = 16;
            config.workerThreads = 4;
            config.workersPerAddress = 2;
            config.headTimeoutSeconds = 2;
            config.bodyTimeoutSeconds = 1;
            config.keepAliveTimeoutSeconds = 1;
            config.maxReplyMemoryBytes = 10u << 20;
        })
    {
        m_server.addTenant("shop", "91", "9000000001", "9000000001", "secret1");
        m_token = m_server.signIn("91", "9000000001", "9000000001", "secret1");
    }

    // The honest client's version check: answered, within a second.
    void expectHonestAnswered()
    {
        const auto start = Clock::now();
        RawConnection honest(m_server.port());
        ASSERT_TRUE(honest.send(versionRequest()));
        EXPECT_EQ(statusOf(honest.readReply()), 200);
        EXPECT_LT(Clock::now() - start, seconds(1));
    }

    std::string insertRequest(const std::string &name)
    {
        return wireRequest(
            "POST", "/varnell/_api/common/insertOne", m_token,
            Json{{"useModel", "SingleValue"}, {"useData", {{"valueType", "brand"}, {"valueName", name}}}}.dump());
    }

    std::size_t valuesNamed(const std::string &name)
    {
        std::size_t count = 0;
        m_server.withRepo("shop", [&](Repository &repo) {
            for (const Json &value : repo.stored("SingleValue"))
                count += value.value("valueName", std::string()) == name ? 1 : 0;
        });
        return count;
    }

    TestServer m_server;
    std::string m_token;
};

// Given one address opening more connections than its share and sending nothing, then its connections past the
// share are closed as they come while the honest client is answered; and once it closes its connections their
// slots are free at once, not when their heads' time would have run out.
TEST_F(ConnectionBoundsTest, OneAddressTakesOnlyItsShareOfConnectionsAndAClosedOneFreesItsSlot)
{
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 24; ++i) {
        idle.push_back(std::make_unique<RawConnection>(m_server.port(), attacker));
        ASSERT_TRUE(idle.back()->connected());
    }
    int closedAtOnce = 0;
    for (std::size_t i = 16; i < idle.size(); ++i)
        closedAtOnce += idle[i]->closedWithin(milliseconds(500)) ? 1 : 0;
    EXPECT_EQ(closedAtOnce, 8);
    EXPECT_FALSE(idle.front()->closedWithin(milliseconds(50))) << "the address's share is held";
    for (int i = 0; i < 3; ++i)
        expectHonestAnswered();

    idle.clear();
    std::this_thread::sleep_for(milliseconds(100));
    std::vector<std::unique_ptr<RawConnection>> again;
    for (int i = 0; i < 16; ++i) {
        again.push_back(std::make_unique<RawConnection>(m_server.port(), attacker));
        ASSERT_TRUE(again.back()->send(versionRequest()));
    }
    for (const auto &connection : again)
        EXPECT_EQ(statusOf(connection->readReply()), 200);
}

// Given one address sending bodies of a megabyte a byte at a time on more connections than there are workers, then
// none of them holds a worker: the honest client's version check and write are answered at once.
TEST_F(ConnectionBoundsTest, SlowBodiesHoldNoWorker)
{
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 12; ++i) {
        slow.push_back(std::make_unique<RawConnection>(m_server.port(), attacker));
        ASSERT_TRUE(slow.back()->send("POST /varnell/_api/common/getAll HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
                                      m_token + "\r\nContent-Length: 1000000\r\n\r\n{"));
    }
    std::atomic<bool> done = false;
    std::thread trickle([&] {
        while (!done) {
            for (const auto &connection : slow)
                connection->send(" ");
            std::this_thread::sleep_for(milliseconds(100));
        }
    });
    std::this_thread::sleep_for(milliseconds(300));
    expectHonestAnswered();
    const auto start = Clock::now();
    RawConnection honest(m_server.port());
    ASSERT_TRUE(honest.send(insertRequest("Honest")));
    EXPECT_EQ(statusOf(honest.readReply()), 200);
    EXPECT_LT(Clock::now() - start, seconds(1));
    done = true;
    trickle.join();
}

// Given a kept-alive connection left idle and a body trickling in a byte every 100 ms, then each is closed when its
// phase's time is up (here 1 s each; a body's time grows by a second per 64 KiB it announces), whatever bytes keep
// coming.
TEST_F(ConnectionBoundsTest, IdleAndBodyPhasesEndAtTheirDeadlines)
{
    RawConnection idle(m_server.port());
    ASSERT_TRUE(idle.send(versionRequest()));
    ASSERT_EQ(statusOf(idle.readReply()), 200);
    const auto idleSince = Clock::now();

    RawConnection body(m_server.port());
    ASSERT_TRUE(body.send("POST /varnell/_api/common/getAll HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + m_token +
                          "\r\nContent-Length: 1000\r\n\r\n{"));
    const auto bodySince = Clock::now();
    std::atomic<bool> done = false;
    std::thread trickle([&] {
        while (!done && body.send(" "))
            std::this_thread::sleep_for(milliseconds(100));
    });
    EXPECT_TRUE(idle.closedWithin(seconds(3)));
    const auto idleFor = Clock::now() - idleSince;
    EXPECT_TRUE(body.closedWithin(seconds(3)));
    const auto bodyFor = Clock::now() - bodySince;
    done = true;
    trickle.join();
    EXPECT_EQ(body.received(), 0u) << "no reply for a body that did not come";
    EXPECT_GT(idleFor, milliseconds(800));
    EXPECT_LT(idleFor, milliseconds(2500));
    EXPECT_GT(bodyFor, milliseconds(800));
    EXPECT_LT(bodyFor, milliseconds(2500));
}

// Given clients that ask for replies of about 3.6 MB and never read them, while the server may hold 10 MiB of replies
// in all (two of them, one waiting and one being built), then the connections whose replies have waited longest are
// closed to make room for the next ones, the latest still holds its reply, and the honest client gets the same reply
// whole.
TEST_F(ConnectionBoundsTest, SlowReadersOfLargeRepliesAreClosedWhenTheirMemoryRunsShort)
{
    m_server.withRepo("shop", [](Repository &repo) {
        for (int i = 0; i < 4; ++i)
            repo.insert("MemberInfo", Json{{"memberName", "Big"}, {"memberAddress", std::string(900 * 1024, 'a')}});
    });
    const std::string request =
        wireRequest("POST", "/varnell/_api/common/getAll", m_token, R"({"useModel": "MemberInfo"})");
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 6; ++i) {
        slow.push_back(std::make_unique<RawConnection>(m_server.port(), attacker, 4096));
        ASSERT_TRUE(slow.back()->send(request));
        // One after another, each asked once the one before has its reply on the way, so that their order is known
        // however long a reply takes to build on a busy machine.
        ASSERT_TRUE(slow.back()->sentWithin(seconds(10)));
    }
    // The latest reply is on its way: the memory it took was made by closing older ones. Of the first four, at most
    // one can still be held, and those closed got only what the sockets' buffers took of their replies.
    int closed = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        if (slow[i]->closedWithin(seconds(2))) {
            ++closed;
            EXPECT_LT(slow[i]->received(), 3'000'000u) << "a closed reader got its whole reply";
        }
    }
    EXPECT_GE(closed, 3);
    const std::string latest = slow.back()->readReply();
    EXPECT_EQ(statusOf(latest), 200);
    EXPECT_GT(latest.size(), 3'600'000u);

    // Building and reading 3.6 MB takes a sanitized build on a loaded machine a few seconds; the bound is for a
    // client left waiting behind the slow readers, which would take their 10 s reply deadline.
    const auto start = Clock::now();
    const HttpResult whole = m_server.post("common/getAll", Json{{"useModel", "MemberInfo"}}, m_token);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.json["data"]["docs"].size(), 4u);
    EXPECT_LT(Clock::now() - start, seconds(6));
}

// Given a write queued behind others while its address's share of the workers is taken, when its client closes the
// connection before a worker takes it up, then it is not run; the writes whose clients wait are.
TEST_F(ConnectionBoundsTest, ARequestWhoseClientHasGoneIsNotRun)
{
    RawConnection first(m_server.port());
    RawConnection second(m_server.port());
    RawConnection gone(m_server.port());
    {
        // The writes wait for the write lock, holding the address's two workers.
        std::lock_guard writes(m_server.server().mutex());
        ASSERT_TRUE(first.send(insertRequest("First")));
        ASSERT_TRUE(second.send(insertRequest("Second")));
        std::this_thread::sleep_for(milliseconds(300));
        ASSERT_TRUE(gone.send(insertRequest("Gone")));
        std::this_thread::sleep_for(milliseconds(200));
        gone.close();
        std::this_thread::sleep_for(milliseconds(200));
    }
    EXPECT_EQ(statusOf(first.readReply()), 200);
    EXPECT_EQ(statusOf(second.readReply()), 200);
    expectHonestAnswered(); // after the queued write's turn
    EXPECT_EQ(valuesNamed("First"), 1u);
    EXPECT_EQ(valuesNamed("Second"), 1u);
    EXPECT_EQ(valuesNamed("Gone"), 0u);
}

// Given HTTPS, then the same bounds hold: one address's connections past its share are closed as they come, a
// connection that starts no handshake is closed when its head's time is up, and an honest client is served.
TEST(TlsConnectionBoundsTest, HttpsConnectionsAreBoundedAlike)
{
    TestServer server(false, {}, [](ServerConfig &config) {
        config.tls = true;
        config.maxConnectionsPerAddress = 4;
        config.headTimeoutSeconds = 1;
    });
    std::vector<std::unique_ptr<RawConnection>> silent;
    for (int i = 0; i < 6; ++i)
        silent.push_back(std::make_unique<RawConnection>(server.port(), attacker));
    EXPECT_TRUE(silent.back()->closedWithin(milliseconds(500))) << "past the address's share";
    const auto start = Clock::now();
    httplib::SSLClient client("127.0.0.1", server.port());
    client.enable_server_certificate_verification(false);
    const auto reply = client.Post("/varnell/_api/common/getSoftwareVersion", "{}", "application/json");
    ASSERT_TRUE(reply) << httplib::to_string(reply.error());
    EXPECT_EQ(reply->status, 200);
    EXPECT_LT(Clock::now() - start, seconds(1));
    const auto heldSince = Clock::now();
    EXPECT_TRUE(silent.front()->closedWithin(seconds(3)));
    EXPECT_LT(Clock::now() - heldSince, milliseconds(1500));
}

} // namespace
} // namespace localserver::testing
