// The road of an other sale on the wired application against the local server's demo shop: a staff member opens
// "All Other Sale", types two accessories into the cart, bills them with a typed invoice number and sees the print
// preview; the invoice is found by a line's SKU in "Other Search" and deleted from its card, which leaves the screen
// in front as it was.
#include <QTest>

#include <gtest/gtest.h>

#include "core/demo_seed.h"
#include "dynamicFiles/print/print_controller.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/date_time_handler.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/dashboard/views/dashboard_view.h"
#include "modules/otherAllSale/controllers/other_all_sale_controller.h"
#include "modules/otherAllSale/views/other_all_sale_view.h"
#include "modules/otherAllSale/views/other_sale_pages.h"
#include "modules/otherSearch/controllers/other_search_controller.h"
#include "modules/otherSearch/views/other_search_view.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "testlib/demo_shop_fixture.h"
#include "testlib/test_server.h"
#include "toolkit/widgets/form_scope.h"

using namespace Qt::StringLiterals;
using localserver::Json;

namespace {

class OtherSaleRoad : public entry_test::DemoShopApp {
protected:
    ShoppingController *shopping() const { return root->registry()->existing<ShoppingController>(); }

    template <class Field = toolkit::FormField>
    static Field *field(QWidget *page, const QString &name)
    {
        return page ? page->findChild<Field *>(name) : nullptr;
    }

    void typeItem(const QString &product, const QString &sku, const QString &price, const QString &discount)
    {
        QWidget *page = root->navigator()->currentPage();
        auto *form = page ? page->findChild<OtherSaleItemForm *>() : nullptr;
        ASSERT_NE(form, nullptr);
        for (const auto &[name, text] :
             {std::pair{u"otherProduct"_s, product}, std::pair{u"otherDescription"_s, u"Accessory"_s},
              std::pair{u"otherHsnCode"_s, u"8517"_s}, std::pair{u"otherSku"_s, sku},
              std::pair{u"otherSellingPrice"_s, price}, std::pair{u"otherDiscount"_s, discount}}) {
            toolkit::FormField *input = field(form, name);
            ASSERT_NE(input, nullptr) << name.toStdString();
            input->lineEdit()->clear();
            QTest::keyClicks(input->lineEdit(), text);
        }
        form->addToCart();
    }

    // Opens the sale-bill panel of the cart on screen and fills it for a customer.
    void fillPanel(const QString &invoiceNumber)
    {
        fakes.clock.advance(ShoppingController::speedDialFillDelayMs);
        ASSERT_EQ(shopping()->speedDialChildren.size(), 1);
        EXPECT_EQ(shopping()->speedDialChildren.at(0).label, u"Sale Bill"_s);
        shopping()->speedDialChildren.at(0).action();
        QCoreApplication::processEvents();
        QWidget *panel = toolkit::formForKey(shopping()->sideBarFormKey());
        ASSERT_NE(panel, nullptr);
        // The invoice number starts with the business's prefix.
        ASSERT_TRUE(global()->businessInfo.has_value());
        EXPECT_EQ(field(panel, u"invNumberDisplay"_s)->text(), global()->businessInfo->regPrefix);
        for (const auto &[name, text] :
             {std::pair{u"invNumberDisplay"_s, invoiceNumber}, std::pair{u"memberContactHelp"_s, u"9000054321"_s},
              std::pair{u"memberNameHelp"_s, u"Accessory Buyer"_s},
              std::pair{u"memberAddress"_s, u"4 Station Road"_s}}) {
            toolkit::FormField *input = field(panel, name);
            ASSERT_NE(input, nullptr) << name.toStdString();
            input->lineEdit()->clear();
            QTest::keyClicks(input->lineEdit(), text);
        }
        fakes.clock.advance(MemberLookup::lookupDelayMs);
        QTest::qWait(50);
    }
};

TEST_F(OtherSaleRoad, SellTwoAccessoriesFindThemBySkuPrintAndDeleteTheInvoice)
{
    auto *view = openSideEntry<OtherAllSaleView>(u"otherAllSale"_s);
    ASSERT_NE(view, nullptr);
    auto *sale = qobject_cast<OtherAllSaleController *>(view->controller());
    ASSERT_NE(sale, nullptr);
    ASSERT_TRUE(settled(sale));

    sale->myFormTab1(FormMode::New);
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/shopping"_s); }, waitMs));
    typeItem(u"Charger"_s, u"ROAD-CHG-01"_s, u"1180"_s, u"100"_s);
    typeItem(u"Cable"_s, u"ROAD-CBL-02"_s, u"100"_s, u"10"_s);
    // The same SKU again is refused; the cart keeps two lines.
    typeItem(u"Cable"_s, u"ROAD-CBL-02"_s, u"100"_s, u"10"_s);
    ASSERT_EQ(sale->newSale().cartItems.size(), 2);

    fillPanel(u"RD/OS-7001"_s);
    EXPECT_EQ(sale->newSale().sideBarSaveBtnText(), u"Save 2 Items"_s);
    shopping()->saveFromSideBar();
    ASSERT_TRUE(QTest::qWaitFor([sale] { return sale->newSale().cartItems.isEmpty(); }, waitMs));
    fakes.clock.advance(ShoppingController::closeDelayMs);
    QCoreApplication::processEvents();
    EXPECT_FALSE(routes().contains(u"/shopping"_s));
    fakes.clock.advance(OtherAllSaleController::printDelayMs);
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/print"_s); }, waitMs));
    auto *print = root->registry()->existing<PrintController>();
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->selectedType(), u"other_sale"_s);
    EXPECT_TRUE(print->customerContact().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor(
        [print] { return !print->isLoading() && print->loadError().isEmpty() && print->pdfRevision() > 0; }, waitMs));
    const std::string invoiceId = print->args().value(u"selectedId"_s).toString().toStdString();

