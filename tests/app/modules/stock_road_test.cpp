// The stock screens on the wired application against the local server's demo shop: the brand's units by model
// with the demo units marked, a unit marked as a demo unit through its edit form, the unit found by its SKU with
// its purchase invoice, and an audit added, opened on its brand's stock and completed.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "core/demo_seed.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/kit/stock_lines.h"
#include "modules/currentStock/views/current_stock_view.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/dashboard/views/dashboard_view.h"
#include "modules/searchSku/views/search_sku_view.h"
#include "modules/stockAudit/views/stock_audit_view.h"
#include "routes/app_pages.h"
#include "testlib/demo_shop_fixture.h"
#include "testlib/test_server.h"

using namespace Qt::StringLiterals;
using localserver::Json;
namespace demo = localserver::demo;

namespace {

using StockRoad = entry_test::LoadedDemoShopApp;

TEST_F(StockRoad, ADemoUnitIsMarkedFoundByItsSkuWithItsPurchaseInvoice)
{
    auto *stock = openMainTab<CurrentStockView>(u"currentStock"_s);
    ASSERT_NE(stock, nullptr);
    auto *controller = qobject_cast<CurrentStockController *>(stock->controller());
    ASSERT_TRUE(QTest::qWaitFor([controller] { return controller->tab1Lines.size() > 1; }, waitMs));
    ASSERT_TRUE(settled(controller));
    EXPECT_EQ(controller->tab1Title(), u"Current Stock @ "_s + global()->brandValues.first().valueName + u" | All"_s);
    // Every unit of the screen is an in-stock unit of the brand, and the demo units are marked as the server has them.
    const std::vector<Json> inStock = find("PurchaseStock", Json{{"currentStatus", "inStock"}, {"status", 1}});
    int shownUnits = 0;
    for (int line = 0; line < controller->tab1Lines.size(); ++line) {
        const NowStock *unit = controller->unitOf(line);
        if (!unit)
            continue;
        ++shownUnits;
        const auto stored = std::find_if(inStock.begin(), inStock.end(),
                                         [unit](const Json &doc) { return doc["_id"] == unit->id.toStdString(); });
        ASSERT_NE(stored, inStock.end()) << unit->sku.toStdString();
        EXPECT_EQ((*stored).value("isDemo", false), unit->isDemo);
        EXPECT_EQ((*stored)["product"]["brand"]["_id"], global()->brandValues.first().id.toStdString());
    }
    EXPECT_GT(shownUnits, 0);

    // The first unit that is no demo unit is marked as one through "Edit Stock Info".
    int line = 0;
    while (line < controller->tab1Lines.size() && (!controller->unitOf(line) || controller->unitOf(line)->isDemo))
        ++line;
    ASSERT_LT(line, controller->tab1Lines.size());
    const NowStock chosen = *controller->unitOf(line);
    controller->unitTapped(line, true);
    auto *form = openedForm<UnitForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->values().sku, chosen.sku);
    form->setChecked(u"isDemo"_s, true);
    pressSave();
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes() == QStringList{u"/dashboard"_s}; }, waitMs));
    ASSERT_TRUE(settled(controller));
    const std::vector<Json> saved = find("PurchaseStock", Json{{"_id", chosen.id.toStdString()}});
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved.front()["isDemo"].get<bool>());
    EXPECT_EQ(saved.front()["pcolor"]["_id"], chosen.pcolorId.toStdString());

    // "Search" finds it by a part of its SKU, as a demo unit, with its purchase invoice.
    auto *search = openSideEntry<SearchSkuView>(u"searchSku"_s);
    ASSERT_NE(search, nullptr);
    auto *finder = qobject_cast<SearchSkuController *>(search->controller());
    finder->tab1SearchText = chosen.sku.mid(3);
    common_utils::resetThenFetchNewData(finder, 0, u"search"_s);
    ASSERT_TRUE(QTest::qWaitFor([finder] { return finder->tab1Data.size() >= 1; }, waitMs));
    ASSERT_TRUE(settled(finder));
    int found = -1;
    for (int index = 0; index < finder->tab1Data.size(); ++index) {
        if (finder->tab1Data.at(index).id == chosen.id)
            found = index;
    }
    ASSERT_GE(found, 0);
    const auto card = search_sku_controller::skuCard(finder->tab1Data.at(found));
    EXPECT_TRUE(card.line2.contains(u"DEMO | "_s));
    ASSERT_FALSE(card.menu.isEmpty());
    ASSERT_EQ(card.menu.first(), search_sku_controller::InvoiceKind::Purchase);
    const int timersBefore = fakes.clock.pendingTimers();
    finder->moreInfo(found, search_sku_controller::InvoiceKind::Purchase);
    // The invoice opens a moment after its reply.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fakes.clock.pendingTimers() > timersBefore; }, waitMs));
    fakes.clock.advance(100);
    ASSERT_TRUE(QTest::qWaitFor([search] { return search->invoiceDialog() != nullptr; }, waitMs));
    const std::vector<Json> invoices = find("PurchaseInvoice", Json{{"stock", chosen.id.toStdString()}, {"status", 1}});
    ASSERT_FALSE(invoices.empty());
    auto *number = search->invoiceDialog()->findChild<QLabel *>(u"invoiceNumber"_s);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->text(), QString::fromStdString(invoices.front()["invNumber"].get<std::string>()));
    // The contact, the number and the quantity each after its symbol.
    EXPECT_EQ(search->invoiceDialog()->findChildren<QLabel *>(u"dialogSymbol"_s).size(), 3);
    search->invoiceDialog()->close();
}

