// One rule for the dates of the business: a bare day is that day in the shop's zone. Given a shop in a zone west of
// UTC, at UTC, east of it and at the far edge, when each writer dates a record (the app's bills, payments, members,
// ledger entries and audits through the custom and generic writes, temporary units dated by the server, the demo
// seed), then the day is kept as written, read back unchanged, kept through an unchanged edit, found by a day filter
// on that day only and counted by the dashboard on it; and a data folder written by an older server, which kept
// every date as a UTC instant, is mended at start, once.
#include "testlib/test_server.h"

#include "core/date_time.h"
#include "core/demo_seed.h"
#include "core/money.h"
#include "core/schema.h"
#include "core/shop_dates.h"
#include "core/store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace localserver::testing {
namespace {

// The shop's zone set for one test, the previous setting put back after it.
class ShopZoneScope {
public:
    explicit ShopZoneScope(std::optional<int> offsetMinutes)
        : m_previous(date_time::shopZone())
    {
        date_time::setShopZone(offsetMinutes);
    }
    ~ShopZoneScope() { date_time::setShopZone(m_previous); }
    ShopZoneScope(const ShopZoneScope &) = delete;
    ShopZoneScope &operator=(const ShopZoneScope &) = delete;

private:
    std::optional<int> m_previous;
};

// The machine's zone set through TZ for one test, as the process would start there, and put back after it.
class MachineZoneScope {
public:
    explicit MachineZoneScope(const char *zone)
        : m_hadZone(std::getenv("TZ") != nullptr)
        , m_oldZone(m_hadZone ? std::getenv("TZ") : "")
    {
        setenv("TZ", zone, 1);
        tzset();
    }
    ~MachineZoneScope()
    {
        if (m_hadZone)
            setenv("TZ", m_oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    MachineZoneScope(const MachineZoneScope &) = delete;
    MachineZoneScope &operator=(const MachineZoneScope &) = delete;

private:
    bool m_hadZone;
    std::string m_oldZone;
};

TEST(ShopDateRule, DatesAreKeptAsTheShopsCalendarAndClock)
{
    const struct {
        int zone;
        const char *sent;
        std::optional<std::string> kept;
        std::optional<int> day;
        const char *instant; // what the kept text means, as UTC
    } cases[] = {
        // A bare day is that day's midnight in the shop, in every zone.
        {-300, "1990-05-17", "1990-05-17T00:00:00.000", 19900517, "1990-05-17T05:00:00.000Z"},
        {0, "1990-05-17", "1990-05-17T00:00:00.000", 19900517, "1990-05-17T00:00:00.000Z"},
        {330, "1990-5-7", "1990-05-07T00:00:00.000", 19900507, "1990-05-06T18:30:00.000Z"},
        {840, "2026-12-15", "2026-12-15T00:00:00.000", 20261215, "2026-12-14T10:00:00.000Z"},
        // An instant is the shop's clock at that instant: 20:00 UTC is already the next day east of UTC.
        {-300, "2026-12-14T20:00:00Z", "2026-12-14T15:00:00.000", 20261214, "2026-12-14T20:00:00.000Z"},
        {330, "2026-12-14T20:00:00.000Z", "2026-12-15T01:30:00.000", 20261215, "2026-12-14T20:00:00.000Z"},
        {840, "2026-12-14T20:00:00+00:00", "2026-12-15T10:00:00.000", 20261215, "2026-12-14T20:00:00.000Z"},
        {330, "2026-12-15T01:30:00+05:30", "2026-12-15T01:30:00.000", 20261215, "2026-12-14T20:00:00.000Z"},
        // A time without a zone is the shop's clock as written.
        {-300, "2026-12-14 23:59:59.999", "2026-12-14T23:59:59.999", 20261214, "2026-12-15T04:59:59.999Z"},
        {840, "2026-12-14T07", "2026-12-14T07:00:00.000", 20261214, "2026-12-13T17:00:00.000Z"},
        // No date at all.
        {330, "2026-02-30", std::nullopt, std::nullopt, nullptr},
        {330, "", std::nullopt, std::nullopt, nullptr},
        {330, "14/12/2026", std::nullopt, std::nullopt, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.sent) + " at " + std::to_string(c.zone));
        const ShopZoneScope zone(c.zone);
        EXPECT_EQ(date_time::shopDateText(c.sent), c.kept);
        EXPECT_EQ(date_time::shopDayOf(c.sent), c.day);
        if (!c.kept)
            continue;
        EXPECT_EQ(date_time::shopDayOf(*c.kept), c.day) << "read back, the kept text is the same day";
        EXPECT_EQ(date_time::shopDateText(*c.kept), c.kept) << "kept again, it stays as it is";
        EXPECT_EQ(date_time::parseMillis(*c.kept), date_time::parseMillis(c.instant));
    }
}

TEST(ShopDateRule, DatesOfAnOlderServerAreMendedToTheDayTheyMeant)
{
    const struct {
        int formerZone;
        const char *stored;
        std::optional<std::string> mended;
    } cases[] = {
        // A bare day the app sent, kept as UTC midnight of that day: that day, whatever zone the server ran in.
        {330, "1990-05-17T00:00:00.000Z", "1990-05-17T00:00:00.000"},
        {-300, "2026-12-15T00:00:00.000Z", "2026-12-15T00:00:00.000"},
        {840, "2026-12-15T00:00:00.000Z", "2026-12-15T00:00:00.000"},
        // The demo seed's days at the shop's midnight, and its times of day, read in the zone it ran in.
        {330, "1990-05-16T18:30:00.000Z", "1990-05-17T00:00:00.000"},
        {-300, "1990-05-17T05:00:00.000Z", "1990-05-17T00:00:00.000"},
        {840, "2026-12-14T10:00:00.000Z", "2026-12-15T00:00:00.000"},
        {330, "2026-12-14T20:00:00.000Z", "2026-12-15T01:30:00.000"},
        {-300, "2026-12-14T20:00:00.000Z", "2026-12-14T15:00:00.000"},
        // Already in the present form, or no date: left as it is.
        {330, "1990-05-17T00:00:00.000", std::nullopt},
        {330, "", std::nullopt},
        {330, "Zone Z", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " from " + std::to_string(c.formerZone));
        EXPECT_EQ(shop_dates::mendedFormerDate(c.stored, c.formerZone), c.mended);
    }
}

// A data folder as an older server left it: dates kept as UTC instants, the stamps too.
class DataFolderTest : public ::testing::Test {
protected:
    static Json former(const std::string &id, Json fields)
    {
        Json doc = {{"_id", id},
                    {"status", 1},
                    {"createdAt", "2026-12-14T00:00:00.000Z"},
                    {"updatedAt", "2026-12-14T20:00:00.000Z"}};
        doc.update(fields);
        return doc;
    }

