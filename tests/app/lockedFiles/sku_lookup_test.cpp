// Given a form's SKU look-up over the loopback server, when the SKU is typed or searched, then only a unit whose SKU
// is the typed text (ignoring case and the spaces around it) is taken, only the reply to the latest look-up counts,
// a look-up that finds nothing is reported, and forgetting the unit also drops a look-up pending or in flight.
#include "testlib/frame_support.h"

#include <QSignalSpy>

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
                                 .notFound = [this](const QString &sku) { notFound << sku; }},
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
        QStringList missing; // what notFound was told
        std::size_t sent;
    };
    const Case cases[] = {
        {"the SKU as stored", u"SKU-A00001"_s, u"SKU-A00001"_s, {}, 1},
        {"other case, spaces around", u"  sku-a00001 "_s, u"SKU-A00001"_s, {}, 1},
        {"a part of a SKU", u"SKU-A0000"_s, {}, {u"SKU-A0000"_s}, 1},
        {"no unit of it", u"SKU-Z99999"_s, {}, {u"SKU-Z99999"_s}, 1},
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
    EXPECT_EQ(notFound, QStringList{u"SKU-A0000"_s});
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
        {"nothing longer on offer: the SKU is complete", false, {u"SKU-A0000"_s}},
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

} // namespace
