// The counter as a clerk works it, on the wired application against the local server's demo shop: a scanner types
// a SKU and presses Enter once in each of the four SKU forms; Escape and the back arrow close the innermost thing
// first and ask before typed work is lost; the billing panel keeps what was typed in it; a cart left with lines says
// so when it is opened again; a list comes back with the search its box shows; Enter on the sign-in page signs in;
// each form is filled and saved from the keyboard (Tab's order, Ctrl+B, Ctrl+S, Enter, the field at fault after a
// refusal); the cart shows its newest line clear of the dial; a refused scan is no work to ask about.
#include <functional>
#include <string>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/demo_seed.h"
#include "dynamicFiles/commonArea/views/common_area_view.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/kit/module_screen.h"
#include "modules/allPurchase/controllers/all_purchase_controller.h"
#include "modules/allPurchase/views/all_purchase_view.h"
#include "modules/allPurchase/views/purchase_forms.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/views/all_sale_view.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/holdPurchase/controllers/hold_purchase_controller.h"
#include "modules/holdPurchase/views/hold_purchase_view.h"
#include "modules/login/views/login_view.h"
#include "modules/otherAllSale/controllers/other_all_sale_controller.h"
#include "modules/otherAllSale/views/other_all_sale_view.h"
#include "modules/otherAllSale/views/other_sale_pages.h"
#include "modules/saleSecond/controllers/sale_second_controller.h"
#include "modules/saleSecond/views/sale_second_view.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "modules/shopping/views/sale_stock_display.h"
#include "modules/shopping/views/shopping_view.h"
#include "testlib/demo_shop_fixture.h"
#include "testlib/qt_printers.h"
#include "testlib/test_server.h"
#include "toolkit/confirmation.h"
#include "toolkit/widgets/form_scope.h"
#include "toolkit/widgets/phone_field.h"
#include "toolkit/widgets/type_ahead_field.h"

using namespace Qt::StringLiterals;
using localserver::Json;

namespace {

class CounterRoad : public entry_test::DemoShopApp {
protected:
    static constexpr int purchaseTab = 2;
    static constexpr int saleTab = 4;

    void SetUp() override
    {
        DemoShopApp::SetUp();
        if (HasFatalFailure())
            return;
        // Keys go where the focus is, as at a counter: the window is the active one.
        QApplication::setActiveWindow(root->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(root->window()));
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return !global()->productTypes.isEmpty() && !global()->colorValues.isEmpty(); }, waitMs));
    }

    void TearDown() override { toolkit::confirmation::clearScript(); }

    QWidget *page() const { return root->navigator()->currentPage(); }
    ShoppingController *shopping() const { return root->registry()->existing<ShoppingController>(); }

    template <class Field = toolkit::FormField>
    Field *field(QWidget *in, const QString &name) const
    {
        return in ? in->findChild<Field *>(name) : nullptr;
    }

    // A scanner: the characters and one Enter, into whatever has the focus.
    static void scan(const QString &sku)
    {
        QTest::keyClicks(QApplication::focusWidget(), sku);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // Back to the dashboard the way the application leaves its pages (nothing asked).
    void backToDashboard()
    {
        while (root->navigator()->depth() > 1)
            root->navigator()->back();
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(root->window());
    }

    AllSaleController *openSaleCart()
    {
        dashboard()->topBottomSelected(saleTab);
        QCoreApplication::processEvents();
        auto *view = qobject_cast<AllSaleView *>(dashboardView()->bodyWidget());
        if (!view || !view->controller())
            return nullptr;
        AllSaleController *sale = view->controller();
        EXPECT_TRUE(settled(sale));
        sale->myFormTab1(FormMode::New);
        EXPECT_TRUE(onTop(u"/shopping"_s));
        QCoreApplication::processEvents();
        return sale;
    }

    AllPurchaseController *openPurchaseCart()
    {
        dashboard()->topBottomSelected(purchaseTab);
        QCoreApplication::processEvents();
        auto *view = qobject_cast<AllPurchaseView *>(dashboardView()->bodyWidget());
        AllPurchaseController *purchase = view ? view->purchaseController() : nullptr;
        if (!purchase)
            return nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !purchase->isLoadingTab1(); }, waitMs));
        purchase->myFormTab1(FormMode::New);
        EXPECT_TRUE(onTop(u"/shopping"_s));
        QCoreApplication::processEvents();
        return purchase;
    }

    // Fills the purchase item form with the first model of the demo shop that has a colour, by code (the clerk's
    // choices; the scanner's work is the SKU), and empties its SKU.
    void choosePurchaseItem(AllPurchaseController *purchase)
    {
        ASSERT_NE(purchase, nullptr);
        PurchaseEntry &entry = purchase->entry();
        auto *form = page()->findChild<PurchaseItemForm *>();
        ASSERT_NE(form, nullptr);
        for (const ProductType &type : global()->productTypes) {
            entry.fetchDropData(type.id);
            ASSERT_TRUE(QTest::qWaitFor([&entry] { return !entry.isModelsLoading(); }, waitMs));
            for (const ProductModel &model : entry.typeModels.items()) {
                entry.pickModel(model.id);
                if (entry.colourEntries().isEmpty())
                    continue;
                QCoreApplication::processEvents();
                form->choose(u"productType"_s, type.id);
                form->choose(u"model"_s, model.id);
                form->choose(u"pcolor"_s, entry.colourEntries().first().first);
                form->setText(u"dealerPrice"_s, u"1180"_s);
                form->setText(u"sku"_s, QString());
                return;
            }
        }
        FAIL() << "no model with a colour in the demo shop";
    }

    std::string freeStockSku(int skip = 0)
    {
        for (const Json &unit : find("PurchaseStock", Json{{"currentStatus", "inStock"}, {"status", 1}})) {
            if (skip-- <= 0)
                return unit["sku"].get<std::string>();
        }
        return {};
    }
};

