// The counter as a clerk works it, on the wired application against the local server's demo shop: a scanner types
// a SKU and presses Enter once in each of the four SKU forms; Escape and the back arrow close the innermost thing
// first and ask before typed work is lost; the billing panel keeps what was typed in it; a cart left with lines says
// so when it is opened again; a list comes back with the search its box shows; Enter on the sign-in page signs in.
#include <functional>
#include <string>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/demo_seed.h"
#include "dynamicFiles/commonArea/views/common_area_view.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/kit/module_screen.h"
#include "modules/allPurchase/controllers/all_purchase_controller.h"
#include "modules/allPurchase/views/all_purchase_view.h"
#include "modules/allPurchase/views/purchase_forms.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/views/all_sale_view.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/holdPurchase/views/hold_purchase_view.h"
#include "modules/login/views/login_view.h"
#include "modules/otherAllSale/controllers/other_all_sale_controller.h"
#include "modules/otherAllSale/views/other_all_sale_view.h"
#include "modules/otherAllSale/views/other_sale_pages.h"
#include "modules/saleSecond/controllers/sale_second_controller.h"
#include "modules/saleSecond/views/sale_second_view.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "modules/shopping/views/shopping_view.h"
#include "testlib/demo_shop_fixture.h"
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
             dashboard()->topBottomSelected(purchaseTab);
             QCoreApplication::processEvents();
             auto *view = qobject_cast<AllPurchaseView *>(dashboardView()->bodyWidget());
             purchase = view ? view->purchaseController() : nullptr;
             ASSERT_NE(purchase, nullptr);
             ASSERT_TRUE(QTest::qWaitFor([&] { return !purchase->isLoadingTab1(); }, waitMs));
             purchase->myFormTab1(FormMode::New);
             ASSERT_TRUE(onTop(u"/shopping"_s));
         },
         [&] {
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
         },
         u"CTR-PU-0001"_s, [&] { return purchase && purchase->entry().purchaseCart.size() == 1; }},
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