    void writeFormerFolder()
    {
        Store store(m_dir.path().toStdString() + "/varnell.sqlite");
        Transaction tx(store);
        store.createTenant({"shop", "91", "9000000001"});
        // A member saved from the app with its birthday, and one of the demo seed (the shop's midnight in India).
        store.putDocument("shop", "MemberInfo",
                          former("m1", {{"memberName", "Ravi"},
                                        {"memberAddress", "Block Z"},
                                        {"memberDob", "1990-05-17T00:00:00.000Z"},
                                        {"memberAnniversary", "2020-02-29T00:00:00.000Z"}}));
        store.putDocument("shop", "MemberInfo",
                          former("m2", {{"memberName", "Seeded"}, {"memberDob", "1990-05-16T18:30:00.000Z"}}));
        // A ledger entry of the seed at 01:30 in the shop, and one already in the present form.
        store.putDocument("shop", "MemberTransaction",
                          former("t1", {{"memberId", "m1"}, {"transDate", "2026-12-14T20:00:00.000Z"}}));
        store.putDocument("shop", "MemberTransaction",
                          former("t2", {{"memberId", "m1"}, {"transDate", "2026-12-15T00:00:00.000"}}));
        tx.commit();
    }

    std::optional<Json> read(const std::string &model, const std::string &id)
    {
        Store store(m_dir.path().toStdString() + "/varnell.sqlite");
        Transaction tx(store, false);
        return store.document("shop", model, id);
    }

