// Exchange register: given exchange entries in and out, when a firm or range is chosen and a row is tapped, then
// only the tab in front reloads with the firm's condition, an exchange in whose unit has left stock cannot be
// cancelled, and a cancel is sent only after the confirmation and with the delete right.
#include "report_records.h"

#include "lockedFiles/actions/clipboard_notice.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_widgets.h"
#include "modules/allExchange/controllers/all_exchange_controller.h"
#include "modules/allExchange/views/all_exchange_view.h"
#include "toolkit/confirmation.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace report_records;
namespace exchange = all_exchange_controller;

namespace {

BarterInfo entry(const QString &id, const QString &kind, const QString &unitStatus)
{
    BarterInfo barter;
    barter.id = id;
    barter.barterType = kind;
    barter.barterDate = at(2026, 12, 14);
    barter.status = 1;
    barter.memberId.id = u"firm1"_s;
    barter.memberId.memberName = u"Deepak Exchange"_s;
    barter.memberId.memberContact = u"9000033333"_s;
    barter.transaction.id = u"t-"_s + id;
    barter.transaction.memberId = u"firm1"_s;
    barter.transaction.transAmount = 8500.5;
    barter.transaction.transType = u"Debit"_s;
    barter.stock.id = u"s-"_s + id;
    barter.stock.sku = u"86"_s + id;
    barter.stock.currentStatus = unitStatus;
    barter.stock.product.modelName = u"A One"_s;
    barter.stock.product.brand.valueName = u"Alpha"_s;
    barter.stock.pcolor.valueName = u"Black"_s;
    return barter;
}

MemberInfo firm(const QString &id, const QString &name)
{
    MemberInfo member;
    member.id = id;
    member.memberName = name;
    member.memberType = u"Barter"_s;
    member.status = 1;
    return member;
}

TEST(ExchangeRules, OnlyAnExchangeInStillInStockOrAnyExchangeOutCanBeCancelled)
{
    struct Case {
        const char *status;
        int tab;
        bool cancellable;
    };
    const QList<Case> cases = {{"inStock", exchange::inTab, true},  {"soldOut", exchange::inTab, false},
                               {"onHold", exchange::inTab, false},  {"exchangedOut", exchange::inTab, false},
                               {"soldOut", exchange::outTab, true}, {"exchangedOut", exchange::outTab, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.status) + (c.tab == exchange::inTab ? " in" : " out"));
        const BarterInfo barter = entry(u"1"_s, u"IN"_s, QString::fromLatin1(c.status));
        EXPECT_EQ(exchange::canCancel(barter, c.tab), c.cancellable);
        EXPECT_EQ(exchange::exchangeRow(barter, c.tab).cancellable, c.cancellable);
        // The unit's status is shown on exchange-in rows only.
        EXPECT_EQ(exchange::exchangeRow(barter, c.tab).status.isEmpty(), c.tab == exchange::outTab);
    }
}

// Given a two-unit barter bill of ₹2,360 whose ledger entry both "Exchange In" rows share, when the rows are drawn,
// then each shows what its own unit cost, and the two add up to the bill; an exchange out shows its own entry.
TEST(ExchangeRules, EachRowShowsItsOwnUnitsAmount)
{
    BarterInfo first = entry(u"1"_s, u"IN"_s, u"inStock"_s);
    BarterInfo second = entry(u"2"_s, u"IN"_s, u"inStock"_s);
    first.transaction.transAmount = second.transaction.transAmount = 2360;
    first.stock.costPrice = 1180;
    second.stock.costPrice = 1180;
    EXPECT_EQ(exchange::exchangeRow(first, exchange::inTab).amount, common_utils::indianPriceFormat(1180.0));
    EXPECT_EQ(exchange::exchangeRow(second, exchange::inTab).amount, common_utils::indianPriceFormat(1180.0));

    BarterInfo out = entry(u"3"_s, u"OUT"_s, u"exchangedOut"_s);
    out.stock.sellingPrice = 9500;
    out.transaction.transAmount = 9500;
    EXPECT_EQ(exchange::exchangeRow(out, exchange::outTab).amount, common_utils::indianPriceFormat(9500.0));
}

