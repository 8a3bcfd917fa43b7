// Given many clients selling at once, or the server killed in the middle of writing, a unit is sold at most once,
// and every sale the server acknowledged is there after a restart; the write-ahead log is copied into the database
// away from the writer.
#include "testlib/sale_bodies.h"
#include "testlib/test_server.h"

#include "core/demo_seed.h"
#include "core/store.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace localserver::testing {
namespace {

Json saleOf(const Json &unit, const std::string &contact)
{
    return sale_bodies::oneUnitSale(unit, contact, "Buyer " + contact);
}

std::optional<Json> call(httplib::Client &client, const std::string &path, const Json &body, const std::string &token,
                         int *status = nullptr)
{
    httplib::Headers headers;
    if (!token.empty())
        headers.emplace("authorization", "Bearer " + token);
    const auto result = client.Post(("/varnell/_api/" + path).c_str(), headers, body.dump(), "application/json");
    if (status)
        *status = result ? result->status : 0;
    if (!result)
        return std::nullopt;
    return Json::parse(result->body, nullptr, false);
}

std::string signIn(httplib::Client &client)
{
    const auto reply = call(client, "entry/signIn",
                            Json{{"countryCode", demo::countryCode},
                                 {"regContact", demo::masterContact},
                                 {"loginUserName", demo::demoUser},
                                 {"loginPassword", demo::demoPassword}},
                            {});
    return reply && (*reply)["data"].is_string() ? (*reply)["data"].get<std::string>() : std::string();
}

std::vector<Json> all(httplib::Client &client, const std::string &token, const std::string &model, const Json &where)
{
    const auto reply = call(client, "common/getAll", Json{{"useModel", model}, {"useWhere", where}}, token);
    std::vector<Json> docs;
    if (reply && reply->is_object())
        for (const Json &doc : (*reply)["data"]["docs"])
            docs.push_back(doc);
    return docs;
}

// Every unit on at most one live invoice, and every unit on a live invoice sold.
void expectEachUnitOnAtMostOneInvoice(httplib::Client &client, const std::string &token)
{
    std::map<std::string, int> invoicesOf;
    for (const Json &invoice : all(client, token, "SaleInvoice", Json{{"status", 1}})) {
        for (const Json &unit : invoice["stock"]) {
            ++invoicesOf[unit["_id"].get<std::string>()];
            EXPECT_EQ(unit["currentStatus"], "soldOut") << unit["sku"];
        }
    }
    for (const auto &[unit, count] : invoicesOf)
        EXPECT_EQ(count, 1) << "unit " << unit << " is on " << count << " live invoices";
}

TEST(DurabilityTest, ManyClientsSellingOneUnitOneWins)
{
    TestServer server(true);
    httplib::Client client("127.0.0.1", server.port());
    const std::string token = signIn(client);
    const Json unit =
        all(client, token, "PurchaseStock", Json{{"currentStatus", "inStock"}, {"gstPercent", 18}}).front();

    constexpr int clients = 16;
    std::vector<int> statuses(clients);
    std::atomic<bool> go = false;
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            httplib::Client own("127.0.0.1", server.port());
            own.set_read_timeout(60, 0);
            while (!go)
                std::this_thread::yield();
            call(own, "custom/saveSale", saleOf(unit, "90000100" + std::to_string(10 + i)), token,
                 &statuses[static_cast<std::size_t>(i)]);
        });
    }
    go = true;
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 1);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 409), clients - 1);
    const std::vector<Json> invoices = all(client, token, "SaleInvoice", Json{{"stock", unit["_id"]}});
    EXPECT_EQ(invoices.size(), 1u);
    expectEachUnitOnAtMostOneInvoice(client, token);
}

