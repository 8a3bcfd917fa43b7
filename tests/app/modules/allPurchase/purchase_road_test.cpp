// The road of a purchase invoice on the wired application against the local server's demo shop: two units are
// bought from a vendor through the purchase entry and one of them is sold through the new sale; the invoice then
// cannot be cancelled (the server refuses, the app shows its message and nothing changes). Two more units bought on
// another invoice are cancelled from that invoice's card, and are gone from stock.
#include <algorithm>
#include <optional>

#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/demo_seed.h"
#include "dynamicFiles/commonArea/controllers/common_area_controller.h"
#include "dynamicFiles/commonArea/views/common_area_view.h"
#include "lockedFiles/cards/invoice_fold_card.h"
#include "lockedFiles/common_tabs_display.h"
#include "modules/allPurchase/controllers/all_purchase_controller.h"
#include "modules/allPurchase/controllers/purchase_invoice_rows.h"
#include "modules/allPurchase/views/all_purchase_view.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/views/all_sale_view.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "testlib/demo_shop_fixture.h"
#include "testlib/test_server.h"
#include "toolkit/confirmation.h"
#include "toolkit/widgets/form_scope.h"
#include "toolkit/widgets/searchable_drop_down.h"
#include "toolkit/widgets/type_ahead_field.h"

using namespace Qt::StringLiterals;
using localserver::Json;

namespace {

class PurchaseRoad : public entry_test::DemoShopApp {
protected:
    static constexpr int purchaseTab = 2;
    static constexpr int saleTab = 4;

    void TearDown() override { toolkit::confirmation::clearScript(); }

    template <class View>
    View *openTab(int tab)
    {
        auto *dashboard = root->registry()->existing<DashboardController>();
        if (!dashboard)
            return nullptr;
        dashboard->topBottomSelected(tab);
        QCoreApplication::processEvents();
        return qobject_cast<View *>(dashboardView()->bodyWidget());
    }

    AllPurchaseController *openPurchase()
    {
        auto *view = openTab<AllPurchaseView>(purchaseTab);
        AllPurchaseController *purchase = view ? view->purchaseController() : nullptr;
        if (purchase) {
            EXPECT_TRUE(QTest::qWaitFor([purchase] { return !purchase->isLoadingTab1(); }, waitMs));
        }
        return purchase;
    }

    // A card of "Vendor Purchase" built afresh by the Purchase screen's list area, for the invoice at `index`.
    std::unique_ptr<QWidget> purchaseCard(int index)
    {
        auto *view = qobject_cast<AllPurchaseView *>(dashboardView()->bodyWidget());
        if (!view || !view->area(0) || !view->area(0)->rowBuilder())
            return nullptr;
        return std::unique_ptr<QWidget>(view->area(0)->rowBuilder()(index, nullptr));
    }

    ShoppingController *shopping() const { return root->registry()->existing<ShoppingController>(); }

    std::vector<Json> find(const std::string &model, const Json &where)
    {
        const Json reply = server->post("common/getAll", Json{{"useModel", model}, {"useWhere", where}}, token).json;
        std::vector<Json> docs;
        for (const Json &doc : reply["data"]["docs"])
            docs.push_back(doc);
        return docs;
    }

    std::vector<Json> liveUnits(const QString &sku)
    {
        return find("PurchaseStock", Json{{"sku", sku.toStdString()}, {"status", 1}});
    }

    void type(QWidget *form, const QString &name, const QString &text)
    {
        auto *input = form ? form->findChild<toolkit::FormField *>(name) : nullptr;
        ASSERT_NE(input, nullptr) << name.toStdString();
        input->lineEdit()->clear();
        QTest::keyClicks(input->lineEdit(), text);
    }

    // Whether a progress indicator stands in the field's place.
    static bool loadingShown(QWidget *field)
    {
        auto *cover = field->findChild<QWidget *>(u"loadingIndicator"_s, Qt::FindDirectChildrenOnly);
        return cover && cover->isVisible();
    }

