// Sale report: given sold units and the invoices of a month, when the profit/loss and the upload checklist are
// loaded, marked and exported, then the requests carry the filters (a typed SKU matched literally), each unit's
// difference is counted in paise so the total row is the sum of the rows, stale checklist loads are dropped and a
// unit is marked only with the edit right.
#include "report_records.h"

#include "lockedFiles/cards/row_parts.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/forms/date_range_field.h"
#include "modules/allSaleUploaded/controllers/all_sale_uploaded_controller.h"
#include "modules/allSaleUploaded/views/all_sale_uploaded_view.h"
#include "toolkit/confirmation.h"
#include "toolkit/widgets/searchable_drop_down.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

using namespace Qt::StringLiterals;
using namespace report_records;
namespace report = all_sale_uploaded_controller;

namespace {

TEST(SaleReportMonths, ListThisYearBackToJanuaryThenTheYearBefore)
{
    struct Case {
        QDate today;
        qsizetype count;
        QStringList first;
        QString last;
    };
    // The list runs from today's month back to January, then through all twelve months of the year
    // before, newest first. A today in January gives 1 + 12 = 13 entries, in March 3 + 12 = 15,
    // and in December 12 + 12 = 24. The last entry is always January of the year before.
    const QList<Case> cases = {
        {QDate(2026, 1, 20), 13, {u"2026-01"_s, u"2025-12"_s, u"2025-11"_s}, u"2025-01"_s},
        {QDate(2025, 3, 5), 15, {u"2025-03"_s, u"2025-02"_s, u"2025-01"_s, u"2024-12"_s}, u"2024-01"_s},
        {QDate(2026, 12, 31), 24, {u"2026-12"_s, u"2026-11"_s}, u"2025-01"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        const QStringList months = report::monthList(c.today);
        EXPECT_EQ(months.size(), c.count);
        EXPECT_EQ(months.mid(0, c.first.size()), c.first);
        EXPECT_EQ(months.last(), c.last);
        // monthText gives today's month in the same form as the list's first entry.
        EXPECT_EQ(report::monthText(c.today), months.first());
    }
}

TEST(SaleReportRequests, ProfitLossBodyCarriesItsFiltersInOrder)
{
    // In the expected text useLimit is gone and useWhere comes after useMessage. The dumped key
    // order is part of what is checked.
    const json base = {{"useModel", "PurchaseStock"},
                       {"useWhere", json::object()},
                       {"useSort", nullptr},
                       {"useLimit", 0},
                       {"useMessage", "Sale Info"}};
    struct Case {
        const char *name;
        QString search;
        QString brand;
        std::string expected;
    };
    // The date range is an $and of a $gte on the start date and a $lte on the end date, placed
    // first in the outer $and.
    const std::string head =
        R"({"useModel":"PurchaseStock","useSort":null,"useMessage":"Sale Info","useWhere":{"$and":[)"
        R"({"$and":[{"saleDate":{"$gte":"2026-12-01"}},{"saleDate":{"$lte":"2026-12-14"}}]},)";
    // A brand adds a top-level brandFilter rather than a condition inside useWhere. Without a
    // brand the key is absent.
    const QList<Case> cases = {
        {"all brands, no search", {}, {}, head + R"({"currentStatus":"soldOut"},{"status":1}]}})"},
        {"a brand", {}, u"brand-a"_s, head + R"({"currentStatus":"soldOut"},{"status":1}]},"brandFilter":"brand-a"})"},
        // What is typed is matched as it reads, never as a pattern.
        {"a typed SKU",
         u"35.*"_s,
         {},
         head + R"({"sku":{"$regex":"35\\.\\*","$options":"i"}},{"currentStatus":"soldOut"},{"status":1}]}})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(report::profitLossBody(base, u"2026-12-01"_s, u"2026-12-14"_s, c.search, c.brand).dump(), c.expected);
    }
    // Uploaded sends useStatus true and Pending sends false.
    EXPECT_EQ(report::uploadBody(u"b"_s, u"2026-12"_s, UploadStatus::Uploaded).dump(),
              R"({"useBrand":"b","useMonth":"2026-12","useStatus":true})");
    EXPECT_EQ(report::uploadBody(u"b"_s, u"2026-12"_s, UploadStatus::Pending)["useStatus"], false);
    // Marking sends the update of isUploaded to true for one unit's id, with skipMiddleWare set.
    EXPECT_EQ(report::markUploadedBody(u"u1"_s).dump(),
              R"({"useModel":"PurchaseStock","useMessage":"Sale Upload Info","useData":{"isUploaded":true},)"
              R"("useUpdateWhere":"u1","skipMiddleWare":true})");
}

TEST(SaleReportExport, TotalsAreTheSumsOfTheRowsAndLossesCountNegative)
{
    const SingleValue alpha = brand(u"a"_s, u"Alpha"_s);
    const ProductModel one = model(u"m1"_s, u"A One"_s, alpha);
    // 0.3 − 0.1 in doubles is 0.19999999999999998; in paise the difference is exactly 20 paise.
    const QList<StockProduct> units = {soldUnit(u"1"_s, one, 0.3, 0.1), soldUnit(u"2"_s, one, 9000, 9500.55)};
    const QList<toolkit::XlsxRow> rows = report::profitLossRows(u"Profit/Loss @ All"_s, units);
    // The rows are a title, a header, one row per unit, a blank nine-cell row and the total row:
    // two units make 6 rows.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0], toolkit::XlsxRow{u"Profit/Loss @ All"_s});
    EXPECT_EQ(rows[1], (toolkit::XlsxRow{u"SR #"_s, u"Sale Date"_s, u"Purchase"_s, u"Sale"_s, u"Difference"_s,
                                         u"Description"_s, u"Type"_s, u"Color"_s, u"SKU"_s}));
    EXPECT_EQ(rows[2], (toolkit::XlsxRow{qint64(1), u"14-Dec-2026"_s, 0.1, 0.3, 0.2, u"Alpha | A One"_s,
                                         u"Mobile | 18%"_s, u"Black"_s, u"351"_s}));
    EXPECT_EQ(rows[3].at(4), toolkit::XlsxCell(-500.55));
    EXPECT_EQ(rows[4], toolkit::XlsxRow(9, QString()));
    // The total row's sums are prices as text, signed like the differences they add up.
    EXPECT_EQ(rows[5],
              (toolkit::XlsxRow{u"TOTAL"_s, QString(), common_utils::indianPriceFormat(9500.65),
                                common_utils::indianPriceFormat(9000.3), common_utils::indianPriceFormat(-500.35),
                                QString(), QString(), QString(), QString()}));

    const QList<toolkit::XlsxRow> empty = report::profitLossRows(u"Profit/Loss @ All"_s, {});
    // With no units only the title, header, blank and total rows remain, and every sum is a
    // formatted zero.
    ASSERT_EQ(empty.size(), 4);
    const QString zero = common_utils::indianPriceFormat(0.0);
    EXPECT_EQ(empty[3],
              (toolkit::XlsxRow{u"TOTAL"_s, QString(), zero, zero, zero, QString(), QString(), QString(), QString()}));
}

TEST(SaleReportRows, DifferenceIsGreenFromZeroAndRedBelow)
{
    const ProductModel one = model(u"m1"_s, u"A One"_s, brand(u"a"_s, u"Alpha"_s));
    // Equal prices give a difference of zero, which still counts as a gain.
    const ProfitLossRowValues even = report::profitLossRow(soldUnit(u"1"_s, one, 1000, 1000));
    EXPECT_EQ(even.difference, u"₹0.00");
    EXPECT_TRUE(even.gain);
    EXPECT_EQ(even.day, u"14");
    EXPECT_EQ(even.monthYear, u"Dec - 2026");
    const ProfitLossRowValues loss = report::profitLossRow(soldUnit(u"2"_s, one, 999.99, 1000));
    // A sale at 999.99 after costing 1000 gives −0.01. The minus sign is written before the
    // currency symbol.
    EXPECT_EQ(loss.difference, u"-₹0.01");
    EXPECT_FALSE(loss.gain);

    ProfitLossRow row;
    row.setValues(loss);
    EXPECT_EQ(row.differenceLabel()->text(), u"-₹0.01");
    // Each price after its symbol, which says what the price is.
    EXPECT_EQ(row.purchaseLabel()->text(), u"₹1,000.00");
    // The row's price labels show only the price, while the mark beside each one names what the
    // price is.
    EXPECT_EQ(row.saleLabel()->text(), u"₹999.99");
    QStringList marks;
    for (const SymbolMark *mark : row.findChildren<SymbolMark *>())
        marks << mark->toolTip();
    EXPECT_EQ(marks, (QStringList{u"Purchase"_s, u"Sale"_s}));
    // The lambda builds a gain row only to read its colour, which must differ from the loss row's.
    EXPECT_NE(row.differenceLabel()->palette().color(QPalette::WindowText), [&] {
        ProfitLossRow gainRow;
        gainRow.setValues(even);
        return gainRow.differenceLabel()->palette().color(QPalette::WindowText);
    }());
}

SaleInvoice invoice(const QString &id, QList<sale_invoice::Stock> units)
{
    SaleInvoice bill;
    bill.id = id;
    bill.memberId.memberName = u"Asha"_s;
    bill.memberId.memberContact = u"9000011111"_s;
    bill.memberId.memberEmail = u"asha@example.com"_s;
    bill.invNumberDisplay = u"DM/" + id;
    // finalQty follows the number of units on the bill; the other fields are fixed, so the tests
    // can check them.
    bill.finalQty = units.size();
    bill.finalNetAmount = 1180;
    bill.invDate = at(2026, 12, 14);
    bill.status = 1;
    bill.stock = std::move(units);
    return bill;
}

sale_invoice::Stock unitOnBill(const QString &id, bool uploaded)
{
    sale_invoice::Stock unit;
    unit.id = id;
    // The SKU is "86" followed by the unit's id.
    unit.sku = u"86" + id;
    unit.isUploaded = uploaded;
    unit.gstPercent = 18;
    unit.product.modelName = u"A One"_s;
    unit.product.brand.valueName = u"Alpha"_s;
    unit.pcolor.valueName = u"Black"_s;
    return unit;
}

std::string invoicesReply(const QList<SaleInvoice> &bills)
{
    // The bills are wrapped in message and data, as the server's reply is.
    return json{{"message", "OK"}, {"data", docsOf(bills)}}.dump();
}

TEST(SaleReportCards, UnitsAlreadyUploadedShowNoMarkAndThePrintPageGetsTheCallingCode)
{
    const SaleInvoice bill = invoice(u"i1"_s, {unitOnBill(u"u1"_s, true), unitOnBill(u"u2"_s, false)});
    const UploadCardValues values = report::uploadCard(bill);
    // The quantity text is finalQty followed by " PC".
    EXPECT_EQ(values.quantity, u"2 PC");
    // The details join brand, model, colour and GST percent with " | ".
    EXPECT_EQ(values.units.at(0).details, u"Alpha | A One | Black | 18%");
    UploadCard card;
    card.setValues(values);
    // Only the unit not yet uploaded gets a button: one of the two.
    EXPECT_EQ(card.uploadButtons().size(), 1);
    // The contact and the invoice number read as they are copied and looked up: their symbols stand beside them.
    EXPECT_EQ(card.findChild<QLabel *>(u"contact"_s)->text(), u"9000011111");
    EXPECT_EQ(card.findChild<QLabel *>(u"invoiceNumber"_s)->text(), u"DM/i1");
    UploadCardValues allDone = values;
    allDone.units[1].uploaded = true;
    card.setValues(allDone);
    // Once every unit is uploaded, the card shows no button at all.
    EXPECT_TRUE(card.uploadButtons().isEmpty());

    // The amount's place follows the window's width class, also for a card narrower than the window.
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    auto *sideMenu = new QWidget(&window);
    // The fixed 400-pixel side menu keeps the card narrower than the window. At 960 the card is
    // 560 wide, yet it uses the desktop layout because the window is what counts.
    sideMenu->setFixedWidth(400);
    row->addWidget(sideMenu);
    auto *shown = new UploadCard(&window);
    row->addWidget(shown, 1);
    shown->setValues(values);
    window.show();
    for (const int width : {900, 1100, 959, 960}) {
        SCOPED_TRACE(width);
        window.resize(width, 300);
        QApplication::processEvents();
        // 960 is the first width in the desktop class, so 959 and 960 check both sides of the
        // boundary.
        const bool desktop = width >= 960;
        EXPECT_EQ(shown->netAmountButton()->isVisible(), desktop);
        EXPECT_EQ(shown->netAmount()->isVisible(), !desktop);
        EXPECT_EQ(shown->quantityIcon()->isVisible(), desktop);
        // Both amount widgets always carry the same text; only which one is visible changes.
        EXPECT_EQ(shown->netAmountButton()->text(), values.netAmount);
        EXPECT_EQ(shown->netAmount()->text(), values.netAmount);
    }

    const QVariantMap arguments = report::printArguments(bill, u"91"_s);
    // The calling code "91" is put before the member's contact.
    EXPECT_EQ(arguments.value(u"customerContact"_s).toString(), u"919000011111");
    EXPECT_EQ(arguments.value(u"selectedType"_s).toString(), u"sale_invoice");
    EXPECT_EQ(arguments.value(u"useEmail"_s).toString(), u"asha@example.com");
}

class SaleReportTest : public ReportTest {
protected:
    // m_uploadCalls counts checklist requests. Only the first of them can be held, and only when
    // holdFirstUpload is set before the report starts.
    int m_uploadCalls = 0;

    void SetUp() override
    {
        ReportTest::SetUp();
        toolkit::confirmation::clearScript();
        const ProductModel one = model(u"m1"_s, u"A One"_s, alpha);
        server.script("custom/getProfitLoss",
                      LoopbackServer::Reply::with(200, page(QList<StockProduct>{soldUnit(u"1"_s, one, 1200, 1000)})));
        server.script("common/updateOne", LoopbackServer::Reply::with(200, R"({"message":"Marked","data":{}})"));
        server.respond("custom/getUploadSale", [this](const LoopbackServer::Request &) {
            // The first checklist load is slow and would show an invoice the later one does not.
            if (++m_uploadCalls == 1 && holdFirstUpload)
                return LoopbackServer::Reply::with(200, invoicesReply({invoice(u"old"_s, {})})).heldBack();
            // Later checklist loads give three bills, and only one unit on them is not yet
            // uploaded, so exactly one mark button is shown.
            return LoopbackServer::Reply::with(200, invoicesReply({invoice(u"i1"_s, {unitOnBill(u"u1"_s, false)}),
                                                                   invoice(u"i2"_s, {}), invoice(u"i3"_s, {})}));
        });
    }

    void TearDown() override
    {
        // The checklist responder captures this fixture, so responders are ended before the base
        // teardown.
        server.endResponders();
        toolkit::confirmation::clearScript();
        ReportTest::TearDown();
    }

    bool holdFirstUpload = false;
};

TEST_F(SaleReportTest, OpensOnAllBrandsAndExportsWhatItLoaded)
{
    auto report = started<AllSaleUploadedController>();
    ASSERT_TRUE(waitForRequests("custom/getProfitLoss", 1));
    ASSERT_TRUE(waitFor([&] { return !report->isLoadingTab1(); }));
    EXPECT_EQ(report->tab1Title(), u"Profit/Loss @ All");
    EXPECT_FALSE(bodies("custom/getProfitLoss").front().contains("brandFilter"));
    // The checklist opens on the first brand's id, while the profit/loss tab starts on all brands.
    EXPECT_EQ(report->uploadBrand(), alpha.id);
    EXPECT_TRUE(bodies("custom/getUploadSale").empty()); // tab 2 loads when it is shown
    // One unit gives five export rows. Its difference, 1200 − 1000, makes the total's 200.
    ASSERT_EQ(report->excelRows.size(), 5);
    EXPECT_EQ(report->excelRows.last().at(4), toolkit::XlsxCell(common_utils::indianPriceFormat(200.0)));

    // Choosing a brand starts a new load and retitles the tab with that brand's name.
    report->filterHelper(beta.id);
    ASSERT_TRUE(waitForRequests("custom/getProfitLoss", 2));
    EXPECT_EQ(report->tab1Title(), u"Profit/Loss @ Beta");
    EXPECT_EQ(bodies("custom/getProfitLoss").back()["brandFilter"], "brand-b");
    ASSERT_TRUE(waitFor([&] { return !report->isLoadingTab1(); }));
    // Choosing a date range sets the title back to All.
    report->chooseRange(u"2026-12-01"_s, u"2026-12-02"_s);
    EXPECT_EQ(report->tab1Title(), u"Profit/Loss @ All");
}

// Given the report showing the units of all brands, when the reload for one brand fails, then the list is empty and
// says its load failed, and the export is that brand's report without a unit: nothing of "All" is exported under
// "Profit/Loss @ Beta". Retry loads the brand.
TEST_F(SaleReportTest, AFailedReloadShowsAndExportsNothingOfTheBrandsBefore)
{
    auto report = started<AllSaleUploadedController>();
    ASSERT_TRUE(waitFor([&] { return !report->isLoadingTab1() && report->tab1Data.size() == 1; }));
    ASSERT_EQ(report->excelRows.size(), 5);

    // The responder reads down and the test flips it, so the failure can be switched off between
    // the failed load and the retry.
    std::atomic<bool> down{true};
    const QList<StockProduct> betaUnits = {soldUnit(u"2"_s, model(u"m2"_s, u"B One"_s, beta), 900, 950)};
    // This responder replaces the scripted reply for profit/loss loads until the responders end.
    server.respond("custom/getProfitLoss", [&down, &betaUnits](const LoopbackServer::Request &) {
        if (down)
            return LoopbackServer::Reply::with(500, R"({"message":"Server Not Reachable"})");
        return LoopbackServer::Reply::with(200, page(betaUnits));
    });
    report->filterHelper(beta.id);
    ASSERT_TRUE(waitFor([&] {
        // A FirstPage failure means the tab's first page could not be loaded.
        return !report->isLoadingTab1() &&
               report->tabLoadFailure(0).value() == ModuleController::LoadFailure::FirstPage;
    }));
    EXPECT_EQ(report->tab1Data.size(), 0) << "the units of all brands are not shown under Beta";
    const QString zero = common_utils::indianPriceFormat(0.0);
    const QList<toolkit::XlsxRow> empty = {
        {u"Profit/Loss @ Beta"_s},
        {u"SR #"_s, u"Sale Date"_s, u"Purchase"_s, u"Sale"_s, u"Difference"_s, u"Description"_s, u"Type"_s, u"Color"_s,
         u"SKU"_s},
        toolkit::XlsxRow(9, QString()),
        {u"TOTAL"_s, QString(), zero, zero, zero, QString(), QString(), QString(), QString()},
    };
    // The export holds the four rows of an empty report under Beta's title.
    EXPECT_EQ(report->excelRows, empty);

    down = false;
    report->retryTab(0);
    ASSERT_TRUE(waitFor([&] { return !report->isLoadingTab1() && report->tab1Data.size() == 1; }));
    EXPECT_EQ(report->tab1Data.at(0).sku, betaUnits.first().sku);
    EXPECT_EQ(report->excelRows.size(), 5);
    // The responder captures down and betaUnits, which are locals, so it is ended before they go
    // out of scope.
    server.endResponders();
}

TEST_F(SaleReportTest, WithoutProductTypesItSaysSoInsteadOfLoadingNothing)
{
    global->productTypes.clear();
    auto report = started<AllSaleUploadedController>();
    // The wait gives a request that must not come time to appear.
    QTest::qWait(100);
    EXPECT_TRUE(bodies("custom/getProfitLoss").empty());
    EXPECT_TRUE(ui.shown.join(u'\n').contains(u"No Product Types Found"));
}

TEST_F(SaleReportTest, AStaleChecklistLoadIsDroppedAndTheTitleCountsTheBills)
{
    holdFirstUpload = true;
    auto report = started<AllSaleUploadedController>();
    // Opening tab 2 starts the first checklist load, which the responder holds.
    report->fetchDataTab2(u"topTabBar"_s);
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    // Choosing a status starts a second load, which answers at once with three bills.
    report->chooseUploadStatus(UploadStatus::Uploaded);
    ASSERT_TRUE(waitFor([&] { return report->tab2Data.size() == 3; }));
    // The stale reply, with its single "old" bill, is released only after the newer load has been
    // applied.
    server.release();
    QTest::qWait(100);
    // Still three bills: the older reply was dropped, not applied over the newer one.
    EXPECT_EQ(report->tab2Data.size(), 3);
    EXPECT_EQ(report->tab2Title(), u"Sale Uploading [3 Bills]");
    // The last request carries the status chosen last.
    EXPECT_EQ(bodies("custom/getUploadSale").back()["useStatus"], true);
}

// Given the report on screen, each tab has its own filters: "Profit/Loss"'s list button opens the start drawer
// (date range and brand), and on "Sale Uploading" the floating button opens the end drawer (brand, month, status).
TEST_F(SaleReportTest, EachTabHasItsFiltersInADrawerOfItsOwnSide)
{
    auto report = started<AllSaleUploadedController>();
    AllSaleUploadedView view(report.get());
    view.resize(1000, 600);
    view.show();
    // The first load is in before the drawers open, so that a load they caused would be counted below.
    ASSERT_TRUE(waitForRequests("custom/getProfitLoss", 1));
    ASSERT_TRUE(waitFor([&] { return !report->isLoadingTab1(); }));
    using Side = ModuleScreen::DrawerSide;
    QWidget *start = view.drawer(Side::Start);
    QWidget *end = view.drawer(Side::End);
    ASSERT_TRUE(start && end);
    const struct {
        const char *name;
        int tab;
        std::function<void()> press;
        // opens is the drawer the press must show. x is its left edge: 0 for the start drawer, and
        // the window width minus drawerWidth for the end drawer, so it sits flush right.
        QWidget *opens;
        int x;
        QList<QWidget *> fields;
        QList<QWidget *> notThere;
    } cases[] = {
        {"profit/loss: the list's filter button",
         0,
         [&] { view.area(0)->filterButton()->click(); },
         start,
         0,
         {view.rangeField(), view.brandField()},
         {view.uploadBrandField(), view.monthField(), view.statusField()}},
        {"sale uploading: the floating button",
         1,
         [&] { view.addButton()->click(); },
         end,
         1000 - ModuleScreen::drawerWidth,
         {view.uploadBrandField(), view.monthField(), view.statusField()},
         {view.rangeField(), view.brandField()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        report->selectedTab.set(c.tab);
        // Processing events lets the view switch tabs before the button is pressed.
        QCoreApplication::processEvents();
        c.press();
        EXPECT_TRUE(c.opens->isVisible());
        // Only one drawer is open at a time.
        EXPECT_FALSE((c.opens == start ? end : start)->isVisible());
        EXPECT_EQ(c.opens->x(), c.x);
        for (QWidget *field : c.fields)
            EXPECT_TRUE(c.opens->isAncestorOf(field));
        for (QWidget *field : c.notThere)
            EXPECT_FALSE(c.opens->isAncestorOf(field));
        // dismissOverlay reports that a drawer was open, and closes it before the next case.
        EXPECT_TRUE(view.dismissOverlay());
    }
    QTest::qWait(50);
    // The only request is the initial load, counted before the drawers opened.
    EXPECT_EQ(bodies("custom/getProfitLoss").size(), 1u) << "opening a drawer loads nothing";
}

TEST_F(SaleReportTest, MarkingAUnitNeedsTheEditRightAndReloadsTheSameChecklist)
{
    auto report = started<AllSaleUploadedController>();
    AllSaleUploadedView view(report.get());
    view.resize(800, 600);
    view.show();
    // Tab index 1 is the Sale Uploading checklist.
    report->selectedTab.set(1);
    // Choosing a month starts the checklist load for that month.
    report->chooseUploadMonth(u"2026-11"_s);
    ASSERT_TRUE(waitFor([&] { return report->tab2Data.size() == 3 && !report->isLoadingTab2(); }));
    EXPECT_EQ(view.addButton()->toolTip(), u"Filter");

    signInWith({{"edit_data", false}});
    // The confirmation is answered yes, yet without edit_data no request is sent: the right is
    // checked after the question is asked.
    toolkit::confirmation::setNextAnswers({true});
    auto *card = view.findChild<UploadCard *>();
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->uploadButtons().size(), 1);
    card->uploadButtons().first()->click();
    QTest::qWait(100);
    EXPECT_TRUE(bodies("common/updateOne").empty());
    EXPECT_TRUE(ui.shown.join(u'\n').contains(u"Limited Access!"));
    ASSERT_EQ(toolkit::confirmation::askedQuestions().size(), 1);
    // The question's accept button reads "Uploaded".
    EXPECT_EQ(toolkit::confirmation::askedQuestions().first().acceptText, u"Uploaded");

    // An empty rights object sets no edit_data restriction, so marking goes through.
    signInWith(json::object());
    // The load count before the mark lets the check below see the one reload that the mark
    // triggers.
    const std::size_t loadsBefore = bodies("custom/getUploadSale").size();
    toolkit::confirmation::setNextAnswers({true});
    view.findChild<UploadCard *>()->uploadButtons().first()->click();
    ASSERT_TRUE(waitForRequests("common/updateOne", 1));
    EXPECT_EQ(bodies("common/updateOne").front(), report::markUploadedBody(u"u1"_s));
    ASSERT_TRUE(waitForRequests("custom/getUploadSale", loadsBefore + 1));
    // The reload asks again for the month chosen earlier, not a default one.
    EXPECT_EQ(bodies("custom/getUploadSale").back()["useMonth"], "2026-11");
    EXPECT_TRUE(view.isVisible());
}

} // namespace