TEST_F(CounterRoad, EverySkuFormOpensWithTheSkuFieldInFocusAndOneEnterTakesTheUnit)
{
    const std::string preOwnedSku = "359876000007701";
    const Json seller = find("MemberInfo", Json{{"memberType", "Customer"}}).front();
    buyPreOwned("Orbit A30", preOwnedSku, 4000, seller["memberContact"], seller["memberName"], "4 Lake View");

    AllSaleController *sale = nullptr;
    OtherAllSaleController *other = nullptr;
    AllPurchaseController *purchase = nullptr;
    SaleSecondController *preOwned = nullptr;
    struct Case {
        const char *form;
        QString skuField;
        std::function<void()> open;
        // Fills what the form needs beside the SKU (by code: the scanner's work is the SKU).
        std::function<void()> prepare;
        QString sku;
        std::function<bool()> taken;
    };
    const Case cases[] = {
        {"sale", u"skuHelp"_s, [&] { sale = openSaleCart(); }, [] {}, QString::fromStdString(freeStockSku()),
         [&] { return sale && sale->newSale().cartItems.size() == 1; }},
        {"other sale", u"otherSku"_s,
         [&] {
             auto *view = openSideEntry<OtherAllSaleView>(u"otherAllSale"_s);
             other = view ? qobject_cast<OtherAllSaleController *>(view->controller()) : nullptr;
             ASSERT_NE(other, nullptr);
             ASSERT_TRUE(settled(other));
             other->myFormTab1(FormMode::New);
             ASSERT_TRUE(onTop(u"/shopping"_s));
         },
         [&] {
             auto *form = page()->findChild<OtherSaleItemForm *>();
             ASSERT_NE(form, nullptr);
             form->setText(u"otherProduct"_s, u"Charger"_s);
             form->setText(u"otherDescription"_s, u"Accessory"_s);
             form->setText(u"otherHsnCode"_s, u"8517"_s);
             form->setText(u"otherSellingPrice"_s, u"1180"_s);
         },
         u"CTR-OS-0001"_s, [&] { return other && other->newSale().cartItems.size() == 1; }},
        {"purchase", u"sku"_s,
         [&] {
             purchase = openPurchaseCart();
             ASSERT_NE(purchase, nullptr);
         },
         [&] { choosePurchaseItem(purchase); }, u"CTR-PU-0001"_s,
         [&] { return purchase && purchase->entry().purchaseCart.size() == 1; }},
        {"pre-owned sale", u"skuHelp"_s,
         [&] {
             auto *view = openSideEntry<SaleSecondView>(u"saleSecond"_s);
             preOwned = view ? qobject_cast<SaleSecondController *>(view->controller()) : nullptr;
             ASSERT_NE(preOwned, nullptr);
             ASSERT_TRUE(settled(preOwned));
             preOwned->addNew();
             ASSERT_TRUE(onTop(u"/common-area"_s));
         },
         [] {}, QString::fromStdString(preOwnedSku),
         [&] {
             return preOwned && preOwned->selectedUnit() &&
                    preOwned->selectedUnit()->sku == QString::fromStdString(preOwnedSku);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        ASSERT_FALSE(c.sku.isEmpty());
        c.open();
        ASSERT_FALSE(HasFatalFailure());
        QCoreApplication::processEvents();
        auto *sku = field(page(), c.skuField);
        ASSERT_NE(sku, nullptr);
        // Given the form has just opened, the scanner's first character goes into the SKU field, in place of any
        // SKU the form offers (the purchase form offers a generated one)
        EXPECT_EQ(QApplication::focusWidget(), sku->lineEdit());
        EXPECT_EQ(sku->lineEdit()->selectedText(), sku->lineEdit()->text());
        c.prepare();
        ASSERT_FALSE(HasFatalFailure());
        sku->lineEdit()->setFocus();

        // When a complete SKU comes with one Enter, then the unit is taken, with no second Enter
        scan(c.sku);
        EXPECT_TRUE(QTest::qWaitFor(c.taken, waitMs));
        EXPECT_FALSE(toastTexts().join(u'|').contains(u"Not Found"_s)) << toastTexts().join(u'|').toStdString();
        backToDashboard();
    }
    // The pre-owned form went on to the price, the next thing the clerk types.
}

TEST_F(CounterRoad, EscapeAndTheBackArrowCloseTheInnermostThingFirstAndAskBeforeTypedWorkIsLost)
{
    // Given a sale cart with a unit and the sale-bill panel open with a customer's contact typed in
    AllSaleController *sale = openSaleCart();
    ASSERT_NE(sale, nullptr);
    auto *view = qobject_cast<ShoppingView *>(page());
    ASSERT_NE(view, nullptr);
    scan(QString::fromStdString(freeStockSku(1)));
    ASSERT_TRUE(QTest::qWaitFor([sale] { return sale->newSale().cartItems.size() == 1; }, waitMs));
    fakes.clock.advance(ShoppingController::speedDialFillDelayMs);
    ASSERT_EQ(shopping()->speedDialChildren.size(), 3);
    shopping()->speedDialChildren.at(0).action();
    QCoreApplication::processEvents();
    toolkit::FormField *contact = field(view->sideBarForm(), u"memberContactHelp"_s);
    ASSERT_NE(contact, nullptr);
    contact->lineEdit()->setFocus();
    QTest::keyClicks(contact->lineEdit(), u"9000077701"_s);
    toolkit::FormField *address = field(view->sideBarForm(), u"memberAddress"_s);
    ASSERT_NE(address, nullptr);
    QTest::keyClicks(address->lineEdit(), u"5 Mill Road"_s);

    // When Escape is pressed, then the contact's suggestion list closes first if it is open, then only the panel,
    // nothing is asked, and reopened the panel holds what was typed
    toolkit::confirmation::setNextAnswers({false, false, true});
    auto *contactAhead = qobject_cast<toolkit::TypeAheadField *>(contact);
    QAbstractItemView *contactList = contactAhead ? contactAhead->completer()->popup() : nullptr;
    QTest::qWait(200);
    for (int press = 0; press < 3 && shopping()->endDrawerOpen.value(); ++press) {
        if (contactList && contactList->isVisible()) {
            QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Escape);
            EXPECT_FALSE(contactList->isVisible());
            EXPECT_TRUE(shopping()->endDrawerOpen.value()) << "the list closes before the panel";
            QApplication::setActiveWindow(root->window());
            continue;
        }
        QTest::keyClick(view, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(shopping()->endDrawerOpen.value());
    EXPECT_TRUE(toolkit::confirmation::askedQuestions().isEmpty());
    EXPECT_EQ(root->navigator()->currentName(), u"/shopping"_s);
    shopping()->speedDialChildren.at(0).action();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shopping()->endDrawerOpen.value());
    EXPECT_EQ(field(view->sideBarForm(), u"memberContactHelp"_s)->text(), u"9000077701"_s);
    EXPECT_EQ(field(view->sideBarForm(), u"memberAddress"_s)->text(), u"5 Mill Road"_s);

    // When the panel is closed and the page is left with the typed work on it, then the user is asked first; the
    // safe answer keeps the page, "Discard" leaves it
    QTest::keyClick(view, Qt::Key_Escape);
    QTest::keyClick(view, Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_EQ(toolkit::confirmation::askedQuestions().size(), 1);
    EXPECT_EQ(toolkit::confirmation::askedQuestions().constFirst().title, u"Discard changes?"_s);
    EXPECT_EQ(root->navigator()->currentName(), u"/shopping"_s);
    view->findChild<QToolButton *>(u"backButton"_s)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(root->navigator()->currentName(), u"/shopping"_s) << "kept on the second question too";
    view->findChild<QToolButton *>(u"backButton"_s)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(toolkit::confirmation::askedQuestions().size(), 3);
    EXPECT_EQ(root->navigator()->currentName(), u"/dashboard"_s);

    // Given the pre-owned sale form with a price typed, Escape asks too; with nothing typed it just closes
    backToDashboard();
    toolkit::confirmation::clearScript();
    auto *screen = openSideEntry<SaleSecondView>(u"saleSecond"_s);
    auto *preOwned = screen ? qobject_cast<SaleSecondController *>(screen->controller()) : nullptr;
    ASSERT_NE(preOwned, nullptr);
    ASSERT_TRUE(settled(preOwned));
    preOwned->addNew();
    ASSERT_TRUE(onTop(u"/common-area"_s));
    QCoreApplication::processEvents();
    toolkit::FormField *price = field(page(), u"sellingPrice"_s);
    ASSERT_NE(price, nullptr);
    price->lineEdit()->setFocus();
    QTest::keyClicks(price->lineEdit(), u"5000"_s);
    toolkit::confirmation::setNextAnswers({false});
    QTest::keyClick(price->lineEdit(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(toolkit::confirmation::askedQuestions().size(), 1);
    EXPECT_EQ(root->navigator()->currentName(), u"/common-area"_s);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(price->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(price->lineEdit(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(toolkit::confirmation::askedQuestions().size(), 1) << "nothing left to lose: not asked";
    EXPECT_EQ(root->navigator()->currentName(), u"/dashboard"_s);
}

TEST_F(CounterRoad, ACartLeftWithLinesSaysSoWhenItIsOpenedAgain)
{
    AllSaleController *sale = openSaleCart();
    ASSERT_NE(sale, nullptr);
    auto *view = qobject_cast<ShoppingView *>(page());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->keptNotice()->isHidden()) << "an empty cart has nothing to point out";
    scan(QString::fromStdString(freeStockSku(2)));
    ASSERT_TRUE(QTest::qWaitFor([sale] { return sale->newSale().cartItems.size() == 1; }, waitMs));
    EXPECT_TRUE(view->keptNotice()->isHidden()) << "the line added now is no surprise";

    backToDashboard();
    sale->myFormTab1(FormMode::New);
    ASSERT_TRUE(onTop(u"/shopping"_s));
    QCoreApplication::processEvents();
    view = qobject_cast<ShoppingView *>(page());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->keptNotice()->isHidden());
    EXPECT_TRUE(view->keptNotice()->text().contains(u"1 item from before"_s))
        << view->keptNotice()->text().toStdString();

    // Once the kept line is removed the notice goes.
    sale->newSale().removeSaleStockLine(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->keptNotice()->isHidden());
}

// Given a search left in a list's box, when the screen is chosen again from the menu after another, then the search
// is still there, shown in its box, and the list starts over with it: no list is narrowed by a search its box does
// not show. Every screen of the menu with a search box.
TEST_F(CounterRoad, AListChosenAgainFromTheMenuKeepsItsSearchAndShowsItInItsBox)
{
    const QString nothing = u"NO-SUCH-42"_s;
    // Each screen on the last of its tabs with a search box, so a tab other than the first is the one kept.
    const struct {
        const char16_t *key;
        int tab;
    } searched[] = {
        {u"registerEnquiry", 2}, {u"purchaseStock", 1},  {u"currentStock", 0},     {u"saleStock", 1},
        {u"searchSku", 0},       {u"searchPreOwned", 0}, {u"holdPurchase", 1},     {u"allSaleUploaded", 0},
        {u"purchaseSecond", 1},  {u"saleSecond", 1},     {u"secondProfitLoss", 0}, {u"otherSearch", 0},
        {u"otherAllSale", 0},    {u"modelBrand", 1},     {u"productTypeColor", 1}, {u"financePayment", 1},
        {u"loginControls", 1},
    };
    const auto choose = [this](const QString &key) -> ModuleScreen * {
        return key == u"registerEnquiry"_s || key == u"purchaseStock"_s || key == u"currentStock"_s ||
                       key == u"saleStock"_s
                   ? openMainTab<ModuleScreen>(key)
                   : openSideEntry<ModuleScreen>(key);
    };
    for (const auto &c : searched) {
        const QString key = QString::fromUtf16(c.key);
        SCOPED_TRACE(key.toStdString() + " tab " + std::to_string(c.tab + 1));
        ModuleScreen *screen = choose(key);
        ASSERT_NE(screen, nullptr);
        ModuleController *list = screen->controller();
        ASSERT_TRUE(settled(list));
        if (list->selectedTab() != c.tab) {
            list->selectedTab.set(c.tab);
            common_utils::resetThenFetchNewData(list, c.tab, u"topTabBar"_s);
            ASSERT_TRUE(settled(list));
        }
        auto *box = screen->findChild<QLineEdit *>(u"searchTab%1"_s.arg(c.tab + 1));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QTest::keyClicks(box, nothing);
        QTest::keyClick(box, Qt::Key_Return);
        // A busy machine may start the search a little after the key: wait for its empty list, not just for quiet.
        ASSERT_TRUE(QTest::qWaitFor(
            [list, &c] {
                return list->tabDataSize(c.tab) == 0 && !list->isLoadingTab1() && !list->isLoadingTab2() &&
                       !list->isLoadingTab3();
            },
            waitMs))
            << "rows left after searching " << nothing.toStdString() << ": " << list->tabDataSize(c.tab);

        openMainTab(u"home"_s);
        ASSERT_EQ(choose(key), screen);
        ASSERT_TRUE(settled(list));
        EXPECT_EQ(list->selectedTab(), c.tab);
        EXPECT_EQ(*list->tab(c.tab).searchText, nothing);
        EXPECT_EQ(box->text(), nothing) << "the box shows the search in force";
        EXPECT_EQ(list->tabDataSize(c.tab), 0);
    }
}

// Given a search screen left with a search that finds units, when its entry is chosen again, then the search is
// repeated with the present text and finds them again.
TEST_F(CounterRoad, ASearchScreenChosenAgainRepeatsItsSearch)
{
    const QString stockSku = QString::fromStdString(freeStockSku());
    std::vector<Json> preOwned = find("SecondStock", Json{{"status", 1}});
    if (preOwned.empty()) {
        const Json seller = find("MemberInfo", Json{{"memberType", "Customer"}}).front();
        buyPreOwned("Orbit A30", "359876000007702", 4000, seller["memberContact"], seller["memberName"], "4 Lake View");
        preOwned = find("SecondStock", Json{{"status", 1}});
    }
    ASSERT_FALSE(preOwned.empty());
    const struct {
        const char16_t *key;
        QString text;
    } searches[] = {
        {u"searchSku", stockSku},
        {u"searchPreOwned", QString::fromStdString(preOwned.front()["sku"].get<std::string>())},
    };
    for (const auto &c : searches) {
        const QString key = QString::fromUtf16(c.key);
        SCOPED_TRACE(key.toStdString());
        auto *screen = openSideEntry<ModuleScreen>(key);
        ASSERT_NE(screen, nullptr);
        ModuleController *list = screen->controller();
        ASSERT_TRUE(settled(list));
        auto *box = screen->findChild<QLineEdit *>(u"searchTab1"_s);
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QTest::keyClicks(box, c.text);
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_TRUE(settled(list));
        ASSERT_GE(list->tabDataSize(0), 1);

        int loads = 0;
        QObject probe;
        list->isLoadingTab1.subscribe(&probe, [&loads, list] {
            if (list->isLoadingTab1())
                ++loads;
        });
        openSideEntry(u"holdPurchase"_s);
        openSideEntry(key);
        ASSERT_TRUE(settled(list));
        EXPECT_GE(loads, 1) << "the list starts over";
        EXPECT_EQ(box->text(), c.text);
        EXPECT_GE(list->tabDataSize(0), 1);
    }
}

// The name a Tab stop goes by: the field or button it belongs to (a field's editor and a save button's face are parts
// of their field and button).
QString stopName(const QWidget *widget)
{
    for (const QWidget *part = widget; part; part = part->parentWidget()) {
        const QString name = part->objectName();
        if (!name.isEmpty() && name != u"formFieldEditor"_s && name != u"rmButton"_s)
            return name;
    }
    return {};
}

// The stop in focus and the next `count - 1` that Tab goes to.
// The keyboard's window is the active one again (the offscreen platform activates a suggestion list it shows, and
// does not hand the activation back as a desktop does).
void activateFocusWindow()
{
    if (QWidget *focused = QApplication::focusWidget())
        QApplication::setActiveWindow(focused->window());
}

QStringList tabWalk(int count)
{
    activateFocusWindow();
    QStringList names{stopName(QApplication::focusWidget())};
    for (int step = 1; step < count; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        names << stopName(QApplication::focusWidget());
    }
    return names;
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    activateFocusWindow();
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCoreApplication::processEvents();
}

// Given each form the counter fills (the sale and purchase carts and their billing panels, the payment of a pending
// bill, the pre-owned sale), when it opens, then its first field has the keyboard and Tab visits only what takes input,
// in reading order, then its save (the looked-up brand, model, colour and SKU are passed over); and when it is saved
// from the keyboard (Enter on the save, Enter in a field, Ctrl+S) and refused before sending, then the field at fault
// has the keyboard, or the one the clerk was in when no one field is.
TEST_F(CounterRoad, TabVisitsTheFieldsThatTakeInputInOrderAndTheKeyboardSavesEachForm)
{
    const QStringList billMember = {u"memberContactHelp"_s, u"memberNameHelp"_s, u"memberEmail"_s, u"memberGst"_s,
                                    u"memberAddress"_s,     u"memberCityHelp"_s, u"memberState"_s};
    const auto focusedField = [] { return stopName(QApplication::focusWidget()); };
    const auto saidLast = [this](const QString &start) {
        const QStringList said = toastTexts();
        return !said.isEmpty() && said.last().startsWith(start);
    };
    const auto panelOpened = [this] {
        return QTest::qWaitFor(
            [this] {
                auto *view = qobject_cast<ShoppingView *>(page());
                return view && view->sideBarForm() && view->sideBarForm()->isAncestorOf(QApplication::focusWidget());
            },
            waitMs);
    };
    const auto choosePaymentMethods = [this] {
        QStringList ids;
        for (const PaymentMethods &method : global()->paymentMethodList)
            ids << method.id;
        return ids;
    };
    const QString preOwnedSku = u"359876000007705"_s;

    struct Case {
        const char *form;
        // Opens the form; the focus is then where the form puts it.
        std::function<void()> open;
        QStringList stops;
        // Saves from the keyboard with a field left wrong, and checks where the keyboard went.
        std::function<void()> save;
    };
    const Case cases[] = {
        {"sale cart",
         [&] {
             ASSERT_NE(openSaleCart(), nullptr);
             scan(QString::fromStdString(freeStockSku(3)));
             ASSERT_TRUE(QTest::qWaitFor([this] { return shopping()->baseCart.size() == 1; }, waitMs));
             fakes.clock.advance(ShoppingController::speedDialFillDelayMs);
             QCoreApplication::processEvents();
         },
         {u"skuHelp"_s, u"sellingPrice"_s, u"discount"_s, u"hideSku"_s, u"addToCart"_s, u"deleteItem"_s,
          u"speedDial"_s},
         [&] {
             // Ctrl+B: the dial's choices, "Sale Bill" in focus; Enter takes it and the panel opens at its date.
             pressKey(Qt::Key_B, Qt::ControlModifier);
             EXPECT_EQ(focusedField(), u"Sale Bill"_s);
             pressKey(Qt::Key_Return);
             ASSERT_TRUE(panelOpened());
             EXPECT_EQ(tabWalk(12), QStringList({u"invDate"_s, u"financeCompany"_s, u"isGstBilling"_s}) + billMember +
                                        QStringList({u"whatsAppOnSale"_s, u"sideBarSave"_s}));
             // Enter on the focused save, with no contact: refused, and the contact has the keyboard.
             auto *view = qobject_cast<ShoppingView *>(page());
             view->sideBarForm()->findChild<toolkit::FormField *>(u"memberAddress"_s)->setText(u"5 Mill Road"_s);
             ASSERT_EQ(focusedField(), u"sideBarSave"_s);
             pressKey(Qt::Key_Return);
             EXPECT_TRUE(saidLast(u"Invalid Contact Number"_s)) << toastTexts().join(u'|').toStdString();
             EXPECT_EQ(focusedField(), u"memberContactHelp"_s);
         }},
        {"purchase cart",
         [&] {
             AllPurchaseController *purchase = openPurchaseCart();
             ASSERT_NE(purchase, nullptr);
             ASSERT_NO_FATAL_FAILURE(choosePurchaseItem(purchase));
             page()->findChild<toolkit::FormField *>(u"sku"_s)->lineEdit()->setFocus();
             scan(u"CTR-KB-0001"_s);
             ASSERT_TRUE(QTest::qWaitFor([this] { return shopping()->baseCart.size() == 1; }, waitMs));
             fakes.clock.advance(ShoppingController::speedDialFillDelayMs);
             QCoreApplication::processEvents();
             // From the top of the form.
             page()->findChild<toolkit::FormField *>(u"productType"_s)->lineEdit()->setFocus();
         },
         {u"productType"_s, u"model"_s, u"pcolor"_s, u"sku"_s, u"priceFormat"_s, u"dealerPrice"_s, u"addToCart"_s,
          u"deleteItem"_s, u"speedDial"_s},
         [&] {
             pressKey(Qt::Key_B, Qt::ControlModifier);
             EXPECT_EQ(focusedField(), u"Vendor Bill"_s);
             pressKey(Qt::Key_Enter, Qt::KeypadModifier);
             ASSERT_TRUE(panelOpened());
             EXPECT_EQ(tabWalk(12), QStringList({u"invDate"_s, u"invNumber"_s, u"invDiscount"_s, u"invAddCharges"_s}) +
                                        billMember + QStringList({u"sideBarSave"_s}));
             // Ctrl+S from the invoice number, with no contact: refused, and the contact has the keyboard.
             auto *view = qobject_cast<ShoppingView *>(page());
             view->sideBarForm()->findChild<toolkit::FormField *>(u"memberAddress"_s)->setText(u"5 Mill Road"_s);
             auto *number = view->sideBarForm()->findChild<toolkit::FormField *>(u"invNumber"_s);
             number->lineEdit()->setFocus();
             QTest::keyClicks(number->lineEdit(), u"VB-9"_s);
             pressKey(Qt::Key_S, Qt::ControlModifier);
             EXPECT_TRUE(saidLast(u"Invalid Contact Number"_s)) << toastTexts().join(u'|').toStdString();
             EXPECT_EQ(focusedField(), u"memberContactHelp"_s);
         }},
        {"payment of a pending bill",
         [&] {
             auto *view = openSideEntry<HoldPurchaseView>(u"holdPurchase"_s);
             ASSERT_NE(view, nullptr);
             auto *holds = qobject_cast<HoldPurchaseController *>(view->controller());
             QTest::mouseClick(view->tabBar()->caption(1), Qt::LeftButton);
             ASSERT_TRUE(settled(holds));
             ASSERT_FALSE(holds->tab2Data.isEmpty());
             holds->showPaymentInfo(holds->tab2Data.at(0).id);
             ASSERT_TRUE(onTop(u"/common-area"_s));
             // The trade-in choice shows once the customer's pre-owned units have come.
             ASSERT_TRUE(QTest::qWaitFor([holds] { return !holds->secondLoading(); }, waitMs));
             QCoreApplication::processEvents();
             ASSERT_TRUE(QTest::qWaitFor([this] { return page()->isAncestorOf(QApplication::focusWidget()); }, waitMs));
         },
         QStringList({u"creditAmount"_s, u"additionalDiscount"_s, u"secondPurchase"_s}) + choosePaymentMethods() +
             QStringList({u"saveButton"_s}),
         [&] {
             // Enter in the second method's field, the amounts short of the bill: refused, and the keyboard stays in
             // that field for the clerk to put it right.
             auto *form = page()->findChild<PaymentForm *>();
             ASSERT_NE(form, nullptr);
             const QStringList methods = choosePaymentMethods();
             ASSERT_GE(methods.size(), 2);
             auto *second = form->formFieldAt(methods.at(1));
             second->lineEdit()->setFocus();
             QTest::keyClicks(second->lineEdit(), u"100"_s);
             pressKey(Qt::Key_Return);
             EXPECT_TRUE(QTest::qWaitFor([&] { return saidLast(u"Amount Mismatch by"_s); }, waitMs))
                 << toastTexts().join(u'|').toStdString();
             EXPECT_EQ(focusedField(), methods.at(1));
         }},
        {"pre-owned sale",
         [&] {
             const Json seller = find("MemberInfo", Json{{"memberType", "Customer"}}).front();
             buyPreOwned("Orbit A30", preOwnedSku.toStdString(), 4000, seller["memberContact"], seller["memberName"],
                         "4 Lake View");
             auto *view = openSideEntry<SaleSecondView>(u"saleSecond"_s);
             auto *preOwned = view ? qobject_cast<SaleSecondController *>(view->controller()) : nullptr;
             ASSERT_NE(preOwned, nullptr);
             ASSERT_TRUE(settled(preOwned));
             preOwned->addNew();
             ASSERT_TRUE(onTop(u"/common-area"_s));
             QCoreApplication::processEvents();
         },
         {u"skuHelp"_s, u"sellingPrice"_s, u"saleRemarks"_s, u"saleDate"_s, u"memberContactHelp"_s, u"memberNameHelp"_s,
          u"memberEmail"_s, u"memberAddress"_s, u"memberCityHelp"_s, u"memberState"_s, u"saveButton"_s},
         [&] {
             // The unit scanned, then Enter in the price: the form is saved, refused for its contact, which takes
             // the keyboard.
             auto *sku = page()->findChild<toolkit::FormField *>(u"skuHelp"_s);
             sku->lineEdit()->setFocus();
             scan(preOwnedSku);
             ASSERT_TRUE(
                 QTest::qWaitFor([] { return stopName(QApplication::focusWidget()) == u"sellingPrice"_s; }, waitMs))
                 << "the scan's Enter takes the unit and saves nothing";
             EXPECT_FALSE(saidLast(u"Invalid Contact Number"_s));
             page()->findChild<toolkit::FormField *>(u"memberAddress"_s)->setText(u"5 Mill Road"_s);
             QTest::keyClicks(QApplication::focusWidget(), u"5000"_s);
             pressKey(Qt::Key_Return);
             EXPECT_TRUE(saidLast(u"Invalid Contact Number"_s)) << toastTexts().join(u'|').toStdString();
             EXPECT_EQ(focusedField(), u"memberContactHelp"_s);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        toolkit::confirmation::setNextAnswers({true, true});
        c.open();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitFor([this] { return page()->isAncestorOf(QApplication::focusWidget()); }, waitMs))
            << "the form opened with the keyboard elsewhere";
        EXPECT_EQ(tabWalk(int(c.stops.size())), c.stops);
        c.save();
        ASSERT_FALSE(HasFatalFailure());
        backToDashboard();
        toolkit::confirmation::clearScript();
    }
}

// Given a sale cart on a short window, when units are scanned one after another, then each new line comes into view
// as it is added, above the "Save Bill" dial (which would cover its delete), and at the end of the scroll the last
// line ends above the dial too.
TEST_F(CounterRoad, TheCartShowsItsNewestLineAndKeepsRoomUnderItsLastOne)
{
    root->resize(1000, 600);
    AllSaleController *sale = openSaleCart();
    ASSERT_NE(sale, nullptr);
    auto *view = qobject_cast<ShoppingView *>(page());
    ASSERT_NE(view, nullptr);
    auto *scroll = view->cartList()->parentWidget()->parentWidget()->parentWidget();
    auto *area = qobject_cast<QScrollArea *>(scroll);
    ASSERT_NE(area, nullptr);
    const auto shownInArea = [area](const QWidget *row) {
        const QRect inViewport(row->mapTo(area->viewport(), QPoint(0, 0)), row->size());
        return area->viewport()->rect().contains(inViewport);
    };
    for (int line = 0; line < 7; ++line) {
        SCOPED_TRACE(line + 1);
        QApplication::setActiveWindow(root->window());
        scan(QString::fromStdString(freeStockSku(4 + line)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return sale->newSale().cartItems.size() == line + 1; }, waitMs));
        const auto newestRow = [view] {
            CartLineRow *newest = nullptr;
            for (CartLineRow *row : view->cartList()->findChildren<CartLineRow *>()) {
                if (!newest || row->index() > newest->index())
                    newest = row;
            }
            return newest;
        };
        // The page lays itself out around the new line in a few steps; the line ends in view, clear of the dial.
        const auto clearOfTheDial = [&] {
            CartLineRow *newest = newestRow();
            return newest && newest->index() == line && shownInArea(newest) &&
                   newest->mapTo(view, QPoint(0, newest->height())).y() < view->speedDialButton()->y();
        };
        EXPECT_TRUE(QTest::qWaitFor(clearOfTheDial, 2000));
    }
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0) << "seven lines fill more than the window";
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    CartLineRow *last = nullptr;
    for (CartLineRow *row : view->cartList()->findChildren<CartLineRow *>()) {
        if (!last || row->index() > last->index())
            last = row;
    }
    ASSERT_NE(last, nullptr);
    const int lastBottom = last->mapTo(view, QPoint(0, last->height())).y();
    EXPECT_LT(lastBottom, view->speedDialButton()->y()) << "the dial lies over the last line";
}

// Given a sale cart whose scan was refused (a SKU of no unit in stock), when Escape is pressed, then the page closes
// asking nothing: the refused SKU left in the field is no work of the clerk's. A SKU typed on from there is.
TEST_F(CounterRoad, EscapeAfterARefusedScanAsksNothing)
{
    ASSERT_NE(openSaleCart(), nullptr);
    auto *sku = field(page(), u"skuHelp"_s);
    ASSERT_NE(sku, nullptr);
    scan(u"NO-SUCH-SKU-77"_s);
    ASSERT_TRUE(QTest::qWaitFor([this] { return toastTexts().join(u'|').contains(u"NO-SUCH-SKU-77"_s); }, waitMs));
    ASSERT_EQ(sku->lineEdit()->selectedText(), u"NO-SUCH-SKU-77"_s) << "offered for the next scan";
    toolkit::confirmation::setNextAnswers({false});

    QTest::keyClicks(sku->lineEdit(), u"NO-SUCH-SKU-78"_s);
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(toolkit::confirmation::askedQuestions().size(), 1) << "a SKU typed by hand is work";
    EXPECT_EQ(root->navigator()->currentName(), u"/shopping"_s);

    sku->lineEdit()->selectAll();
    scan(u"NO-SUCH-SKU-77"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sku->lineEdit()->selectedText() == u"NO-SUCH-SKU-77"_s; }, waitMs));
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(toolkit::confirmation::askedQuestions().size(), 1) << "nothing more asked";
    EXPECT_EQ(root->navigator()->currentName(), u"/dashboard"_s);
}

// The sign-in page before any sign-in, over the demo shop.
class SignInByEnter : public entry_test::EntryApp {
protected:
    static void SetUpTestSuite() { server = std::make_unique<localserver::testing::TestServer>(/*demo=*/true); }
    static void TearDownTestSuite() { server.reset(); }
    static inline std::unique_ptr<localserver::testing::TestServer> server;
};

TEST_F(SignInByEnter, EnterInTheSignInFormSignsIn)
{
    namespace demo = localserver::demo;
    start(server->port());
    LoginView *login = openLogin();
    ASSERT_NE(login, nullptr);
    QApplication::setActiveWindow(root->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(root->window()));
    auto *phone = login->findChild<toolkit::PhoneField *>();
    ASSERT_NE(phone, nullptr);
    phone->numberField()->lineEdit()->setText(QString::fromLatin1(demo::masterContact));
    login->findChild<toolkit::FormField *>(u"loginUserName"_s)
        ->lineEdit()
        ->setText(QString::fromLatin1(demo::demoUser));
    auto *password = login->findChild<toolkit::FormField *>(u"loginPassword"_s);
    password->lineEdit()->setFocus();
    QTest::keyClicks(password->lineEdit(), QString::fromLatin1(demo::demoPassword));

    QTest::keyClick(password->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([this] { return routes() == QStringList{u"/dashboard"_s}; }, 15000));
}

} // namespace