TEST_F(StockRoad, AnAuditIsAddedOpenedOnItsBrandsStockAndCompleted)
{
    const QString route = u"/stock-audit"_s;
    root->navigator()->push(route, AppPages::factory(route));
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/stock-audit"_s); }, waitMs));
    auto *audits = root->navigator()->currentPage()->findChild<StockAuditView *>();
    ASSERT_NE(audits, nullptr);
    auto *controller = qobject_cast<StockAuditController *>(audits->controller());
    ASSERT_TRUE(settled(controller));
    const qsizetype before = controller->tab1Data.size();

    QTest::mouseClick(audits->addButton(), Qt::LeftButton);
    auto *form = openedForm<AuditForm>();
    ASSERT_NE(form, nullptr);
    const SingleValue brand = global()->brandValues.first();
    form->choose(u"auditBrand"_s, brand.id);
    form->setText(u"auditRemarks"_s, u"Front shelf"_s);
    pressSave();
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/stock-audit"_s); }, waitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->tab1Data.size() == before + 1; }, waitMs));
    int added = -1;
    for (int index = 0; index < controller->tab1Data.size(); ++index) {
        if (controller->tab1Data.at(index).auditRemarks == u"Front shelf")
            added = index;
    }
    ASSERT_GE(added, 0);
    const StockAudit audit = controller->tab1Data.at(added);
    EXPECT_EQ(audit.auditBrand, brand.id);
    EXPECT_FALSE(audit.isComplete);

    // Its card opens the brand's stock.
    controller->openDetails(added);
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/stock-audit-details"_s); }, waitMs));
    auto *details = root->navigator()->currentPage()->findChild<StockAuditDetailsView *>();
    ASSERT_NE(details, nullptr);
    auto *stock = qobject_cast<StockAuditDetailsController *>(details->controller());
    ASSERT_TRUE(QTest::qWaitFor([stock] { return stock->tab1Lines.size() > 1 && !stock->isLoadingTab1(); }, waitMs));
    EXPECT_EQ(stock->tab1Title(), u"Current Stock @ "_s + brand.valueName + u" | All"_s);
    EXPECT_EQ(stock->modelOf(0)->brand, brand.valueName);
    // The page's unit rows are drawn with the audit look: their badges open nothing and show no sign of it.
    int units = 0;
    for (StockLineRow *row : details->findChildren<StockLineRow *>()) {
        if (row->isHeading() || row->isHidden())
            continue;
        ++units;
        EXPECT_EQ(row->badge()->toolTip(), QString());
        EXPECT_NE(row->badge()->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_GT(units, 0);
    root->navigator()->back();
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/stock-audit"_s); }, waitMs));

    // Completing it closes it.
    controller->myFormTab1(FormMode::Edit, audit.id);
    auto *edit = openedForm<AuditForm>();
    ASSERT_NE(edit, nullptr);
    edit->setChecked(u"isComplete"_s, true);
    pressSave();
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/stock-audit"_s); }, waitMs));
    ASSERT_TRUE(settled(controller));
    const std::vector<Json> stored = find("StockAudit", Json{{"_id", audit.id.toStdString()}});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored.front()["isComplete"].get<bool>());
    QSignalSpy opened(controller, &ModuleController::formRequested);
    controller->myFormTab1(FormMode::Edit, audit.id);
    EXPECT_EQ(opened.size(), 0) << "a completed audit is not edited again";
}

} // namespace