TEST(ExchangeRequests, PagesCarryTheFirmAndKindAndTheCancelCarriesTheWholeTransaction)
{
    const json previous = {{"useModel", "Barter"},
                           {"useWhere", json::object()},
                           {"useSort", "barterDate"},
                           {"useLimit", 1000},
                           {"useMessage", "Barter Info"}};
    EXPECT_EQ(
        exchange::pageBody(previous, exchange::inTab, u"2026-12-01"_s, u"2026-12-14"_s, u"firm1"_s, 1).dump(),
        R"({"useModel":"Barter","useSort":"barterDate","useMessage":"Barter Info","useWhere":{"$and":[)"
        R"({"$and":[{"barterDate":{"$gte":"2026-12-01"}},{"barterDate":{"$lte":"2026-12-14"}}]},{"memberId":"firm1"},)"
        R"({"barterType":"IN"},{"status":1}]},"useLimit":1000,"usePage":1})");
    EXPECT_EQ(exchange::pageBody(previous, exchange::outTab, {}, {}, {}, 2)["useWhere"].dump(),
              R"({"$and":[{"barterType":"OUT"},{"status":1}]})");

    const BarterInfo barter = entry(u"1"_s, u"OUT"_s, u"exchangedOut"_s);
    const json body = exchange::cancelBody(barter, exchange::outTab);
    std::vector<std::string> keys;
    for (const auto &item : body.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"skipMiddleWare", "invId", "stockId", "transaction", "exchangeType"}));
    EXPECT_EQ(body["invId"], "1");
    EXPECT_EQ(body["stockId"], "s-1");
    EXPECT_EQ(body["exchangeType"], "Out");
    EXPECT_EQ(body["transaction"], barter.transaction.toJson());
    EXPECT_TRUE(body["transaction"].is_object());
}

class ExchangeTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        toolkit::confirmation::clearScript();
        answerPages();
        server.script("custom/cancelExchange",
                      LoopbackServer::Reply::with(200, R"({"message":"Cancelled","data":{}})"));
    }

    void answerPages()
    {
        server.respond("common/getAll", [](const LoopbackServer::Request &request) {
            const json body = json::parse(request.body);
            if (body["useModel"] == "MemberInfo")
                return LoopbackServer::Reply::with(200, page(QList<MemberInfo>{firm(u"firm1"_s, u"Deepak Exchange"_s),
                                                                               firm(u"firm2"_s, u"Nikhil"_s)}));
            const bool in = body.dump().find(R"("barterType":"IN")") != std::string::npos;
            return LoopbackServer::Reply::with(
                200, in ? page(QList<BarterInfo>{entry(u"in1"_s, u"IN"_s, u"inStock"_s),
                                                 entry(u"in2"_s, u"IN"_s, u"soldOut"_s)})
                        : page(QList<BarterInfo>{entry(u"out1"_s, u"OUT"_s, u"exchangedOut"_s)}));
        });
    }

    void TearDown() override
    {
        server.endResponders();
        toolkit::confirmation::clearScript();
        ReportTest::TearDown();
    }

    std::vector<json> pagesOf(const char *kind) const
    {
        std::vector<json> found;
        for (const json &body : bodies("common/getAll")) {
            if (body["useModel"] == "Barter" &&
                body.dump().find(std::string(R"("barterType":")") + kind) != std::string::npos)
                found.push_back(body);
        }
        return found;
    }

    ExchangeRow *rowOf(AllExchangeView &view, int tab, const QString &id)
    {
        for (ExchangeRow *row : view.area(tab)->findChildren<ExchangeRow *>()) {
            if (row->values().id == id)
                return row;
        }
        return nullptr;
    }
};

TEST_F(ExchangeTest, AFirmChosenReloadsOnlyTheTabInFrontWithItsCondition)
{
    auto register_ = started<AllExchangeController>();
    ASSERT_TRUE(waitFor([&] {
        return pagesOf("IN").size() == 1 && register_->tab1Data.size() == 2 && register_->barterFirms.size() == 2;
    }));
    // The firms and the first page are asked for together.
    const std::vector<json> sent = bodies("common/getAll");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ((sent[0]["useModel"] == "MemberInfo" ? sent[0] : sent[1]).dump(),
              R"({"useModel":"MemberInfo","useWhere":{"$and":[{"memberType":"Barter"},{"status":1}]},)"
              R"("useSort":"memberName"})");
    EXPECT_EQ(register_->tab1Title(), u"Exchange In @ All");
    EXPECT_FALSE(pagesOf("IN").front()["useWhere"].dump().find("memberId") != std::string::npos);

    register_->selectedTab.set(1);
    register_->filterHelper(u"firm2"_s);
    ASSERT_TRUE(waitFor([&] { return pagesOf("OUT").size() == 1 && !register_->isLoadingTab2(); }));
    EXPECT_EQ(register_->tab1Title(), u"Exchange In @ Nikhil");
    EXPECT_EQ(register_->tab2Title(), u"Exchange Out @ Nikhil");
    EXPECT_NE(pagesOf("OUT").front()["useWhere"].dump().find(R"({"memberId":"firm2"})"), std::string::npos);
    EXPECT_EQ(pagesOf("IN").size(), 1u); // tab 1 keeps its rows until it is shown

    register_->chooseRange(u"2026-12-01"_s, u"2026-12-02"_s);
    EXPECT_EQ(register_->tab2Title(), u"Exchange Out @ All");
    EXPECT_EQ(register_->barterFilter(), QString());
}

// Given the server down as the register opens, then the register says its load failed and offers Retry (not an
// empty register); once the server is back, Retry brings the entries and the barter firms of the drop-down.
TEST_F(ExchangeTest, AFailedFirstLoadOffersRetryWhichAlsoBringsTheFirms)
{
    server.endResponders();
    // The firms' failure is held back until Retry has been pressed: a Retry while they are still on their way must
    // not leave the drop-down empty once they fail.
    server.respond("common/getAll", [](const LoopbackServer::Request &request) {
        const LoopbackServer::Reply down = LoopbackServer::Reply::with(500, R"({"message":"Server Not Reachable"})");
        return json::parse(request.body)["useModel"] == "MemberInfo" ? down.heldBack() : down;
    });
    auto register_ = started<AllExchangeController>();
    AllExchangeView view(register_.get());
    view.resize(1000, 700);
    view.show();
    ASSERT_TRUE(waitFor([&] {
        return register_->tabLoadFailure(0).value() == ModuleController::LoadFailure::FirstPage &&
               bodies("common/getAll").size() == 2;
    }));
    EXPECT_EQ(register_->tab1Title(), u"Exchange In @ All");
    ASSERT_TRUE(waitFor([&] { return view.area(0)->failureBar()->isVisible(); }));
    EXPECT_TRUE(register_->barterFirms.isEmpty());

    server.endResponders();
    answerPages(); // the server is back
    view.area(0)->failureBar()->findChild<QPushButton *>(u"retryLoad"_s)->click();
    server.release();
    ASSERT_TRUE(waitFor([&] { return register_->tab1Data.size() == 2 && register_->barterFirms.size() == 2; }));
    EXPECT_EQ(register_->tabLoadFailure(0).value(), ModuleController::LoadFailure::None);
    EXPECT_FALSE(view.area(0)->failureBar()->isVisible());

    // The firms came: later loads do not ask for them again.
    const auto firmRequests = [&] {
        const std::vector<json> sent = bodies("common/getAll");
        return std::count_if(sent.begin(), sent.end(),
                             [](const json &body) { return body["useModel"] == "MemberInfo"; });
    };
    const auto firmsAsked = firmRequests();
    register_->chooseRange(u"2026-12-01"_s, u"2026-12-02"_s);
    ASSERT_TRUE(waitFor([&] { return !register_->isLoadingTab1(); }));
    EXPECT_EQ(firmRequests(), firmsAsked);
}

TEST_F(ExchangeTest, ACancelIsAskedThenNeedsTheDeleteRightAndReloadsItsTab)
{
    auto register_ = started<AllExchangeController>();
    AllExchangeView view(register_.get());
    view.resize(1000, 700);
    view.show();
    ASSERT_TRUE(waitFor([&] { return rowOf(view, 0, u"in2"_s) != nullptr && !register_->isLoadingTab1(); }));

    // A unit sold since it came in: the row does not react.
    QTest::mouseClick(rowOf(view, 0, u"in2"_s), Qt::LeftButton);
    EXPECT_TRUE(toolkit::confirmation::askedQuestions().isEmpty());

    signInWith({{"delete_data", false}});
    toolkit::confirmation::setNextAnswers({true});
    QTest::mouseClick(rowOf(view, 0, u"in1"_s), Qt::LeftButton);
    ASSERT_EQ(toolkit::confirmation::askedQuestions().size(), 1);
    const toolkit::Question asked = toolkit::confirmation::askedQuestions().first();
    EXPECT_EQ(asked.title, u"Are you sure?");
    EXPECT_TRUE(asked.message.isEmpty());
    EXPECT_EQ(asked.acceptText, u"Delete");
    QTest::qWait(100);
    EXPECT_TRUE(bodies("custom/cancelExchange").empty());
    EXPECT_TRUE(ui.shown.join(u'\n').contains(u"Limited Access!"));

    signInWith(json::object());
    toolkit::confirmation::setNextAnswers({true});
    const std::size_t loadsBefore = pagesOf("IN").size();
    QTest::mouseClick(rowOf(view, 0, u"in1"_s), Qt::LeftButton);
    ASSERT_TRUE(waitForRequests("custom/cancelExchange", 1));
    EXPECT_EQ(bodies("custom/cancelExchange").front()["invId"], "in1");
    EXPECT_EQ(bodies("custom/cancelExchange").front()["exchangeType"], "In");
    ASSERT_TRUE(waitFor([&] { return pagesOf("IN").size() == loadsBefore + 1; }));
    EXPECT_TRUE(pagesOf("OUT").empty());
    EXPECT_TRUE(ui.shown.join(u'\n').contains(u"Cancelled"));
}

} // namespace

