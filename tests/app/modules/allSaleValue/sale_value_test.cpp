// Sale values: given the sold units of a range, when they are grouped per brand and per model, then each line
// counts the units of its brand or live model and sums their prices exactly; every page of a range is loaded
// before grouping, and a load overtaken by a later filter shows nothing of its own.
#include "report_records.h"

#include "modules/allSaleValue/controllers/all_sale_value_controller.h"
#include "modules/allSaleValue/views/all_sale_value_view.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;
using namespace report_records;

namespace {

struct GroupingCase {
    const char *name;
    QString brandFilter;
    QList<SaleBrandWise> brands;
    QList<SaleBrandWise> models;
};

TEST(SaleValueGrouping, CountsUnitsPerBrandAndLiveModelWithExactSums)
{
    const SingleValue alpha = brand(u"a"_s, u"Alpha"_s);
    const SingleValue beta = brand(u"b"_s, u"Beta"_s);
    const SingleValue gamma = brand(u"c"_s, u"Gamma"_s); // nothing sold
    const ProductModel a1 = model(u"m1"_s, u"A One"_s, alpha);
    const ProductModel a2 = model(u"m2"_s, u"A Two"_s, alpha); // nothing sold
    const ProductModel b1 = model(u"m3"_s, u"B One"_s, beta);
    const ProductModel retired = model(u"m9"_s, u"A Old"_s, alpha); // no longer live: not in the model list
    const QList<StockProduct> units = {soldUnit(u"1"_s, a1, 15000.10), soldUnit(u"2"_s, b1, 0.2),
                                       soldUnit(u"3"_s, a1, 14999.95), soldUnit(u"4"_s, retired, 0.1),
                                       soldUnit(u"5"_s, b1, 0.1)};
    const QList<GroupingCase> cases = {
        {"all brands",
         {},
         {{u"Alpha"_s, 3, 30000.15}, {u"Beta"_s, 2, 0.3}},
         {{u"A One"_s, 2, 30000.05}, {u"B One"_s, 2, 0.3}}},
        {"one brand", u"a"_s, {{u"Alpha"_s, 3, 30000.15}}, {{u"A One"_s, 2, 30000.05}}},
        {"a brand without sales", u"c"_s, {}, {}},
    };
    for (const GroupingCase &c : cases) {
        SCOPED_TRACE(c.name);
        const all_sale_value_controller::Grouped grouped =
            all_sale_value_controller::groupSales(units, {alpha, beta, gamma}, {a1, a2, b1}, c.brandFilter);
        EXPECT_EQ(grouped.brands, c.brands);
        EXPECT_EQ(grouped.models, c.models);
    }
}

TEST(SaleValueExport, TitleHeaderLinesAndTotalFollowTheTab)
{
    using Row = toolkit::XlsxRow;
    const QList<SaleBrandWise> lines = {{u"A One"_s, 2, 0.1}, {u"B One"_s, 1, 0.2}};
    const QList<Row> modelWise = all_sale_value_controller::exportRows(lines, true);
    const QList<Row> expected = {
        {u"Sale Value @ Model-Wise"_s},    {u"Model Name"_s, u"Sale Qty"_s, u"Sale Value"_s},
        {u"A One"_s, qint64(2), 0.1},      {u"B One"_s, qint64(1), 0.2},
        {QString(), QString(), QString()}, {u"TOTAL"_s, qint64(3), 0.3}, // summed in paise: exactly 0.3
    };
    EXPECT_EQ(modelWise, expected);

    const QList<Row> empty = all_sale_value_controller::exportRows({}, false);
    const QList<Row> emptyExpected = {{u"Sale Value @ Brand-Wise"_s},
                                      {u"Brand Name"_s, u"Sale Qty"_s, u"Sale Value"_s},
                                      {QString(), QString(), QString()},
                                      {u"TOTAL"_s, qint64(0), 0.0}};
    EXPECT_EQ(empty, emptyExpected);
}

TEST(SaleValueRow, ShowsQuantityAndValueInPriceFormat)
{
    const RecordRowValues row = all_sale_value_controller::lineRow({u"Alpha"_s, 3, 45000});
    EXPECT_EQ(row.title, u"Alpha");
    EXPECT_EQ(row.lines, QStringList{u"3 PC | ₹45,000.00"_s});
    EXPECT_FALSE(row.showEdit);
}

class SaleValueTest : public ReportTest {
protected:
    ProductModel a1 = model(u"m1"_s, u"A One"_s, alpha);
    ProductModel b1 = model(u"m3"_s, u"B One"_s, beta);

