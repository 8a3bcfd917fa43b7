// Pre-owned sales on the wired application against the local server's demo shop: a unit in stock is sold through
// the form, listed on "Used Sale" and in the pre-owned profit and loss with what it made; another is held from
// "On-Hold" and returned to stock.
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/demo_seed.h"
#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_utils_paging.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/dashboard/views/dashboard_view.h"
#include "modules/saleSecond/views/sale_second_view.h"
#include "modules/secondProfitLoss/views/second_profit_loss_view.h"
#include "testlib/demo_shop_fixture.h"
#include "toolkit/confirmation.h"
#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/type_ahead_field.h"

using namespace Qt::StringLiterals;
using localserver::Json;

namespace {

class SaleSecondRoad : public entry_test::DemoShopApp {
protected:
    // A pre-owned unit bought for `cost` from a customer, in stock, as the shop buys any.
    void buy(const std::string &sku, double cost)
    {
        // The demo shop's first Customer member is the one who sells the unit to the shop.
        const Json seller = find("MemberInfo", Json{{"memberType", "Customer"}}).front();
        // The unit is bought as an "Orbit A30"; exactly one SecondStock record with the SKU must
        // follow, and the reply is printed if not.
        const Json bought =
            buyPreOwned("Orbit A30", sku, cost, seller["memberContact"], seller["memberName"], "4 Lake View");
        ASSERT_EQ(find("SecondStock", Json{{"sku", sku}}).size(), 1u) << bought.dump();
    }

    void type(QWidget *form, const QString &name, const QString &text)
    {
        // Fields are found by object name; focusing, clearing and then typing key by key makes the
        // field react as it does to a user.
        auto *input = form->findChild<toolkit::FormField *>(name);
        ASSERT_NE(input, nullptr) << name.toStdString();
        input->lineEdit()->setFocus();
        input->lineEdit()->clear();
        QTest::keyClicks(input->lineEdit(), text);
    }

    // "Add New" on the tab in front, the unit found by its SKU, the customer and price typed, then Save.
    void sellThroughForm(SaleSecondController *controller, const std::string &sku, const QString &contact,
                         const QString &price)
    {
        controller->addNew();
        // Adding opens the form on a route ending in "/common-area", which is awaited before the
        // form is looked up.
        ASSERT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/common-area"_s); }, waitMs));
        auto *form = root->navigator()->currentPage()->findChild<SaleSecondForm *>();
        ASSERT_NE(form, nullptr);
        type(form, u"skuHelp"_s, QString::fromStdString(sku));
        // The fake clock is moved past the lookup delay, so the SKU search fires at once; the
        // controller then holds the matched unit, and the form's sku field shows its SKU.
        fakes.clock.advance(SaleSecondController::lookupDelayMs);
        ASSERT_TRUE(QTest::qWaitFor([controller] { return controller->selectedUnit().has_value(); }, waitMs));
        EXPECT_EQ(form->findChild<toolkit::FormField *>(u"sku"_s)->text().toStdString(), sku);
        type(form, u"sellingPrice"_s, price);
        type(form, u"memberContactHelp"_s, contact);
        // The contact lookup is released the same way, followed by a short fixed wait rather than
        // a condition.
        fakes.clock.advance(SaleSecondController::lookupDelayMs);
        QTest::qWait(50);
        type(form, u"memberNameHelp"_s, u"Road Buyer"_s);
        type(form, u"memberAddress"_s, u"7 Hill Road"_s);
        type(form, u"memberCityHelp"_s, u"Pune"_s);
        // Leaving the common-area route after an accepted save marks the sale as finished.
        ASSERT_TRUE(form->requestSave());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !routes().endsWith(u"/common-area"_s); }, waitMs));
    }
};