    void start()
    {
        ServerConfig config;
        config.dataDir = m_dir.path().toStdString();
        const LocalServer server(config);
    }

    QTemporaryDir m_dir;
};

TEST_F(DataFolderTest, GivenDatesAnOlderServerKeptWhenTheServerStartsThenEachIsItsDayOnceAndNothingElseChanges)
{
    writeFormerFolder();
    start();
    const Json member = *read("MemberInfo", "m1");
    EXPECT_EQ(member["memberDob"], "1990-05-17T00:00:00.000");
    EXPECT_EQ(member["memberAnniversary"], "2020-02-29T00:00:00.000");
    EXPECT_EQ(member["memberAddress"], "Block Z") << "a text is no date";
    EXPECT_EQ(member["createdAt"], "2026-12-14T00:00:00.000Z") << "stamps are instants and stay";
    EXPECT_EQ(member["updatedAt"], "2026-12-14T20:00:00.000Z");
    EXPECT_EQ((*read("MemberInfo", "m2"))["memberDob"], "1990-05-17T00:00:00.000");
    EXPECT_EQ((*read("MemberTransaction", "t1"))["transDate"], "2026-12-15T01:30:00.000");
    EXPECT_EQ((*read("MemberTransaction", "t2"))["transDate"], "2026-12-15T00:00:00.000");

    // A second start finds nothing left to mend.
    const Json before = *read("MemberTransaction", "t1");
    start();
    EXPECT_EQ(*read("MemberInfo", "m1"), member);
    EXPECT_EQ(*read("MemberTransaction", "t1"), before);
}

// Given a shop in India seeded when it is already the 15th there (20:00 UTC on the 14th), its dates are the shop's
// days: birthdays at midnight, today's sales on the 15th, nothing kept as a UTC instant.
TEST_F(DataFolderTest, TheDemoSeedDatesItsRecordsWithTheShopsDays)
{
    const ShopZoneScope india(330);
    Store store(m_dir.path().toStdString() + "/varnell.sqlite");
    {
        Transaction tx(store);
        demo::seed(store, *date_time::parseMillis("2026-12-14T20:00:00.000Z"));
        tx.commit();
    }
    Transaction tx(store, false);
    std::size_t members = 0;
    for (const Json &member : store.documents(demo::tenantName, "MemberInfo")) {
        for (const char *key : {"memberDob", "memberAnniversary"}) {
            EXPECT_TRUE(storedText(member, key).ends_with("T00:00:00.000")) << key << " " << member[key];
        }
        ++members;
    }
    EXPECT_GT(members, 0u);
    std::string lastSaleDay;
    for (const Json &invoice : store.documents(demo::tenantName, "SaleInvoice"))
        lastSaleDay = std::max(lastSaleDay, storedText(invoice, "invDate").substr(0, 10));
    EXPECT_EQ(lastSaleDay, "2026-12-15");
    for (const ModelSchema &schema : allSchemas()) {
        for (const Json &doc : store.documents(demo::tenantName, std::string(schema.name))) {
            for (const Field &field : schema.fields) {
                if (field.kind != Kind::DateTime || !doc.contains(std::string(field.name)))
                    continue;
                const std::string text = storedText(doc, std::string(field.name).c_str());
                EXPECT_EQ(date_time::shopDateText(text), text) << schema.name << "." << field.name;
            }
        }
    }
}

// Given a shop in India seeded early in the night and just past noon (13:37), then everything the demo
// did today (sales, their ledger entries, other sales, an exchange) happened before the moment of seeding and since
// the day's midnight, and today's sales keep the order of their numbers: a bill the clerk makes now lists after them.
TEST_F(DataFolderTest, TheDemosDoingsOfTodayAllEndBeforeTheMomentOfSeeding)
{
    const ShopZoneScope india(330);
    for (const char *seededAt : {"2026-12-14T20:00:00.000Z", "2026-12-15T08:07:00.000Z"}) {
        SCOPED_TRACE(seededAt);
        const std::int64_t now = *date_time::parseMillis(seededAt);
        const std::int64_t midnight = date_time::localMidnight(date_time::localDayKey(now));
        QTemporaryDir dir;
        Store store(dir.path().toStdString() + "/varnell.sqlite");
        {
            Transaction tx(store);
            demo::seed(store, now);
            tx.commit();
        }
        Transaction tx(store, false);
        std::size_t today = 0;
        for (const char *model : {"SaleInvoice", "MemberTransaction", "OtherSale", "Barter"}) {
            std::vector<std::pair<std::int64_t, std::int64_t>> sales; // number, moment
            for (const Json &doc : store.documents(demo::tenantName, model)) {
                const std::int64_t created = *date_time::parseMillis(storedText(doc, "createdAt"));
                if (created < midnight)
                    continue;
                ++today;
                EXPECT_LT(created, now) << model << " " << doc["_id"];
                if (std::string(model) == "SaleInvoice")
                    sales.emplace_back(doc["invNumber"].get<std::int64_t>(), created);
            }
            std::sort(sales.begin(), sales.end());
            for (std::size_t i = 1; i < sales.size(); ++i)
                EXPECT_LT(sales[i - 1].second, sales[i].second) << "sale " << sales[i].first;
        }
        EXPECT_GE(today, 4u) << "the demo did something today";
    }
}

// The moment every shop of the table works at: 20:00 UTC on 14 December, already the 15th east of +04:00.
std::int64_t shopDatesNow()
{
    return *date_time::parseMillis("2026-12-14T20:00:00.000Z");
}

struct ShopZone {
    const char *name;
    const char *offset; // as --zone takes it
    const char *today;  // the shop's day at shopDatesNow()
};

void PrintTo(const ShopZone &zone, std::ostream *out)
{
    *out << zone.name << " (" << zone.offset << ")";
}

// Where a writer dated a record: the key of the record, the day it must hold, and whether the app's form edits it
// through the generic update (the others change only through their own endpoints).
struct Dated {
    std::string model;
    std::string id;
    std::string key;
    std::string day;
    bool edited = false;
};

// A small shop (one model, a payment method, the business profile) on a server in the zone of the test.
class ZoneShopTest : public ::testing::TestWithParam<ShopZone> {
protected:
    ZoneShopTest()
        : m_server(false, shopDatesNow,
                   [](ServerConfig &config) { config.shopOffsetMinutes = date_time::parseOffset(GetParam().offset); })
    {
        m_server.addTenant("shop", "91", "9000000001", "9000000001", "secret1");
        m_server.withRepo("shop", [&](Repository &repo) {
            const auto value = [&repo](const char *type, const char *name) {
                return repo.insert("SingleValue", Json{{"valueType", type}, {"valueName", name}})["_id"];
            };
            const Json brand = value("brand", "Nova");
            m_colour = value("color", "Black").get<std::string>();
            m_type = repo.insert(
                "ProductType",
                Json{{"typeName", "Mobile"}, {"hsn", "8517"}, {"gstPercent", 18}, {"useInPreOwned", true}})["_id"];
            m_brand = brand.get<std::string>();
            m_model = repo.insert("ProductModel", Json{{"productType", m_type},
                                                       {"brand", brand},
                                                       {"pcolors", Json::array({m_colour})},
                                                       {"modelName", "Nova A1"},
                                                       {"modelNumber", "A1"},
                                                       {"dealerPrice", 10000},
                                                       {"sellingPrice", 11800}})["_id"];
            m_method = repo.insert("PaymentMethod", Json{{"methodName", "Cash"}})["_id"];
            repo.insert("BusinessInfo", Json{{"businessName", "Zone Mobiles"}, {"regPrefix", "ZM-"}});
        });
        m_token = m_server.signIn("91", "9000000001", "9000000001", "secret1");
    }