    void SetUp() override
    {
        ReportTest::SetUp();
        server.respond("common/getAll", [this](const LoopbackServer::Request &request) {
            const json body = json::parse(request.body);
            if (body["useModel"] == "ProductModel")
                return LoopbackServer::Reply::with(200, page(QList<ProductModel>{a1, b1}));
            return unitsReply(body);
        });
    }

    // Two pages: the first says more follow.
    virtual LoopbackServer::Reply unitsReply(const json &body)
    {
        if (body["usePage"] == 1)
            return LoopbackServer::Reply::with(
                200, page(QList<StockProduct>{soldUnit(u"1"_s, a1, 100), soldUnit(u"2"_s, b1, 50)}, true, 2));
        return LoopbackServer::Reply::with(200, page(QList<StockProduct>{soldUnit(u"3"_s, a1, 25)}));
    }

    std::vector<json> unitBodies() const
    {
        std::vector<json> found;
        for (const json &body : bodies("common/getAll")) {
            if (body["useModel"] == "PurchaseStock")
                found.push_back(body);
        }
        return found;
    }
};

TEST_F(SaleValueTest, EveryPageOfTheRangeIsLoadedBeforeGrouping)
{
    auto values = started<AllSaleValueController>();
    ASSERT_TRUE(waitFor([&] { return unitBodies().size() == 2 && !values->isLoadingTab1(); }));
    const std::vector<json> sent = unitBodies();
    const std::string today = values->fromDate().toStdString();
    EXPECT_EQ(sent[0].dump(), R"({"useModel":"PurchaseStock","useSort":null,"useMessage":"Sale Info","useWhere":)"
                              R"({"$and":[{"$and":[{"saleDate":{"$gte":")" +
                                  today + R"("}},{"saleDate":{"$lte":")" + today +
                                  R"("}}]},{"currentStatus":"soldOut"},{"status":1}]},"useLimit":1000,"usePage":1})");
    EXPECT_EQ(sent[1]["usePage"], 2);
    EXPECT_EQ(values->tab1Title(), u"Brand-Wise @ All");
    EXPECT_EQ(values->tab2Title(), u"Model-Wise @ All");
    EXPECT_EQ(values->tab1Data.items(), (QList<SaleBrandWise>{{u"Alpha"_s, 2, 125}, {u"Beta"_s, 1, 50}}));
    EXPECT_EQ(values->tab2Data.items(), (QList<SaleBrandWise>{{u"A One"_s, 2, 125}, {u"B One"_s, 1, 50}}));
    // The whole range is in: scrolling asks for nothing more.
    EXPECT_FALSE(values->tab1MoreData());
    EXPECT_FALSE(values->tab2MoreData());
    EXPECT_EQ(values->excelRows.first(), toolkit::XlsxRow{u"Sale Value @ Brand-Wise"_s});
}

