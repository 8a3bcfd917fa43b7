// Given the demo shop at a fixed moment, when records that count on the home page and records that must not are
// stored on and around the graph's days, then custom/dashboardData moves by exactly the counted ones: units in
// temporary stock, invoices saved without their payment, and customers' payments placed on their day in the shop's
// zone, the graph's first and last minutes included.
#include "testlib/test_server.h"

#include "core/date_time.h"
#include "core/demo_seed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace localserver::testing {
namespace {

constexpr std::int64_t minute = 60 * 1000;
constexpr std::int64_t day = 24 * 60 * minute;

// Noon in the shop's zone (+05:30).
std::int64_t fixedNow()
{
    return *date_time::parseMillis("2026-12-15T06:30:00.000Z");
}

class DashboardTest : public ::testing::Test {
protected:
    DashboardTest()
        : m_server(/*demo=*/true, fixedNow, [](ServerConfig &config) { config.shopOffsetMinutes = 5 * 60 + 30; })
    {
        m_token = m_server.signIn(demo::countryCode, demo::masterContact, demo::demoUser, demo::demoPassword);
    }

    Json figures()
    {
        const HttpResult result = m_server.post("custom/dashboardData", Json::object(), m_token);
        EXPECT_EQ(result.status, 200) << result.body.substr(0, 300);
        return result.json["data"];
    }

    // The bars' counts, oldest day first.
    static std::vector<std::int64_t> bars(const Json &data)
    {
        std::vector<std::int64_t> counts;
        for (const Json &bar : data["visitGraph"])
            counts.push_back(bar["count"].get<std::int64_t>());
        return counts;
    }

    // Stores `doc` of `model` as a write would, then deleted when `live` is false; returns its _id.
    static std::string store(Repository &repo, const std::string &model, const Json &doc, bool live = true)
    {
        Json stored = repo.insert(model, doc);
        if (!live) {
            stored["status"] = 0;
            repo.put(model, stored);
        }
        return stored["_id"];
    }

    TestServer m_server;
    std::string m_token;
};

TEST_F(DashboardTest, FiguresCountOnlyWhatTheHomePageShows)
{
    const Json before = figures();
    ASSERT_EQ(before["visitGraph"].size(), 8u);
    EXPECT_EQ(before["visitGraph"][0]["date"], "2026-12-08");
    EXPECT_EQ(before["visitGraph"][7]["date"], "2026-12-15");

    const int today = date_time::localDayKey(fixedNow());
    const std::int64_t todayStart = date_time::localMidnight(today);
    const std::int64_t firstDayStart = date_time::localMidnight(date_time::localDayKey(fixedNow() - 7 * day));
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        std::string product;
        std::string colour;
        for (const Json &model : repo.stored("ProductModel")) {
            if (isLive(model) && !model["pcolors"].empty()) {
                product = model["_id"];
                colour = model["pcolors"][0];
                break;
            }
        }
        ASSERT_FALSE(product.empty());
        int sku = 0;
        const auto unit = [&](const std::string &source, const std::string &state, bool live = true) {
            store(repo, "PurchaseStock",
                  Json{{"product", product},
                       {"pcolor", colour},
                       {"sku", "DASH" + std::to_string(++sku)},
                       {"purchaseSource", source},
                       {"currentStatus", state}},
                  live);
        };
        unit("Temp", "inStock");
        unit("Temp", "inStock");
        unit("Temp", "soldOut");
        unit("Temp", "onHold");
        unit("Temp", "inStock", false);
        unit("Vendor", "inStock");

        const std::string customer =
            store(repo, "MemberInfo",
                  Json{{"memberName", "Dash Buyer"}, {"memberContact", "9000777001"}, {"memberType", "Customer"}});
        const std::string vendor =
            store(repo, "MemberInfo",
                  Json{{"memberName", "Dash Vendor"}, {"memberContact", "9000777002"}, {"memberType", "Vendor"}});
        // A write gives every invoice the flag; one stored before it existed has none, and was saved whole.
        const auto invoice = [&](const Json &paid, bool live = true) {
            Json doc = {{"memberId", customer}, {"finalQty", 1}};
            if (!paid.is_null())
                doc["isPaymentReceived"] = paid;
            const std::string id = store(repo, "SaleInvoice", doc, live);
            if (paid.is_null()) {
                Json older = *repo.storedById("SaleInvoice", id);
                older.erase("isPaymentReceived");
                repo.put("SaleInvoice", older);
            }
        };
        invoice(false);
        invoice(false, false);
        invoice(true);
        invoice(Json());

        struct Entry {
            std::string member;
            std::int64_t at;
            double amount;
            const char *type;
            const char *source;
            bool live;
        };
        const std::vector<Entry> entries = {
            {customer, todayStart + 10 * minute, 1500.25, "Credit", "sale", true},        // today's first minutes
            {customer, todayStart + day - 10 * minute, 99.75, "Credit", "profile", true}, // today's last
            {customer, todayStart - minute, 200, "Credit", "sale", true},                 // yesterday's last minute
            {customer, firstDayStart + minute, 400, "Credit", "sale", true},              // the graph's first minute
            {customer, firstDayStart - minute, 500, "Credit", "sale", true},              // the day before the graph
            {customer, todayStart + day + minute, 50, "Credit", "sale", true},            // tomorrow
            {customer, fixedNow() - 400 * day, 10, "Credit", "sale", true},               // last year
            {customer, fixedNow(), 300, "Debit", "sale", true},                           // money owed, not received
            {customer, fixedNow(), 700, "Credit", "sale", false},                         // deleted
            {customer, fixedNow(), 800, "Credit", "purchase", true},                      // goods bought from them
            {vendor, fixedNow(), 900, "Credit", "sale", true},                            // not a customer
        };
        for (const Entry &entry : entries)
            store(repo, "MemberTransaction",
                  Json{{"memberId", entry.member},
                       {"transDate", date_time::formatUtc(entry.at)},
                       {"transAmount", entry.amount},
                       {"transType", entry.type},
                       {"transSource", entry.source},
                       {"transDescription", "dashboard case"}},
                  entry.live);
    });

    const Json after = figures();
    EXPECT_EQ(after["allPatients"].get<std::int64_t>(), before["allPatients"].get<std::int64_t>() + 2);
    EXPECT_EQ(after["allWaiting"].get<std::int64_t>(), before["allWaiting"].get<std::int64_t>() + 1);
    EXPECT_NEAR(after["allPayments"].get<double>(), before["allPayments"].get<double>() + 1600, 0.005);
    std::vector<std::int64_t> expected = bars(before);
    expected[0] += 400;
    expected[6] += 200;
    expected[7] += 1600;
    EXPECT_EQ(bars(after), expected);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(after["visitGraph"][i]["date"], before["visitGraph"][i]["date"]);
}

} // namespace
} // namespace localserver::testing