    HttpResult post(const std::string &path, const Json &body) { return m_server.post(path, body, m_token); }
    HttpResult edit(const std::string &model, const std::string &id, const Json &data)
    {
        return m_server.put("common/updateOne", Json{{"useModel", model}, {"useUpdateWhere", id}, {"useData", data}},
                            m_token);
    }

    // The records of `model` that `where` selects, as the app lists them.
    Json listed(const std::string &model, const Json &where)
    {
        const HttpResult result = post("common/getAll", Json{{"useModel", model}, {"useWhere", where}});
        EXPECT_EQ(result.status, 200) << result.body.substr(0, 300);
        return result.json["data"]["docs"];
    }

    std::string storedDate(const Dated &dated)
    {
        std::string text;
        m_server.withRepo("shop", [&](Repository &repo) {
            if (const Json *doc = repo.storedById(dated.model, dated.id))
                text = storedText(*doc, dated.key.c_str());
        });
        return text;
    }

    static Json billPanel(const std::string &contact, const std::string &name)
    {
        return Json{{"memberContact", contact}, {"memberName", name}, {"memberCity", "Pune"}, {"memberState", "MH"}};
    }

    static Json withPanel(Json body, const Json &panel)
    {
        body.update(panel);
        return body;
    }

    // Each writer dates its records with `day`; each step returns what it dated. Steps run in order: the sale sells
    // the unit the vendor bill brought in, and the payment settles that sale.
    std::vector<Dated> write(const std::string &step, const std::string &day);