// Given the product models cannot be had as the report opens, then both tabs say their load failed (not a range
// without sales) and the retry asks for the models again and then loads the range.
TEST_F(SaleValueTest, AFailedLoadOfTheModelsIsAFailedLoadWithARetry)
{
    std::atomic<bool> down{true};
    server.endResponders();
    server.respond("common/getAll", [this, &down](const LoopbackServer::Request &request) {
        const json body = json::parse(request.body);
        if (down)
            return LoopbackServer::Reply::with(500, R"({"message":"Server Not Reachable"})");
        if (body["useModel"] == "ProductModel")
            return LoopbackServer::Reply::with(200, page(QList<ProductModel>{a1, b1}));
        return unitsReply(body);
    });
    auto values = started<AllSaleValueController>();
    ASSERT_TRUE(waitFor([&] {
        return values->tabLoadFailure(0).value() == ModuleController::LoadFailure::FirstPage &&
               !values->isLoadingTab1();
    }));
    EXPECT_EQ(values->tabLoadFailure(1).value(), ModuleController::LoadFailure::FirstPage);
    EXPECT_TRUE(unitBodies().empty());
    // The REST client has said it (once, through its own error path); the screen adds nothing of its own.
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'\n').toStdString();

    down = false;
    values->retryTab(0);
    ASSERT_TRUE(waitFor([&] { return unitBodies().size() == 2 && !values->isLoadingTab1(); }));
    EXPECT_EQ(values->tabLoadFailure(0).value(), ModuleController::LoadFailure::None);
    EXPECT_EQ(values->tab1Data.size(), 2);
    server.endResponders();
}

TEST_F(SaleValueTest, ABrandChosenKeepsTheSameRequestAndNarrowsBothTabs)
{
    auto values = started<AllSaleValueController>();
    ASSERT_TRUE(waitFor([&] { return unitBodies().size() == 2 && !values->isLoadingTab1(); }));
    values->filterHelper(u"brand-b"_s);
    ASSERT_TRUE(waitFor([&] { return unitBodies().size() == 4 && !values->isLoadingTab1(); }));
    EXPECT_EQ(unitBodies()[2], unitBodies()[0]);
    EXPECT_EQ(values->tab1Title(), u"Brand-Wise @ Beta");
    EXPECT_EQ(values->tab1Data.items(), (QList<SaleBrandWise>{{u"Beta"_s, 1, 50}}));
    EXPECT_EQ(values->tab2Data.items(), (QList<SaleBrandWise>{{u"B One"_s, 1, 50}}));

    values->chooseRange(u"2026-12-01"_s, u"2026-12-31"_s);
    EXPECT_EQ(values->tab1Title(), u"Brand-Wise @ All");
    EXPECT_EQ(values->brandFilter(), QString());
}

// Given the values of Beta on screen, when the reload for all brands fails, then both tabs say their load failed and
// the export holds none of Beta's lines: an empty report, not Beta's figures as if they were every brand's.
TEST_F(SaleValueTest, AFailedReloadExportsNothingOfTheBrandBefore)
{
    auto values = started<AllSaleValueController>();
    ASSERT_TRUE(waitFor([&] { return unitBodies().size() == 2 && !values->isLoadingTab1(); }));
    values->filterHelper(u"brand-b"_s);
    ASSERT_TRUE(waitFor([&] { return unitBodies().size() == 4 && !values->isLoadingTab1(); }));
    ASSERT_EQ(values->excelRows.at(2), (toolkit::XlsxRow{u"Beta"_s, qint64(1), 50.0}));

    server.endResponders();
    server.respond("common/getAll", [](const LoopbackServer::Request &) {
        return LoopbackServer::Reply::with(500, R"({"message":"Server Not Reachable"})");
    });
    values->filterHelper(QString());
    ASSERT_TRUE(waitFor([&] {
        return !values->isLoadingTab1() &&
               values->tabLoadFailure(0).value() == ModuleController::LoadFailure::FirstPage;
    }));
    EXPECT_EQ(values->tabLoadFailure(1).value(), ModuleController::LoadFailure::FirstPage);
    EXPECT_EQ(values->tab1Data.size(), 0);
    EXPECT_EQ(values->tab2Data.size(), 0);
    EXPECT_EQ(values->excelRows, all_sale_value_controller::exportRows({}, false));
    EXPECT_EQ(values->excelRows.last(), (toolkit::XlsxRow{u"TOTAL"_s, qint64(0), 0.0}));
    server.endResponders();
}

class OverlappingSaleValueTest : public SaleValueTest {
protected:
    int m_calls = 0;
    LoopbackServer::Reply unitsReply(const json &) override
    {
        // The first load's reply is slow and would show a unit the later load does not have.
        if (++m_calls == 1)
            return LoopbackServer::Reply::with(200, page(QList<StockProduct>{soldUnit(u"9"_s, a1, 999)})).heldBack();
        return LoopbackServer::Reply::with(200, page(QList<StockProduct>{soldUnit(u"1"_s, b1, 10)}));
    }
};