TEST(DurabilityTest, ReadsAreAnsweredWhileAWriteIsInProgress)
{
    TestServer server(true);
    httplib::Client client("127.0.0.1", server.port());
    const std::string token = signIn(client);
    std::atomic<bool> writing = false;
    std::atomic<bool> done = false;
    std::thread writer([&] {
        // A long write: the server's write lock and an open write transaction, with a change not yet committed.
        server.withRepo(demo::tenantName, [&](Repository &repo) {
            repo.insert("SingleValue", Json{{"valueType", "brand"}, {"valueName", "Uncommitted"}});
            writing = true;
            while (!done)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
    });
    while (!writing)
        std::this_thread::yield();
    const auto start = std::chrono::steady_clock::now();
    const std::vector<Json> brands = all(client, token, "SingleValue", Json{{"valueType", "brand"}});
    const auto waited = std::chrono::steady_clock::now() - start;
    done = true;
    writer.join();
    EXPECT_LT(waited, std::chrono::seconds(2)) << "the read waited for the write";
    EXPECT_FALSE(brands.empty());
    EXPECT_TRUE(std::none_of(brands.begin(), brands.end(), [](const Json &brand) {
        return brand["valueName"] == "Uncommitted";
    })) << "a read sees only committed writes";
    // Once committed, it is read.
    const std::vector<Json> after = all(client, token, "SingleValue", Json{{"valueName", "Uncommitted"}});
    EXPECT_EQ(after.size(), 1u);
}

// Given a connection whose checkpoints are deferred, when its commits fill the log past SQLite's bound, then the
// database file is left as it was (no commit copies the log) until a checkpoint, on a connection of its own, does.
TEST(DurabilityTest, DeferredCheckpointsLeaveTheLogToTheCheckpoint)
{
    QTemporaryDir dir;
    const std::filesystem::path file = dir.path().toStdString() + "/varnell.sqlite";
    Store writer(file, false);
    writer.deferCheckpoints();
    const auto fileBytes = [&] { return std::filesystem::file_size(file); };
    const std::uintmax_t before = fileBytes();
    for (int i = 0; i < 6; ++i) {
        Transaction tx(writer);
        writer.putDocument("shop", "SingleValue",
                           Json{{"_id", "id" + std::to_string(i)}, {"remarks", std::string(800 * 1024, 'w')}});
        tx.commit();
    }
    EXPECT_GE(writer.logPages(), 1000);
    EXPECT_EQ(fileBytes(), before);
    Store checkpointer(file, false);
    checkpointer.checkpoint();
    EXPECT_GT(fileBytes(), before + 4u * 1024 * 1024);
}

// Given a server whose log has grown past SQLite's bound, when a request's write commits, then the server's own
// checkpointer copies the log into the database file (no commit of the writer does).
TEST(DurabilityTest, ServerCheckpointsTheLogAwayFromTheWriter)
{
    TestServer server(false, {}, [](ServerConfig &config) { config.durableCommits = false; });
    server.addTenant("shop", "91", "9000000001", "9000000001", "secret1");
    const std::string token = server.signIn("91", "9000000001", "9000000001", "secret1");
    const std::filesystem::path database = server.dataDir() + "/varnell.sqlite";
    const std::uintmax_t before = std::filesystem::file_size(database);
    // Commits of the server's writer, straight into its store: five records of 900 KB.
    server.withRepo("shop", [](Repository &repo) {
        for (int i = 0; i < 5; ++i)
            repo.put("SingleValue", Json{{"_id", repo.newId()}, {"status", 1}, {"remarks", std::string(900000, 'w')}});
    });
    EXPECT_EQ(std::filesystem::file_size(database), before);

    ASSERT_EQ(
        server
            .post("common/insertOne",
                  Json{{"useModel", "SingleValue"}, {"useData", {{"valueType", "brand"}, {"valueName", "Nokia"}}}},
                  token)
            .status,
        200);
    // The checkpointer works on its own time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::filesystem::file_size(database) < before + 4000000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(std::filesystem::file_size(database), before + 4000000);
}

// The program itself, killed with SIGKILL while clients keep selling, then started again on the same folder.
TEST(DurabilityTest, KilledMidWriteKeepsEveryAcknowledgedSale)
{
    const QString program = qEnvironmentVariable("VARNELL_LOCALSERVER");
    if (program.isEmpty())
        GTEST_SKIP() << "VARNELL_LOCALSERVER is not set (ctest sets it)";
    QTemporaryDir dir;
    QProcess process;
    const auto start = [&] {
        process.start(program, {QStringLiteral("--data"), dir.path(), QStringLiteral("--port"), QStringLiteral("0"),
                                QStringLiteral("--demo")});
        static const QRegularExpression line(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        QString out;
        while (process.waitForReadyRead(60000)) {
            out += QString::fromUtf8(process.readAllStandardOutput());
            if (const auto match = line.match(out); match.hasMatch())
                return match.captured(1).toInt();
        }
        return 0;
    };
    int port = start();
    ASSERT_GT(port, 0);
    std::string token;
    std::vector<Json> units;
    {
        httplib::Client client("127.0.0.1", port);
        token = signIn(client);
        units = all(client, token, "PurchaseStock", Json{{"currentStatus", "inStock"}, {"gstPercent", 18}});
    }
    ASSERT_GE(units.size(), 40u);

    // Four clients sell units, stepping so that they often reach for the same one, until the server dies.
    std::mutex mutex;
    std::vector<std::string> acknowledged;
    std::atomic<int> acknowledgedCount = 0;
    std::atomic<bool> dead = false;
    std::vector<std::thread> sellers;
    for (int s = 0; s < 4; ++s) {
        sellers.emplace_back([&, s] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(30, 0);
            for (std::size_t i = static_cast<std::size_t>(s); i < units.size() && !dead; i += 3) {
                int status = 0;
                const auto reply = call(client, "custom/saveSale",
                                        saleOf(units[i], "9000020" + std::to_string(100 + i)), token, &status);
                if (status == 200 && reply) {
                    std::lock_guard lock(mutex);
                    acknowledged.push_back((*reply)["data"]["_id"]);
                    ++acknowledgedCount;
                }
            }
        });
    }
    while (acknowledgedCount < 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    dead = true;
    process.waitForFinished(30000);
    for (std::thread &seller : sellers)
        seller.join();

    port = start();
    ASSERT_GT(port, 0) << "the server comes back on the same folder";
    httplib::Client client("127.0.0.1", port);
    token = signIn(client);
    ASSERT_FALSE(token.empty());
    std::lock_guard lock(mutex);
    for (const std::string &id : acknowledged) {
        const std::vector<Json> found = all(client, token, "SaleInvoice", Json{{"_id", id}});
        ASSERT_EQ(found.size(), 1u) << "acknowledged invoice " << id << " is missing";
        EXPECT_EQ(found.front()["status"], 1);
    }
    expectEachUnitOnAtMostOneInvoice(client, token);
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    process.waitForFinished(30000);
}

} // namespace
} // namespace localserver::testing
