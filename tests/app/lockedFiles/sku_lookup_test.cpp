// Given a form's SKU look-up over the loopback server, when the SKU is typed or searched, then only a unit whose SKU
// is the typed text (ignoring case and the spaces around it) is taken, only the reply to the latest look-up counts,
// a look-up that finds nothing is reported (with why, when a unit of that SKU is held, sold or returned), and
// forgetting the unit also drops a look-up pending or in flight.
#include "testlib/frame_support.h"

#include <QSignalSpy>

#include <atomic>

#include "dataModels/stock_product.h"
#include "lockedFiles/requests/sku_lookup.h"

using namespace Qt::StringLiterals;

namespace {

using Reply = LoopbackServer::Reply;
using Request = LoopbackServer::Request;

// The server finds the unit of "SKU-A00001" for any part of that SKU, in any case (as a loose search would), and
// nothing for other texts. "SKU-SLOW" is answered with the stock unit, but only on release().
class SkuLookupTest : public FrameTest {
protected:
    QStringList notFound;
    std::unique_ptr<SkuLookup<StockProduct>> lookup;

    void SetUp() override
    {
        FrameTest::SetUp();
        server.respond("common/getOne", [](const Request &request) {
            // Matched ignoring case, as the look-up's pattern asks.
            const std::string sku =
                QString::fromStdString(nlohmann::ordered_json::parse(request.body)["sku"]).toUpper().toStdString();
            nlohmann::ordered_json unit = fixtureJson("dataModels/stock_product.json").front();
            unit["sku"] = sku == "SKU-SLOW" ? "SKU-SLOW" : "SKU-A00001";
            const bool none = std::string("SKU-A00001").find(sku) == std::string::npos && sku != "SKU-SLOW";
            const Reply reply = Reply::with(
                200, nlohmann::ordered_json{{"message", "Stock Data"}, {"data", none ? nullptr : unit}}.dump());
            return sku == "SKU-SLOW" ? reply.heldBack() : reply;
        });
        lookup = std::make_unique<SkuLookup<StockProduct>>(
            SkuLookupBase::Setup{.body =
                                     [](const QString &sku) {
                                         return nlohmann::ordered_json{{"sku", sku.toStdString()}};
                                     },
                                 .environment = [this] { return env.get(); },
                                 .clock = [this] { return &fakes.clock; },
                                 .notFound = [this](const QString &warning) { notFound << warning; }},
            nullptr);
    }