TEST_F(OverlappingSaleValueTest, AnOvertakenLoadIsDropped)
{
    auto values = started<AllSaleValueController>();
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    values->filterHelper(QString());
    ASSERT_TRUE(waitFor([&] { return unitBodies().size() == 2 && !values->isLoadingTab1(); }));
    server.release();
    ASSERT_TRUE(waitSettled(int(server.requests().size())));
    QTest::qWait(50);
    EXPECT_EQ(values->tab1Data.items(), (QList<SaleBrandWise>{{u"Beta"_s, 1, 10}}));
}

TEST_F(SaleValueTest, TheScreenFiltersFromItsDrawerAndExportsFromItsOptions)
{
    auto values = started<AllSaleValueController>();
    AllSaleValueView view(values.get());
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(waitFor([&] { return unitBodies().size() == 2 && !values->isLoadingTab1(); }));
    EXPECT_EQ(view.addButton()->toolTip(), u"Options");
    QStringList actions;
    for (QAction *action : view.optionsMenu()->actions()) {
        actions << action->text();
        EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
    }
    EXPECT_EQ(actions, (QStringList{u"Filter"_s, u"Download Excel"_s}));

    // The button's symbol: the close symbol while the options are open, a turning ring while an export is written
    // (when the export cannot be asked for again), the options symbol otherwise.
    using Symbol = AllSaleValueView::ButtonSymbol;
    EXPECT_EQ(view.buttonSymbol(), Symbol::Options);
    view.addButton()->click();
    ASSERT_TRUE(waitFor([&] { return view.optionsMenu()->isVisible(); }));
    EXPECT_EQ(view.buttonSymbol(), Symbol::Close);
    view.optionsMenu()->hide();
    ASSERT_TRUE(waitFor([&] { return view.buttonSymbol() == Symbol::Options; }));
    global->isProcessing.set(true);
    EXPECT_EQ(view.buttonSymbol(), Symbol::Busy);
    EXPECT_FALSE(view.optionsMenu()->actions().last()->isEnabled());
    global->isProcessing.set(false);
    EXPECT_EQ(view.buttonSymbol(), Symbol::Options);
    EXPECT_TRUE(view.optionsMenu()->actions().last()->isEnabled());
    view.optionsMenu()->actions().first()->trigger();
    EXPECT_TRUE(view.isDrawerOpen());
    // Going back closes the drawer alone; with it closed there is nothing of the screen's to close.
    EXPECT_TRUE(view.dismissOverlay());
    EXPECT_FALSE(view.isDrawerOpen());
    EXPECT_FALSE(view.dismissOverlay());

    // Switching tabs: each tab shows its own rows, and the export follows the tab on screen.
    values->selectedTab.set(1);
    values->prepareExcel();
    EXPECT_EQ(values->excelRows.at(1).first(), toolkit::XlsxCell(u"Model Name"_s));
}

// Given the master lists still loading, the screen is a spinner alone (no brands to sum by yet); once they have
// loaded, the lists and the options button show.
TEST_F(SaleValueTest, TheScreenIsASpinnerWhileTheMasterListsLoad)
{
    auto values = started<AllSaleValueController>();
    // A busy state left behind by another screen does not hold this one's export.
    global->isProcessing.set(true);
    global->isRecordsLoading.set(true);
    AllSaleValueView view(values.get());
    view.resize(800, 600);
    view.show();
    EXPECT_TRUE(view.isShowingLoading());
    EXPECT_FALSE(view.addButton()->isVisible());
    EXPECT_FALSE(global->isProcessing());

    global->isRecordsLoading.set(false);
    EXPECT_FALSE(view.isShowingLoading());
    EXPECT_TRUE(view.addButton()->isVisible());
    global->isRecordsLoading.set(true);
    EXPECT_TRUE(view.isShowingLoading());
}

} // namespace