TEST_F(SaleSecondRoad, AUnitSoldIsListedAndMakesItsDifferenceInProfitAndLoss)
{
    // Bought at 4000 and sold at 5250.50, this unit should show a difference of 1250.50.
    const std::string sku = "359876000008801";
    buy(sku, 4000);
    auto *view = openSideEntry<SaleSecondView>(u"saleSecond"_s);
    ASSERT_NE(view, nullptr);
    auto *sales = qobject_cast<SaleSecondController *>(view->controller());
    ASSERT_TRUE(settled(sales));
    // The drawer's export: a spinner in the button's place while an export is being written.
    for (const bool busy : {true, false}) {
        sales->global()->isProcessing.set(busy);
        EXPECT_EQ(view->exportButton()->isHidden(), busy);
        EXPECT_EQ(view->exportProgress()->isHidden(), !busy);
    }
    sellThroughForm(sales, sku, u"9000088801"_s, u"5250.50"_s);
    // The server record must be sold out at the typed price, with the typed buyer.
    const Json sold = find("SecondStock", Json{{"sku", sku}}).front();
    EXPECT_EQ(sold["currentStatus"], "soldOut");
    EXPECT_EQ(sold["sellingPrice"], 5250.5);
    EXPECT_EQ(sold["saleMember"]["memberName"], "Road Buyer");
    ASSERT_TRUE(settled(sales));
    // Tab 1 is polled until it lists the sold SKU.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const SecondStock &unit : sales->tab1Data.items())
                if (unit.sku.toStdString() == sku)
                    return true;
            return false;
        },
        waitMs));

    auto *report = openSideEntry<SecondProfitLossView>(u"secondProfitLoss"_s);
    ASSERT_NE(report, nullptr);
    auto *profit = qobject_cast<SecondProfitLossController *>(report->controller());
    ASSERT_TRUE(settled(profit));
    SecondProfitLossRow *row = nullptr;
    // The profit and loss row is sought among visible rows by SKU.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (SecondProfitLossRow *candidate : report->findChildren<SecondProfitLossRow *>())
                if (candidate->isVisible() && candidate->values().sku.toStdString() == sku)
                    row = candidate;
            return row != nullptr;
        },
        waitMs));
    // 5250.50 − 4000 = 1250.50, shown in the app's price format; a positive difference marks a
    // gain.
    EXPECT_EQ(row->values().difference, common_utils::indianPriceFormat(1250.5));
    EXPECT_TRUE(row->values().gain);
}

TEST_F(SaleSecondRoad, AUnitHeldFromOnHoldIsReturnedToStock)
{
    const std::string sku = "359876000008802";
    buy(sku, 3000);
    auto *view = openSideEntry<SaleSecondView>(u"saleSecond"_s);
    ASSERT_NE(view, nullptr);
    auto *sales = qobject_cast<SaleSecondController *>(view->controller());
    ASSERT_TRUE(settled(sales));
    // Clicking the second caption moves to tab 1, and a sale saved from there is put on hold
    // instead of sold out.
    QTest::mouseClick(view->tabBar()->caption(1), Qt::LeftButton);
    ASSERT_EQ(sales->selectedTab(), 1);
    ASSERT_TRUE(settled(sales));
    sellThroughForm(sales, sku, u"9000088802"_s, u"3500"_s);
    EXPECT_EQ(find("SecondStock", Json{{"sku", sku}}).front()["currentStatus"], "onHold");
    ASSERT_TRUE(settled(sales));

    SaleSecondCard *card = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (SaleSecondCard *candidate : view->findChildren<SaleSecondCard *>())
                if (candidate->isVisible() && candidate->values().sku.toStdString() == sku)
                    card = candidate;
            return card != nullptr;
        },
        waitMs));
    // The card carries the buyer name typed in the form.
    EXPECT_EQ(card->values().name, u"Road Buyer"_s);
    toolkit::confirmation::setNextAnswers({true});
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(4, 4));
    // The script is cleared right after the click, so no unused answer is left for a later prompt.
    toolkit::confirmation::clearScript();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The server is polled until the unit is back in stock.
            return find("SecondStock", Json{{"sku", sku}}).front()["currentStatus"] == "inStock";
        },
        waitMs));
    ASSERT_TRUE(settled(sales));
    // After the release, tab 2 must no longer list the unit.
    for (const SecondStock &unit : sales->tab2Data.items())
        EXPECT_NE(unit.sku.toStdString(), sku);
}

} // namespace