    std::size_t lookUps() const
    {
        std::size_t count = 0;
        for (const Request &request : server.requests())
            count += request.path.ends_with("common/getOne") ? 1 : 0;
        return count;
    }
};

TEST_F(SkuLookupTest, TakesOnlyTheUnitOfTheTypedSkuAndReportsTheOthers)
{
    struct Case {
        const char *name;
        QString typed;
        QString taken;       // empty: no unit
        QStringList missing; // the warnings notFound was told
        std::size_t sent;
    };
    const Case cases[] = {
        {"the SKU as stored", u"SKU-A00001"_s, u"SKU-A00001"_s, {}, 1},
        {"other case, spaces around", u"  sku-a00001 "_s, u"SKU-A00001"_s, {}, 1},
        {"a part of a SKU", u"SKU-A0000"_s, {}, {u"SKU-A0000 SKU Not Found"_s}, 1},
        {"no unit of it", u"SKU-Z99999"_s, {}, {u"SKU-Z99999 SKU Not Found"_s}, 1},
        {"spaces only", u"   "_s, {}, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notFound.clear();
        const std::size_t before = lookUps();
        const int settledBefore = settled;
        lookup->skuEdited(c.typed);
        fakes.clock.advance(SkuLookupBase::lookupDelayMs);
        if (c.sent) {
            ASSERT_TRUE(waitSettled(settledBefore + 1));
        }
        EXPECT_EQ(lookUps(), before + c.sent);
        EXPECT_EQ(lookup->selectedUnit ? lookup->selectedUnit->sku : QString(), c.taken);
        EXPECT_EQ(notFound, c.missing);
    }
}

TEST_F(SkuLookupTest, OnlyTheLatestLookUpCounts)
{
    QSignalSpy found(lookup.get(), &SkuLookupBase::unitFound);
    lookup->searchStockData(u"SKU-SLOW"_s);
    lookup->searchStockData(u"SKU-A00001"_s);
    ASSERT_TRUE(waitFor([&] { return lookup->selectedUnit.has_value(); }));
    server.release();
    ASSERT_TRUE(waitSettled(2));
    EXPECT_EQ(lookup->selectedUnit->sku, u"SKU-A00001"_s) << "a stale reply replaced the unit";
    EXPECT_EQ(found.size(), 1);
    EXPECT_TRUE(notFound.isEmpty());
}

TEST_F(SkuLookupTest, ForgettingDropsTheUnitAndEveryLookUpPendingOrInFlight)
{
    QSignalSpy forgotten(lookup.get(), &SkuLookupBase::unitForgotten);
    lookup->searchStockData(u"SKU-A00001"_s);
    ASSERT_TRUE(waitFor([&] { return lookup->selectedUnit.has_value(); }));

    // A changed SKU forgets the unit at once; forgetting with nothing held says nothing more.
    lookup->skuEdited(u"SKU-A00001X"_s);
    EXPECT_FALSE(lookup->selectedUnit.has_value());
    EXPECT_EQ(forgotten.size(), 1);
    lookup->forget();
    EXPECT_EQ(forgotten.size(), 1);

    // The typed SKU's look-up was pending: it never goes.
    const std::size_t sent = lookUps();
    fakes.clock.advance(SkuLookupBase::lookupDelayMs);
    QTest::qWait(100);
    EXPECT_EQ(lookUps(), sent);

    // A look-up in flight when the form closes fills nothing in.
    lookup->searchStockData(u"SKU-SLOW"_s);
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    const int settledBefore = settled;
    lookup->forget();
    server.release();
    ASSERT_TRUE(waitSettled(settledBefore + 1));
    EXPECT_FALSE(lookup->selectedUnit.has_value());
    EXPECT_TRUE(notFound.isEmpty());
}

TEST_F(SkuLookupTest, OneEnterEntersTheUnitOfACompleteSkuAndSaysWhenThereIsNone)
{
    QSignalSpy entered(lookup.get(), &SkuLookupBase::unitEntered);

    // A scanner's SKU and Enter at once: looked up without waiting for the pause, then entered.
    lookup->skuEdited(u"SKU-A00001"_s);
    lookup->skuEntered(u"SKU-A00001"_s);
    ASSERT_TRUE(waitFor([&] { return entered.size() == 1; }));
    EXPECT_EQ(lookup->selectedUnit->sku, u"SKU-A00001"_s);
    fakes.clock.advance(SkuLookupBase::lookupDelayMs);
    QTest::qWait(50);
    EXPECT_EQ(lookUps(), 1u) << "the pause's look-up was not sent as well";

    // Enter on a unit found after a pause enters it without asking again.
    lookup->skuEntered(u"sku-a00001 "_s);
    EXPECT_EQ(entered.size(), 2);
    EXPECT_EQ(lookUps(), 1u);

    // Enter on a SKU of no unit says so, even while longer SKUs are on offer; a part of a SKU is no unit.
    lookup->setStillTyping([](const QString &) { return true; });
    lookup->skuEdited(u"SKU-A0000"_s);
    lookup->skuEntered(u"SKU-A0000"_s);
    ASSERT_TRUE(waitFor([&] { return notFound.size() == 1; }));
    EXPECT_EQ(notFound, QStringList{u"SKU-A0000 SKU Not Found"_s});
    EXPECT_EQ(entered.size(), 2);

    // The SKU changed before the reply: nothing is entered.
    lookup->skuEdited(u"SKU-SLOW"_s);
    lookup->skuEntered(u"SKU-SLOW"_s);
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    lookup->skuEdited(u"SKU-SLOW2"_s);
    server.release();
    QTest::qWait(50);
    EXPECT_EQ(entered.size(), 2);
}

TEST_F(SkuLookupTest, APauseMidSkuSaysNothingWhileLongerSkusAreOnOffer)
{
    const struct {
        const char *name;
        bool longerOnOffer;
        QStringList missing;
    } cases[] = {
        {"suggestions still show longer SKUs", true, {}},
        {"nothing longer on offer: the SKU is complete", false, {u"SKU-A0000 SKU Not Found"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        notFound.clear();
        lookup->setStillTyping([&c](const QString &) { return c.longerOnOffer; });
        const int settledBefore = settled;
        lookup->skuEdited(u"SKU-A0000"_s);
        fakes.clock.advance(SkuLookupBase::lookupDelayMs);
        ASSERT_TRUE(waitSettled(settledBefore + 1));
        EXPECT_EQ(notFound, c.missing);
    }
}

// Given a SKU with no unit in stock, when the second look-up finds the unit of that SKU in another state, then the
// warning says why and whom it is held for or went to, so the clerk knows to return a hold first; only a unit of
// exactly the SKU counts, and with no unit at all the SKU is "Not Found".
TEST_F(SkuLookupTest, ASkuWithNoUnitInStockSaysWhyWhenItsUnitIsHeldSoldOrReturned)
{
    struct Unit {
        std::string sku; // "": "data" null
        std::string status;
        std::string name;
        std::string contact;
    };
    const struct {
        const char *name;
        Unit found;
        QString warning;
    } cases[] = {
        {"on hold, with its customer",
         {"3567890123", "onHold", "Ravi Kumar", "9876543210"},
         u"SKU 3567890123 is on hold for Ravi Kumar (9876543210): return the hold first"_s},
        {"on hold, the customer's name only",
         {"3567890123", "onHold", "Ravi Kumar", ""},
         u"SKU 3567890123 is on hold for Ravi Kumar: return the hold first"_s},
        {"on hold, nobody named",
         {"3567890123", "onHold", "", ""},
         u"SKU 3567890123 is on hold: return the hold first"_s},
        {"sold",
         {"3567890123", "soldOut", "Asha Rao", "9123456789"},
         u"SKU 3567890123 is already sold to Asha Rao (9123456789)"_s},
        {"exchanged out",
         {"3567890123", "exchangedOut", "", "9000000001"},
         u"SKU 3567890123 is exchanged out to (9000000001)"_s},
        {"returned", {"3567890123", "returned", "", ""}, u"SKU 3567890123 is returned"_s},
        {"a state of its own", {"3567890123", "inRepair", "", ""}, u"SKU 3567890123 is not in stock (inRepair)"_s},
        {"back in stock meanwhile", {"3567890123", "inStock", "", ""}, u"3567890123 SKU Not Found"_s},
        {"stored in other case",
         {"3567890ABC", "onHold", "", ""},
         u"SKU 3567890ABC is on hold: return the hold first"_s},
        {"another SKU answered", {"35678901234", "onHold", "Ravi Kumar", ""}, u"3567890123 SKU Not Found"_s},
        {"no unit of the SKU at all", {}, u"3567890123 SKU Not Found"_s},
    };
    Unit answer;
    std::atomic<bool> holdWhy{false};
    server.respond("common/getOne", [&answer, &holdWhy](const Request &request) {
        const nlohmann::ordered_json body = nlohmann::ordered_json::parse(request.body);
        nlohmann::ordered_json unit = nullptr;
        // The look-up among units in stock finds none; the one in any state finds the case's unit.
        if (body.contains("why") && !answer.sku.empty()) {
            unit = fixtureJson("dataModels/stock_product.json").front();
            unit["sku"] = answer.sku;
            unit["currentStatus"] = answer.status;
            unit["saleName"] = answer.name;
            unit["saleContact"] = answer.contact;
        }
        const Reply reply = Reply::with(200, nlohmann::ordered_json{{"message", "Stock Data"}, {"data", unit}}.dump());
        return body.contains("why") && holdWhy ? reply.heldBack() : reply;
    });
    SkuLookup<StockProduct> why(
        SkuLookupBase::Setup{.body =
                                 [](const QString &sku) {
                                     return nlohmann::ordered_json{{"sku", sku.toStdString()}};
                                 },
                             .environment = [this] { return env.get(); },
                             .clock = [this] { return &fakes.clock; },
                             .whyBody =
                                 [](const QString &sku) {
                                     return nlohmann::ordered_json{{"why", sku.toStdString()}};
                                 },
                             .notFound = [this](const QString &warning) { notFound << warning; }},
        nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answer = c.found;
        notFound.clear();
        const QString typed = c.found.sku == "3567890ABC" ? u"3567890abc"_s : u"3567890123"_s;
        why.skuEntered(typed);
        ASSERT_TRUE(waitFor([&] { return !notFound.isEmpty(); }));
        EXPECT_EQ(notFound, QStringList{c.warning});
        EXPECT_FALSE(why.selectedUnit.has_value());
    }

    // A SKU edited while the second look-up is on its way says nothing of the old one.
    answer = {"3567890123", "onHold", "Ravi Kumar", ""};
    holdWhy = true;
    notFound.clear();
    why.skuEntered(u"3567890123"_s);
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    const int settledBefore = settled;
    why.skuEdited(u"35678901234"_s);
    server.release();
    ASSERT_TRUE(waitSettled(settledBefore + 1));
    QTest::qWait(50);
    EXPECT_TRUE(notFound.isEmpty()) << notFound.join(u'\n').toStdString();
}

} // namespace