    TestServer m_server;
    std::string m_token;
    std::string m_colour;
    std::string m_brand;
    std::string m_type;
    std::string m_model;
    std::string m_method;
    std::string m_unit;
    std::string m_sale;
    std::string m_customer;
};

std::vector<Dated> ZoneShopTest::write(const std::string &step, const std::string &day)
{
    const auto idOf = [](const Json &ref) {
        return ref.is_object() ? ref["_id"].get<std::string>() : ref.get<std::string>();
    };
    if (step == "a member's birthday and anniversary") {
        const HttpResult saved =
            post("custom/saveNewMember",
                 withPanel(Json{{"memberType", "Customer"}, {"memberDob", "1990-05-17"}, {"memberAnniversary", day}},
                           billPanel("9000012001", "Ravi Menon")));
        EXPECT_EQ(saved.status, 200) << saved.body;
        const std::string id = saved.json["data"]["_id"];
        return {{"MemberInfo", id, "memberDob", "1990-05-17", true},
                {"MemberInfo", id, "memberAnniversary", day, true}};
    }
    if (step == "a vendor bill") {
        const Json line{{"product", m_model}, {"pcolor", m_colour},        {"sku", "ZONE-0001"},
                        {"gstPercent", 18},   {"basicPrice", 10000},       {"gstAmount", 1800},
                        {"costPrice", 11800}, {"purchaseSource", "Vendor"}};
        const HttpResult saved = post("custom/savePurchase", withPanel(Json{{"finalCart", Json::array({line})},
                                                                            {"finalQty", 1},
                                                                            {"finalBasicPrice", 10000},
                                                                            {"finalGstAmount", 1800},
                                                                            {"finalSubTotal", 11800},
                                                                            {"finalNetAmount", 11800},
                                                                            {"finalRoundOff", "0"},
                                                                            {"gstType", "SGST"},
                                                                            {"memberType", "Vendor"},
                                                                            {"invDate", day},
                                                                            {"invNumber", "V-1"},
                                                                            {"invDiscount", 0},
                                                                            {"invAddCharges", 0}},
                                                                       billPanel("9000012002", "Metro Distributors")));
        EXPECT_EQ(saved.status, 200) << saved.body;
        const std::string id = saved.json["data"]["_id"];
        std::string entry;
        m_server.withRepo("shop", [&](Repository &repo) {
            const Json *invoice = repo.storedById("PurchaseInvoice", id);
            m_unit = (*invoice)["stock"][0];
            entry = storedText(*invoice, "transaction");
        });
        return {{"PurchaseInvoice", id, "invDate", day},
                {"PurchaseStock", m_unit, "purchaseDate", day},
                {"MemberTransaction", entry, "transDate", day}};
    }
    if (step == "a temporary unit, dated by the server") {
        const HttpResult saved =
            post("custom/saveTempPurchase", Json{{"finalCart", Json::array({Json{{"product", m_model},
                                                                                 {"pcolor", m_colour},
                                                                                 {"sku", "ZONE-TEMP-1"},
                                                                                 {"gstPercent", 18},
                                                                                 {"basicPrice", 500},
                                                                                 {"gstAmount", 90},
                                                                                 {"costPrice", 590}}})}});
        EXPECT_EQ(saved.status, 200) << saved.body;
        const std::string id = saved.json["data"]["ids"][0];
        return {{"PurchaseStock", id, "purchaseDate", day}, {"PurchaseStock", id, "saleDate", day}};
    }
    if (step == "a sale") {
        const money::Line line = money::lineOf(1180000, 0, 18);
        const HttpResult saved =
            post("custom/saveSale",
                 withPanel(Json{{"finalCart", Json::array({Json{{"productId", m_unit},
                                                                {"saleBasicPrice", money::jsonAmount(line.basic)},
                                                                {"saleGstAmount", money::jsonAmount(line.gst)},
                                                                {"saleDiscount", 0},
                                                                {"sellingPrice", money::jsonAmount(line.selling)},
                                                                {"currentStatus", "soldOut"},
                                                                {"hideSku", false}}})},
                                {"finalQty", 1},
                                {"finalBasicPrice", money::jsonAmount(line.basic)},
                                {"finalGstAmount", money::jsonAmount(line.gst)},
                                {"finalSubTotal", money::jsonAmount(line.selling)},
                                {"invDiscount", 0},
                                {"finalNetAmount", money::jsonAmount(line.selling)},
                                {"finalRoundOff", "0"},
                                {"gstType", "SGST"},
                                {"billType", "soldOut"},
                                {"memberType", "Customer"},
                                {"invDate", day}},
                           billPanel("9000012001", "Ravi Menon")));
        EXPECT_EQ(saved.status, 200) << saved.body;
        m_sale = saved.json["data"]["_id"];
        std::string entry;
        m_server.withRepo("shop", [&](Repository &repo) {
            const Json *invoice = repo.storedById("SaleInvoice", m_sale);
            entry = storedText(*invoice, "transaction");
            m_customer = storedText(*invoice, "memberId");
        });
        return {{"SaleInvoice", m_sale, "invDate", day, true},
                {"PurchaseStock", m_unit, "saleDate", day},
                {"MemberTransaction", entry, "transDate", day}};
    }
    if (step == "a payment of the sale") {
        Json invoice;
        m_server.withRepo("shop", [&](Repository &repo) { invoice = *repo.storedById("SaleInvoice", m_sale); });
        const Json credit{{"memberId", m_customer},
                          {"transDate", day},
                          {"transAmount", 11800},
                          {"transDescription", "Invoice #  " + invoice["invNumberDisplay"].get<std::string>()},
                          {"transType", "Credit"},
                          {"transSource", "sale"},
                          {"transPaymentMethod", m_method},
                          {"entryType", "Goods"}};
        const HttpResult paid =
            post("custom/savePayment",
                 Json{{"paymentLogs", Json::array({credit})},
                      {"formData", Json::object()},
                      {"memberId", m_customer},
                      {"transDate", day},
                      {"transAmount", 11800},
                      {"invId", m_sale},
                      {"invInfo", Json{{"invDiscount", 0},
                                       {"finalSubTotal", invoice["finalSubTotal"]},
                                       {"finalNetAmount", invoice["finalNetAmount"]},
                                       {"finalRoundOff", invoice["finalRoundOff"]},
                                       {"isPaymentReceived", true},
                                       {"paymentLogs", Json::array({Json{{"credit", 0}}, Json{{m_method, 11800}}})}}},
                      {"emiInfo", false}});
        EXPECT_EQ(paid.status, 200) << paid.body;
        std::vector<Dated> dated;
        m_server.withRepo("shop", [&](Repository &repo) {
            for (const Json &entry : repo.stored("MemberTransaction"))
                if (storedText(entry, "transType") == "Credit" && storedText(entry, "transSource") == "sale")
                    dated.push_back({"MemberTransaction", storedText(entry, "_id"), "transDate", day});
        });
        EXPECT_EQ(dated.size(), 1u);
        return dated;
    }
    if (step == "a ledger page entry") {
        const HttpResult saved = post("common/insertOne", Json{{"useModel", "MemberTransaction"},
                                                               {"useData", Json{{"memberId", m_customer},
                                                                                {"transDate", day},
                                                                                {"transAmount", 500},
                                                                                {"transDescription", "Advance"},
                                                                                {"transType", "Credit"},
                                                                                {"transSource", "profile"},
                                                                                {"transPaymentMethod", m_method},
                                                                                {"entryType", "Cash"}}}});
        EXPECT_EQ(saved.status, 200) << saved.body;
        return {{"MemberTransaction", idOf(saved.json["data"]), "transDate", day, true}};
    }
    if (step == "an other sale") {
        const money::Paise gst = money::includedGst(59000, 18);
        const Json line{{"otherProduct", "Charger"},
                        {"otherDescription", "Fast"},
                        {"otherHsnCode", "8504"},
                        {"otherSku", "CHG-ZONE"},
                        {"gstPercent", 18},
                        {"saleBasicPrice", money::jsonAmount(59000 - gst)},
                        {"saleGstAmount", money::jsonAmount(gst)},
                        {"saleDiscount", 0},
                        {"sellingPrice", 590},
                        {"currentStatus", "soldOut"}};
        const HttpResult saved = post("custom/saveOtherSale", withPanel(Json{{"stock", Json::array({line})},
                                                                             {"finalQty", 1},
                                                                             {"gstType", "SGST"},
                                                                             {"invNumberDisplay", "OS-ZONE"},
                                                                             {"invDate", day},
                                                                             {"isGstBilling", false}},
                                                                        billPanel("9000012003", "Asha Rao")));
        EXPECT_EQ(saved.status, 200) << saved.body;
        return {{"OtherSale", saved.json["data"]["_id"], "invDate", day, true}};
    }
    if (step == "a pre-owned unit bought") {
        const HttpResult saved = post("custom/saveSecondPurchase", withPanel(Json{{"purchaseDate", day},
                                                                                  {"productType", m_type},
                                                                                  {"brand", m_brand},
                                                                                  {"modelName", "Nova A0"},
                                                                                  {"sku", "ZONE-PO-1"},
                                                                                  {"costPrice", 7000},
                                                                                  {"validWarranty", true},
                                                                                  {"warrantyDate", day},
                                                                                  {"purchaseRemarks", "Boxed"}},
                                                                             billPanel("9000012004", "Kiran Shah")));
        EXPECT_EQ(saved.status, 200) << saved.body;
        const std::string id = saved.json["data"]["_id"];
        return {{"SecondStock", id, "purchaseDate", day}, {"SecondStock", id, "warrantyDate", day}};
    }
    if (step == "a stock audit") {
        const HttpResult saved = post(
            "common/insertOne",
            Json{{"useModel", "StockAudit"},
                 {"useData",
                  Json{{"auditDate", day}, {"auditBrand", m_brand}, {"auditRemarks", ""}, {"isComplete", false}}}});
        EXPECT_EQ(saved.status, 200) << saved.body;
        return {{"StockAudit", idOf(saved.json["data"]), "auditDate", day, true}};
    }
    ADD_FAILURE() << "no writer " << step;
    return {};
}

TEST_P(ZoneShopTest, EveryWriterKeepsItsDayThroughReadsEditsFiltersAndTheDashboard)
{
    const std::string today = GetParam().today;
    const std::string yesterday = date_time::dayKeyText(date_time::addDays(*date_time::parseDayKey(today), -1));
    const std::string tomorrow = date_time::dayKeyText(date_time::addDays(*date_time::parseDayKey(today), 1));
    for (const char *step : {"a member's birthday and anniversary", "a vendor bill",
                             "a temporary unit, dated by the server", "a sale", "a payment of the sale",
                             "a ledger page entry", "an other sale", "a pre-owned unit bought", "a stock audit"}) {
        for (const Dated &dated : write(step, today)) {
            SCOPED_TRACE(std::string(step) + ": " + dated.model + "." + dated.key);
            const std::string kept = dated.day + "T00:00:00.000";
            // Kept as the shop's midnight of that day, which is that instant in the shop's zone.
            EXPECT_EQ(storedDate(dated), kept);
            EXPECT_EQ(date_time::parseMillis(kept),
                      date_time::parseMillis(dated.day + "T00:00:00" + GetParam().offset));

            // Read back as the app reads it: no zone, so its own date in any zone the app runs in.
            const Json found = listed(dated.model, Json{{"_id", dated.id}});
            ASSERT_EQ(found.size(), 1u);
            const std::string read = found[0][dated.key];
            EXPECT_EQ(read, kept);

            // An unchanged edit sends the date the form shows back and keeps the day.
            if (dated.edited) {
                const HttpResult edited = edit(dated.model, dated.id, Json{{dated.key, read.substr(0, 10)}});
                EXPECT_EQ(edited.status, 200) << edited.body;
                EXPECT_EQ(storedDate(dated), kept);
            }

            // A day filter finds it on its day and on no other.
            const auto onDays = [&](const std::string &from, const std::string &to) {
                return listed(dated.model, Json{{"_id", dated.id}, {dated.key, Json{{"$gte", from}, {"$lte", to}}}})
                    .size();
            };
            EXPECT_EQ(onDays(dated.day, dated.day), 1u);
            const std::string before =
                date_time::dayKeyText(date_time::addDays(*date_time::parseDayKey(dated.day), -1));
            const std::string after = date_time::dayKeyText(date_time::addDays(*date_time::parseDayKey(dated.day), 1));
            EXPECT_EQ(onDays(before, before), 0u);
            EXPECT_EQ(onDays(after, after), 0u);
        }
    }

    // A list filtered through an embedded record (the sale's ledger entry) places it on the same day.
    const auto saleOn = [&](const std::string &day) {
        return listed("SaleInvoice", Json{{"transaction.transDate", Json{{"$gte", day}, {"$lte", day}}}}).size();
    };
    EXPECT_EQ(saleOn(today), 1u);
    EXPECT_EQ(saleOn(yesterday) + saleOn(tomorrow), 0u);

    // Today's Collection counts the payment and the ledger page's credit, both dated the shop's today.
    const HttpResult home = post("custom/dashboardData", Json::object());
    ASSERT_EQ(home.status, 200) << home.body;
    EXPECT_EQ(home.json["data"]["allPayments"], 12300);
    EXPECT_EQ(home.json["data"]["visitGraph"].back()["date"], today);
    EXPECT_EQ(home.json["data"]["visitGraph"].back()["count"], 12300);
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneShopTest,
                         ::testing::Values(ShopZone{"WestOfUtc", "-05:00", "2026-12-14"},
                                           ShopZone{"Utc", "+00:00", "2026-12-14"},
                                           ShopZone{"India", "+05:30", "2026-12-15"},
                                           ShopZone{"FarEast", "+14:00", "2026-12-15"}),
                         [](const ::testing::TestParamInfo<ShopZone> &info) { return std::string(info.param.name); });

TEST(ShopZoneDefault, GivenNoZoneTheServersDayIsTheMachinesWithItsDaylightSaving)
{
    const MachineZoneScope machine("America/New_York");
    // Around the end of summer time there on 1 November 2026, in the order of the clock.
    const struct {
        const char *now;
        const char *today;
        const char *offset; // of that day's midnight
    } cases[] = {
        {"2026-10-31T03:30:00.000Z", "2026-10-30", "-04:00"}, // 23:30 summer time
        {"2026-11-02T04:30:00.000Z", "2026-11-01", "-04:00"}, // 23:30 winter time, the day the clocks went back
        {"2026-11-02T05:00:00.000Z", "2026-11-02", "-05:00"}, // its midnight
    };
    std::atomic<std::int64_t> now = *date_time::parseMillis(cases[0].now);
    TestServer server(false, [&now] { return now.load(); });
    server.addTenant("shop", "91", "9000000001", "9000000001", "secret1");
    const std::string token = server.signIn("91", "9000000001", "9000000001", "secret1");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.now);
        now = *date_time::parseMillis(c.now);
        const HttpResult home = server.post("custom/dashboardData", Json::object(), token);
        ASSERT_EQ(home.status, 200) << home.body;
        EXPECT_EQ(home.json["data"]["visitGraph"].back()["date"], c.today);
        EXPECT_EQ(date_time::localMidnight(*date_time::parseDayKey(c.today)),
                  *date_time::parseMillis(std::string(c.today) + "T00:00:00" + c.offset));
    }
}

} // namespace
} // namespace localserver::testing