    // The server keeps the invoice with its lines and totals, the customer and the ledger entry.
    const std::vector<Json> stored = find("OtherSale", Json{{"_id", invoiceId}});
    ASSERT_EQ(stored.size(), 1u);
    const Json &invoice = stored.front();
    EXPECT_EQ(invoice["invNumberDisplay"], "RD/OS-7001");
    EXPECT_EQ(invoice["stock"].size(), 2u);
    EXPECT_DOUBLE_EQ(invoice["finalSubTotal"].get<double>(), 1170);
    EXPECT_DOUBLE_EQ(invoice["invDiscount"].get<double>(), 110);
    EXPECT_EQ(invoice["memberId"]["memberContact"], "9000054321");
    EXPECT_EQ(find("MemberTransaction", Json{{"transDescription", "Invoice # RD/OS-7001 | 2 PC"}}).size(), 1u);

    // "Other Search" finds the whole invoice by one line's SKU, whatever its letter case.
    root->navigator()->back();
    QCoreApplication::processEvents();
    auto *searchView = openSideEntry<OtherSearchView>(u"otherSearch"_s);
    ASSERT_NE(searchView, nullptr);
    auto *search = qobject_cast<OtherSearchController *>(searchView->controller());
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(settled(search));
    EXPECT_TRUE(search->tab1Data.isEmpty());
    search->tab1SearchText = u"road-cbl"_s;
    common_utils::resetThenFetchNewData(search, 0, u"search"_s);
    ASSERT_TRUE(settled(search));
    ASSERT_EQ(search->tab1Data.size(), 1);
    EXPECT_EQ(search->tab1Data.at(0).stock.size(), 2);

    // Without the delete right nothing is sent and the invoice stays.
    ASSERT_TRUE(global()->staffInfo.has_value());
    global()->staffInfo->accessLevel.activityControls["delete_data"] = false;
    search->deleteInvoice(QString::fromStdString(invoiceId));
    QTest::qWait(50);
    EXPECT_TRUE(toastTexts().contains(u"Limited Access!"_s));
    EXPECT_EQ(search->tab1Data.size(), 1);
    EXPECT_EQ(find("OtherSale", Json{{"_id", invoiceId}, {"status", 1}}).size(), 1u);
    global()->staffInfo->accessLevel.activityControls["delete_data"] = true;

    // "Delete" on the card: soft-deleted, gone from the search, and the screen stays in front.
    const QStringList before = routes();
    search->deleteInvoice(QString::fromStdString(invoiceId));
    ASSERT_TRUE(QTest::qWaitFor([search] { return search->tab1Data.isEmpty() && !search->isLoadingTab1(); }, waitMs));
    EXPECT_EQ(routes(), before);
    EXPECT_EQ(qobject_cast<OtherSearchView *>(dashboardView()->bodyWidget()), searchView);
    EXPECT_TRUE(find("OtherSale", Json{{"_id", invoiceId}, {"status", 1}}).empty());
}

TEST_F(OtherSaleRoad, NewOtherSaleNeedsTheAddRight)
{
    auto *view = openSideEntry<OtherAllSaleView>(u"otherAllSale"_s);
    ASSERT_NE(view, nullptr);
    auto *sale = qobject_cast<OtherAllSaleController *>(view->controller());
    ASSERT_NE(sale, nullptr);
    ASSERT_TRUE(global()->staffInfo.has_value());
    global()->staffInfo->accessLevel.activityControls["add_data"] = false;
    const QStringList before = routes();
    sale->myFormTab1(FormMode::New);
    QTest::qWait(50);
    EXPECT_EQ(routes(), before);
    EXPECT_TRUE(toastTexts().contains(u"Limited Access!"_s));
    global()->staffInfo->accessLevel.activityControls["add_data"] = true;
}

TEST_F(OtherSaleRoad, AListLeftOpenOverMidnightMovesToTheNewDay)
{
    auto *view = openSideEntry<OtherAllSaleView>(u"otherAllSale"_s);
    ASSERT_NE(view, nullptr);
    auto *sale = qobject_cast<OtherAllSaleController *>(view->controller());
    ASSERT_NE(sale, nullptr);
    ASSERT_TRUE(settled(sale));
    const QString today = sale->fetchDay();
    // A range chosen on an earlier day, and that day's last request.
    sale->fromDate.set(u"2026-01-01"_s);
    sale->toDate.set(u"2026-01-31"_s);
    sale->fetchDay.set(u"2026-01-31"_s);
    sale->filterHelper();
    ASSERT_TRUE(settled(sale));
    EXPECT_EQ(sale->fromDate(), today);
    EXPECT_EQ(sale->toDate(), today);
    EXPECT_EQ(sale->fetchDay(), today);
    // The export's period follows.
    ASSERT_FALSE(sale->excelRows.isEmpty());
    const QString shown = date_time_handler::myNowDateForUser(today).value_or(QString());
    EXPECT_EQ(std::get<QString>(sale->excelRows.first()[1]), shown + u" to "_s + shown);
}

} // namespace