    // A model of the demo shop with a colour the shop keeps, loaded into the entry's item lists.
    void pickAModel(PurchaseEntry &entry)
    {
        // The master lists load after the sign-in.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return !global()->productTypes.isEmpty() && !global()->colorValues.isEmpty(); }, waitMs));
        QWidget *page = root->navigator()->currentPage();
        auto *modelField = page ? page->findChild<toolkit::SearchableDropDownField *>(u"model"_s) : nullptr;
        for (const ProductType &productType : global()->productTypes) {
            entry.fetchDropData(productType.id);
            // The item form's "Brand & Model" is a spinner while the type's models are fetched.
            if (modelField) {
                EXPECT_TRUE(loadingShown(modelField));
            }
            ASSERT_TRUE(QTest::qWaitFor([&entry] { return !entry.isModelsLoading(); }, waitMs));
            if (modelField) {
                EXPECT_FALSE(loadingShown(modelField));
            }
            for (const ProductModel &model : entry.typeModels.items()) {
                entry.pickModel(model.id);
                if (!entry.colourEntries().isEmpty())
                    return;
            }
        }
        FAIL() << "no model with a colour in the demo shop";
    }

    // Opens the purchase entry with `skus` at 1180 each in the cart and the "Vendor Bill" panel filled in; the panel,
    // or null when that failed.
    QWidget *fillVendorBill(AllPurchaseController *purchase, const QStringList &skus, const QString &invNumber,
                            const QString &discount = {}, const QString &charges = {})
    {
        purchase->myFormTab1(FormMode::New);
        EXPECT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/shopping"_s); }, waitMs));
        PurchaseEntry &entry = purchase->entry();
        pickAModel(entry);
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        const QString colour = entry.colourEntries().first().first;
        for (const QString &sku : skus)
            EXPECT_TRUE(entry.addLine({colour, sku, u"IN"_s, u"1180"_s}));
        fakes.clock.advance(ShoppingController::speedDialFillDelayMs);
        EXPECT_EQ(shopping()->speedDialChildren.size(), 3);
        shopping()->speedDialChildren.at(0).action(); // "Vendor Bill"
        QCoreApplication::processEvents();
        QWidget *panel = toolkit::formForKey(shopping()->sideBarFormKey());
        EXPECT_NE(panel, nullptr);
        type(panel, u"invNumber"_s, invNumber);
        if (!discount.isEmpty())
            type(panel, u"invDiscount"_s, discount);
        if (!charges.isEmpty())
            type(panel, u"invAddCharges"_s, charges);
        type(panel, u"memberContactHelp"_s, u"9000054321"_s);
        fakes.clock.advance(1000);
        QTest::qWait(50);
        type(panel, u"memberNameHelp"_s, u"Road Test Vendor"_s);
        type(panel, u"memberAddress"_s, u"4 Grain Market"_s);
        type(panel, u"memberCityHelp"_s, u"Ludhiana"_s);
        return panel;
    }

    // Buys `skus` at 1180 each on a vendor bill through the purchase entry; returns the new invoice's _id.
    QString buy(AllPurchaseController *purchase, const QStringList &skus, const QString &invNumber,
                const QString &discount = {}, const QString &charges = {})
    {
        QWidget *panel = fillVendorBill(purchase, skus, invNumber, discount, charges);
        if (!panel)
            return {};
        shopping()->saveFromSideBar();
        return invoiceAfterSave(purchase, skus, panel);
    }