namespace {

// Given a row that can be cancelled on a wide window, when the contact line is pressed far to the right of the number,
// then the row's cancel is asked and no call is placed; a press on the number itself calls it, and with no app to
// call the number is copied and the notice names it.
TEST_F(ExchangeTest, ThePhoneNumbersTapAreaIsAsWideAsItsText)
{
    auto register_ = started<AllExchangeController>();
    AllExchangeView view(register_.get());
    view.resize(1400, 700);
    view.show();
    ASSERT_TRUE(waitFor([&] { return rowOf(view, 0, u"in1"_s) != nullptr && !register_->isLoadingTab1(); }));
    ExchangeRow *row = rowOf(view, 0, u"in1"_s);
    // The unit's status word stands beside the amount in that status's colour.
    ASSERT_TRUE(row->statusLabel()->isVisible());
    EXPECT_EQ(row->statusLabel()->colour(), StockCurrentStatus::statusColour(u"inStock"_s));
    auto *contact = row->findChild<QLabel *>(u"contact"_s);
    ASSERT_NE(contact, nullptr);
    EXPECT_LE(contact->width(), contact->sizeHint().width());
    EXPECT_LT(contact->width(), row->width() / 2);

    toolkit::confirmation::setNextAnswers({false});
    const QPoint beside = contact->mapTo(row, QPoint(contact->width() + 400, contact->height() / 2));
    ASSERT_LT(beside.x(), row->width());
    QTest::mouseClick(row, Qt::LeftButton, {}, beside);
    EXPECT_EQ(toolkit::confirmation::askedQuestions().size(), 1) << "the row's own question";
    EXPECT_TRUE(fakes.urlLauncher.opened().isEmpty());

    fakes.urlLauncher.setResult(false);
    QTest::mouseClick(contact, Qt::LeftButton, {}, QPoint(contact->width() / 2, contact->height() / 2));
    ASSERT_EQ(fakes.urlLauncher.opened().size(), 1);
    EXPECT_EQ(fakes.urlLauncher.opened().first().scheme(), u"tel"_s);
    EXPECT_EQ(toolkit::confirmation::askedQuestions().size(), 1);
    EXPECT_EQ(fakes.clipboard.text(), row->values().contact);
    fakes.clock.advance(copyNoticeDelayMs);
    EXPECT_TRUE(ui.shown.contains(u"snack No app to call; %1 copied:  (3000 ms)"_s.arg(row->values().contact)))
        << ui.shown.join(u'\n').toStdString();
}

} // namespace
