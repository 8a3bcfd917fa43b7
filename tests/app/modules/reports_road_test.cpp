// The sale reports and the exchange register on the wired application against the local server's demo shop: units
// of two brands sold today show in Sale Value and in the profit and loss alike, and an exchange in whose unit is
// still in stock is cancelled from its row.
#include <memory>
#include <set>

#include <QTest>

#include <gtest/gtest.h>

#include "core/demo_seed.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/rules/money.h"
#include "modules/allExchange/views/all_exchange_view.h"
#include "modules/allSaleUploaded/views/all_sale_uploaded_view.h"
#include "modules/allSaleValue/views/all_sale_value_view.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/dashboard/views/dashboard_view.h"
#include "testlib/demo_shop_fixture.h"
#include "testlib/sale_bodies.h"
#include "testlib/test_server.h"
#include "toolkit/confirmation.h"

using namespace Qt::StringLiterals;
using localserver::Json;

namespace {

class ReportsRoad : public entry_test::LoadedDemoShopApp {
protected:
    void SetUp() override
    {
        LoadedDemoShopApp::SetUp();
        // Clearing the scripted confirmation answers after the base setup means each test starts
        // without answers left over from another; the teardown clears them again before the app is
        // taken down.
        toolkit::confirmation::clearScript();
    }

    void TearDown() override
    {
        toolkit::confirmation::clearScript();
        LoadedDemoShopApp::TearDown();
    }

    // Sells one in-stock unit of each of two brands on one bill today.
    void sellTwoBrandsToday()
    {
        // Keeps the first in-stock unit found for each distinct brand id and stops at two, so the
        // bill holds exactly two brands.
        std::vector<Json> picked;
        std::set<std::string> brands;
        for (const Json &unit : find("PurchaseStock", Json{{"currentStatus", "inStock"}, {"status", 1}})) {
            // set::insert reports true in .second only for a brand id not seen yet, so a later
            // unit of an already picked brand is skipped.
            if (brands.insert(unit["product"]["brand"]["_id"].get<std::string>()).second)
                picked.push_back(unit);
            if (picked.size() == 2)
                break;
        }
        // An assertion here returns only from this helper, which is why the caller checks
        // HasFatalFailure before going on.
        ASSERT_EQ(picked.size(), 2u);
        Json bill = sale_bodies::unitsSale(picked, "9000044444", "Road Buyer");
        const std::string today = date_time_handler::myTodayDate().toStdString();
        // Both invoice and transaction dates are set to the app's today, so the bill counts as a
        // sale of today in the reports read below.
        bill["invDate"] = today;
        bill["transDate"] = today;
        // The sale goes straight to the server with the session token rather than through a form;
        // any status but 200 fails with the reply body shown.
        const auto saved = server->post("custom/saveSale", bill, token);
        ASSERT_EQ(saved.status, 200) << saved.body;
    }
};

TEST_F(ReportsRoad, SaleValueAndProfitLossAgreeWithTheSalesOfTwoBrands)
{
    sellTwoBrandsToday();
    if (HasFatalFailure())
        return;

    auto *values = openSideEntry<AllSaleValueView>(u"allSaleValue"_s);
    ASSERT_NE(values, nullptr);
    auto *valueController = qobject_cast<AllSaleValueController *>(values->controller());
    // The list is awaited until at least the two sold brands have lines; the controller must then
    // settle, so later replies cannot change it while it is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return valueController->tab1Data.size() >= 2; }, waitMs));
    ASSERT_TRUE(settled(valueController, /*pauseMs=*/50));
    qint64 brandUnits = 0;
    money::Paise brandValue = 0;
    // Units and values are summed over every brand line; values are added as money::Paise, so the
    // comparison with the other report's total does not depend on double rounding.
    for (const SaleBrandWise &line : valueController->tab1Data.items()) {
        brandUnits += line.saleQty;
        brandValue += *money::toPaise(line.saleValue);
    }

    auto *report = openSideEntry<AllSaleUploadedView>(u"allSaleUploaded"_s);
    ASSERT_NE(report, nullptr);
    auto *reportController = qobject_cast<AllSaleUploadedController *>(report->controller());
    ASSERT_TRUE(QTest::qWaitFor([&] { return reportController->tab1Data.size() >= 2; }, waitMs));
    ASSERT_TRUE(settled(reportController, /*pauseMs=*/50));
    money::Paise soldValue = 0;
    std::set<QString> reportBrands;
    for (const StockProduct &unit : reportController->tab1Data.items()) {
        soldValue += *money::toPaise(unit.sellingPrice);
        reportBrands.insert(unit.product.brand.id);
    }
    // Each sold unit is one row in the uploaded report, so the row count must equal the summed
    // sale quantities and the value totals must match.
    EXPECT_EQ(reportController->tab1Data.size(), brandUnits);
    EXPECT_EQ(soldValue, brandValue);
    EXPECT_GE(reportBrands.size(), 2u);
    // Equal counts mean every brand line in Sale Value is matched by a brand that has units in the
    // report.
    EXPECT_EQ(qsizetype(valueController->tab1Data.size()), qsizetype(reportBrands.size()));
    // The export's total is the sum of its rows, shown as a price.
    EXPECT_EQ(reportController->excelRows.last().at(3),
              toolkit::XlsxCell(common_utils::indianPriceFormat(money::fromPaise(soldValue))));
}

TEST_F(ReportsRoad, AnExchangeInWhoseUnitIsInStockIsCancelledFromItsRow)
{
    auto *view = openSideEntry<AllExchangeView>(u"allExchange"_s);
    ASSERT_NE(view, nullptr);
    auto *exchanges = qobject_cast<AllExchangeController *>(view->controller());
    // The screen's first load is awaited before its date range is changed.
    ASSERT_TRUE(settled(exchanges, /*pauseMs=*/50));
    const QDate today = date_time_handler::currentDateTime().date();
    // The range runs from ten days back to today in ISO dates; the test needs the demo shop to
    // hold at least one exchange in it.
    exchanges->chooseRange(today.addDays(-10).toString(Qt::ISODate), today.toString(Qt::ISODate));
    ASSERT_TRUE(QTest::qWaitFor([&] { return exchanges->tab1Data.size() >= 1; }, waitMs));
    ASSERT_TRUE(settled(exchanges, /*pauseMs=*/50));

    // The last entry whose exchanged unit is still in stock is taken; the test fails if there is
    // none.
    QString entryId;
    for (const BarterInfo &entry : exchanges->tab1Data.items()) {
        if (entry.stock.currentStatus == u"inStock")
            entryId = entry.id;
    }
    ASSERT_FALSE(entryId.isEmpty());
    ExchangeRow *row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Rows are built after the data arrives, so the first tab area is polled for a visible
            // row carrying the entry's id.
            for (ExchangeRow *candidate : view->area(0)->findChildren<ExchangeRow *>()) {
                if (candidate->isVisible() && candidate->values().id == entryId)
                    row = candidate;
            }
            return row != nullptr;
        },
        waitMs));
    // One scripted yes answers the confirmation that clicking the row raises.
    toolkit::confirmation::setNextAnswers({true});
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The cancel is done once the entry has left the list and the first tab is no longer
            // loading.
            for (const BarterInfo &entry : exchanges->tab1Data.items()) {
                if (entry.id == entryId)
                    return false;
            }
            return !exchanges->isLoadingTab1();
        },
        waitMs));
    // On the server, no Barter record with that id may still have status 1.
    EXPECT_TRUE(find("Barter", Json{{"_id", entryId.toStdString()}, {"status", 1}}).empty());
}

} // namespace