    // Once a vendor bill of `skus` has been saved from `panel`: the cart is empty, the page closes and the list shows
    // the new invoice, whose _id is returned.
    QString invoiceAfterSave(AllPurchaseController *purchase, const QStringList &skus, QWidget *panel)
    {
        PurchaseEntry &entry = purchase->entry();
        if (!QTest::qWaitFor([&entry] { return entry.purchaseCart.isEmpty(); }, waitMs)) {
            // Which field refused, or what the server said.
            QStringList fields;
            for (const toolkit::FormField *input : panel->findChildren<toolkit::FormField *>())
                fields << input->objectName() + u"=["_s + input->errorText() + u']';
            ADD_FAILURE() << toastTexts().join(u" | "_s).toStdString() << " :: " << fields.join(u' ').toStdString();
        }
        fakes.clock.advance(ShoppingController::closeDelayMs);
        QCoreApplication::processEvents();
        // The list starts over after the save and shows the new invoice.
        QString invoiceId;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (const PurchaseInvoice &invoice : purchase->tab1Data.items()) {
                    for (const purchase_invoice::Stock &line : invoice.stock) {
                        if (line.sku == skus.first())
                            invoiceId = invoice.id;
                    }
                }
                return !invoiceId.isEmpty();
            },
            waitMs));
        return invoiceId;
    }

    // Sells `sku` on a sale bill through the new sale.
    void sell(const QString &sku)
    {
        auto *view = openTab<AllSaleView>(saleTab);
        ASSERT_TRUE(view && view->controller());
        AllSaleController *sale = view->controller();
        ASSERT_TRUE(QTest::qWaitFor([sale] { return !sale->isLoadingTab1() && !sale->isLoadingTab2(); }, waitMs));
        sale->myFormTab1(FormMode::New);
        ASSERT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/shopping"_s); }, waitMs));
        auto *skuField = root->navigator()->currentPage()->findChild<toolkit::TypeAheadField *>(u"skuHelp"_s);
        ASSERT_NE(skuField, nullptr);
        skuField->lineEdit()->setFocus();
        QTest::keyClicks(skuField->lineEdit(), sku);
        fakes.clock.advance(AllSaleController::lookupDelayMs);
        ASSERT_TRUE(QTest::qWaitFor([sale] { return sale->newSale().selectedUnit.has_value(); }, waitMs));
        sale->newSale().addToCart();
        ASSERT_EQ(sale->newSale().cartItems.size(), 1);
        fakes.clock.advance(ShoppingController::speedDialFillDelayMs);
        shopping()->speedDialChildren.at(0).action(); // "Sale Bill"
        QCoreApplication::processEvents();
        QWidget *panel = toolkit::formForKey(shopping()->sideBarFormKey());
        ASSERT_NE(panel, nullptr);
        type(panel, u"memberContactHelp"_s, u"9000067890"_s);
        fakes.clock.advance(AllSaleController::lookupDelayMs);
        QTest::qWait(50);
        type(panel, u"memberNameHelp"_s, u"Road Test Buyer"_s);
        type(panel, u"memberAddress"_s, u"12 Market Road"_s);
        shopping()->saveFromSideBar();
        ASSERT_TRUE(QTest::qWaitFor([sale] { return sale->newSale().cartItems.isEmpty(); }, waitMs));
        fakes.clock.advance(ShoppingController::closeDelayMs);
        fakes.clock.advance(AllSaleController::printDelayMs);
        ASSERT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/print"_s); }, waitMs));
        root->navigator()->back();
        QCoreApplication::processEvents();
    }

    // Waits for "Vendor Purchase" to list the invoice; its index, or -1.
    static int listed(AllPurchaseController *purchase, const QString &invoiceId)
    {
        int index = -1;
        const bool found = QTest::qWaitFor(
            [&] {
                for (int i = 0; i < purchase->tab1Data.size(); ++i) {
                    if (purchase->tab1Data.at(i).id == invoiceId)
                        index = i;
                }
                return index >= 0 && !purchase->isLoadingTab1();
            },
            waitMs);
        return found ? index : -1;
    }
};

// The date range is tab 1's drawer, at the start side; the floating button is the "Options" speed dial, its close
// symbol shown while its entries are open.
TEST_F(PurchaseRoad, DateRangeDrawerAtTheStartAndOptionsAsASpeedDial)
{
    ASSERT_NE(openPurchase(), nullptr);
    auto *view = qobject_cast<AllPurchaseView *>(dashboardView()->bodyWidget());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->drawer(ModuleScreen::DrawerSide::Start), nullptr);
    EXPECT_EQ(view->drawer(ModuleScreen::DrawerSide::End), nullptr);
    EXPECT_NE(view->drawer(ModuleScreen::DrawerSide::Start)->findChild<QWidget *>(u"filterDateRange"_s), nullptr);

    QToolButton *button = view->addButton();
    EXPECT_EQ(button->toolTip(), u"Options"_s);
    const qint64 closedSymbol = button->icon().cacheKey();
    button->click();
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->optionsMenu()->isVisible(); }, waitMs));
    EXPECT_NE(button->icon().cacheKey(), closedSymbol);
    QStringList entries;
    for (const QAction *action : view->optionsMenu()->actions()) {
        entries << action->text();
        EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        EXPECT_TRUE(action->isEnabled());
    }
    EXPECT_EQ(entries, (QStringList{u"Purchase Stock"_s, u"Download Excel"_s}));
    view->optionsMenu()->hide();
    EXPECT_EQ(button->icon().cacheKey(), closedSymbol);
}

TEST_F(PurchaseRoad, SoldUnitKeepsTheInvoiceAndAnInStockInvoiceIsCancelledFromItsCard)
{
    AllPurchaseController *purchase = openPurchase();
    ASSERT_NE(purchase, nullptr);
    const QStringList firstSkus = {u"RD000000000001"_s, u"RD000000000002"_s};
    const QString firstInvoice = buy(purchase, firstSkus, u"RD/0001"_s);
    ASSERT_FALSE(firstInvoice.isEmpty()) << toastTexts().join(u" | "_s).toStdString();
    ASSERT_EQ(liveUnits(firstSkus[1]).front()["currentStatus"], "inStock");

    sell(firstSkus[0]);
    ASSERT_EQ(liveUnits(firstSkus[0]).front()["currentStatus"], "soldOut");

    // The invoice's cancellation, asked while one of its units is sold: the server refuses, the app shows its
    // message, and the invoice and both units stay.
    purchase = openPurchase();
    ASSERT_NE(purchase, nullptr);
    const int listedAt = listed(purchase, firstInvoice);
    ASSERT_GE(listedAt, 0);
    bool ended = false;
    purchase->invoiceChanges().cancelInvoice(purchase->tab1Data.at(listedAt), form_page::Handle(),
                                             [&ended] { ended = true; });
    ASSERT_TRUE(QTest::qWaitFor([&ended] { return ended; }, waitMs));
    const QStringList shown = toastTexts();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString &text) {
        return text.contains(firstSkus[0]) && text.contains(u"no longer in stock"_s);
    })) << shown.join(u" | "_s).toStdString();
    EXPECT_EQ(find("PurchaseInvoice", Json{{"_id", firstInvoice.toStdString()}}).front()["status"], 1);
    EXPECT_EQ(liveUnits(firstSkus[0]).size(), 1u);
    EXPECT_EQ(liveUnits(firstSkus[1]).size(), 1u);
    // Its card offers no cancellation: the edit form has no delete, the unsold unit only "Delete Item".
    const int firstIndex = listed(purchase, firstInvoice);
    ASSERT_GE(firstIndex, 0);
    purchase->invoiceChanges().toggleExpanded(firstInvoice);
    std::unique_ptr<QWidget> firstCard = purchaseCard(firstIndex);
    auto *firstFold = qobject_cast<InvoiceFoldCard *>(firstCard.get());
    ASSERT_TRUE(firstFold && firstFold->body());
    QStringList labels;
    for (const InvoiceLine *line : firstFold->body()->lines())
        labels << line->values().deleteLabel;
    labels.sort();
    EXPECT_EQ(labels, (QStringList{QString(), u"Delete Item"_s}));

    // Two more units on another invoice, cancelled from its card: Edit, then the form page's delete.
    const QStringList secondSkus = {u"RD000000000003"_s, u"RD000000000004"_s};
    const QString secondInvoice = buy(purchase, secondSkus, u"RD/0002"_s, u"50.40"_s, u"100"_s);
    ASSERT_FALSE(secondInvoice.isEmpty());
    // Its discount and charges went out as typed; the server keeps the numbers and totals with them.
    const Json stored = find("PurchaseInvoice", Json{{"_id", secondInvoice.toStdString()}}).front();
    EXPECT_TRUE(stored["invDiscount"].is_number()) << stored.dump();
    EXPECT_DOUBLE_EQ(stored["invDiscount"].get<double>(), 50.4);
    EXPECT_DOUBLE_EQ(stored["invAddCharges"].get<double>(), 100);
    EXPECT_DOUBLE_EQ(stored["finalNetAmount"].get<double>(), 2410);
    const int index = listed(purchase, secondInvoice);
    ASSERT_GE(index, 0);
    purchase->invoiceChanges().toggleExpanded(secondInvoice);
    std::unique_ptr<QWidget> card = purchaseCard(index);
    auto *fold = qobject_cast<InvoiceFoldCard *>(card.get());
    ASSERT_TRUE(fold && fold->body());
    QPushButton *edit = fold->body()->button(int(purchase_invoice_rows::CardAction::Edit));
    ASSERT_NE(edit, nullptr);
    edit->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/common-area"_s); }, waitMs));
    auto *form = qobject_cast<CommonAreaView *>(root->navigator()->currentPage());
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->deleteButton(), nullptr);
    ASSERT_TRUE(form->deleteButton()->isVisibleTo(form));
    toolkit::confirmation::setNextAnswers({true});
    form->deleteButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return liveUnits(secondSkus[0]).empty(); }, waitMs));
    EXPECT_TRUE(liveUnits(secondSkus[1]).empty());
    EXPECT_EQ(find("PurchaseInvoice", Json{{"_id", secondInvoice.toStdString()}}).front()["status"], 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !routes().endsWith(u"/common-area"_s); }, waitMs));
    EXPECT_TRUE(toastTexts().contains(u"Purchase Invoice Cancelled"_s));
    // The first invoice is untouched.
    EXPECT_EQ(liveUnits(firstSkus[1]).size(), 1u);
}

} // namespace

namespace {

// A vendor bill saved while its replies are lost after the server saved it.
class PurchaseLostReplyRoad : public PurchaseRoad, public ::testing::WithParamInterface<entry_test::LostReplies> {
protected:
    void SetUp() override
    {
        throughRelay = true;
        PurchaseRoad::SetUp();
    }
};

} // namespace

TEST_P(PurchaseLostReplyRoad, GivenAVendorBillSavedWhoseReplyIsLostThenOneInvoiceHoldsItsUnitsAndIsListed)
{
    const bool once = GetParam() == entry_test::LostReplies::Once;
    const QStringList skus =
        once ? QStringList{u"LOSTONCE0001"_s, u"LOSTONCE0002"_s} : QStringList{u"LOSTAGAIN001"_s, u"LOSTAGAIN002"_s};
    const QString invNumber = once ? u"LOST/1"_s : u"LOST/2"_s;
    AllPurchaseController *purchase = openPurchase();
    ASSERT_NE(purchase, nullptr);
    QWidget *panel = fillVendorBill(purchase, skus, invNumber);
    ASSERT_NE(panel, nullptr);

    ASSERT_NO_FATAL_FAILURE(
        saveLosingReplies(GetParam(), "custom/savePurchase", [this] { shopping()->saveFromSideBar(); }));

    EXPECT_FALSE(invoiceAfterSave(purchase, skus, panel).isEmpty());
    // Qt's own resend is this Save's; the clerk's Save pressed again gets the answer kept for the first one.
    const QString said =
        once ? u"Purchase Saved Successfully"_s : u"Already saved by the earlier Save: Purchase Saved Successfully"_s;
    EXPECT_TRUE(toastTexts().contains(said)) << toastTexts().join(u" | "_s).toStdString();
    EXPECT_EQ(find("PurchaseInvoice", Json{{"invNumber", invNumber.toStdString()}, {"status", 1}}).size(), 1u);
    for (const QString &sku : skus)
        EXPECT_EQ(liveUnits(sku).size(), 1u) << sku.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Replies, PurchaseLostReplyRoad,
                         ::testing::Values(entry_test::LostReplies::Once, entry_test::LostReplies::UntilNoReply),
                         [](const auto &info) { return entry_test::PrintToString(info.param); });
