// Holds and pending payments on the wired application against the local server's demo shop: a unit held through
// the cart is listed on "On-Hold" and returned to stock; a sale saved without its payment is listed on "Pending
// Sale" and paid with a trade-in and two methods, which writes the ledger, marks the invoice paid and takes the
// unit off the trade-in list.
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/demo_seed.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_utils_paging.h"
#include "lockedFiles/common_widgets.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/views/all_sale_view.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/dashboard/views/dashboard_view.h"
#include "modules/holdPurchase/views/hold_purchase_cards.h"
#include "modules/holdPurchase/views/hold_purchase_view.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "testlib/demo_shop_fixture.h"
#include "toolkit/confirmation.h"
#include "toolkit/widgets/form_scope.h"
#include "toolkit/widgets/progress_button.h"
#include "toolkit/widgets/type_ahead_field.h"

using namespace Qt::StringLiterals;
using localserver::Json;

namespace {

// Drives the wired application against the demo shop's data. Units and records are looked up
// through find, and each wait is bounded by waitMs.
class HoldPurchaseRoad : public entry_test::DemoShopApp {
protected:
    std::string freeSku()
    {
        // The counter is static, so it is shared by every test in the process. Each call therefore
        // takes a different position in the in-stock list, starting at the unit at index 40, then
        // 41, and so on. at() throws if the list is shorter than that.
        static int taken = 0;
        const std::vector<Json> units = find("PurchaseStock", Json{{"currentStatus", "inStock"}, {"status", 1}});
        return units.at(std::size_t(40 + taken++))["sku"];
    }

    // A bill of one unit through the cart: the speed dial's entry (0 "Sale Bill", 1 "Hold") and the panel.
    void billThroughCart(const std::string &sku, int speedDialEntry, const QString &contact)
    {
        ASSERT_NE(dashboard(), nullptr);
        // Index 4 picks the fifth main tab, whose body is the sale list whose controller starts
        // the new bill.
        dashboard()->topBottomSelected(4);
        QCoreApplication::processEvents();
        auto *view = qobject_cast<AllSaleView *>(dashboardView()->bodyWidget());
        ASSERT_NE(view, nullptr);
        AllSaleController *sale = view->controller();
        sale->myFormTab1(FormMode::New);
        // Opening the form in New mode navigates to the shopping page, so the field lookups below
        // are run against that page.
        ASSERT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/shopping"_s); }, waitMs));
        auto *skuField = root->navigator()->currentPage()->findChild<toolkit::TypeAheadField *>(u"skuHelp"_s);
        ASSERT_NE(skuField, nullptr);
        skuField->lineEdit()->setFocus();
        QTest::keyClicks(skuField->lineEdit(), QString::fromStdString(sku));
        // The SKU lookup waits on the fake clock, so advancing it by the lookup delay fires the
        // lookup without real waiting.
        fakes.clock.advance(AllSaleController::lookupDelayMs);
        ASSERT_TRUE(QTest::qWaitFor([sale] { return sale->newSale().selectedUnit.has_value(); }, waitMs));
        sale->newSale().addToCart();
        auto *shopping = root->registry()->existing<ShoppingController>();
        ASSERT_NE(shopping, nullptr);
        // The speed dial is filled only after its own delay. Its three entries must exist before
        // the chosen index is used.
        fakes.clock.advance(ShoppingController::speedDialFillDelayMs);
        ASSERT_EQ(shopping->speedDialChildren.size(), 3);
        shopping->speedDialChildren.at(speedDialEntry).action();
        QCoreApplication::processEvents();
        QWidget *panel = toolkit::formForKey(shopping->sideBarFormKey());
        ASSERT_NE(panel, nullptr);
        // Contact, name and address are typed in that order. Each field is cleared first, so any
        // text already there is replaced. The clock is advanced and a short real wait follows each
        // one, so the contact lookup can run before the next field is typed.
        for (const auto &[name, text] :
             {std::pair{u"memberContactHelp"_s, contact}, std::pair{u"memberNameHelp"_s, u"Hold Road Buyer"_s},
              std::pair{u"memberAddress"_s, u"3 Mill Lane"_s}}) {
            auto *input = panel->findChild<toolkit::FormField *>(name);
            ASSERT_NE(input, nullptr) << name.toStdString();
            input->lineEdit()->clear();
            QTest::keyClicks(input->lineEdit(), text);
            fakes.clock.advance(AllSaleController::lookupDelayMs);
            QTest::qWait(20);
        }
        shopping->saveFromSideBar();
        // An emptied cart is the sign that the save went through.
        ASSERT_TRUE(QTest::qWaitFor([sale] { return sale->newSale().cartItems.isEmpty(); }, waitMs));
        // The close and print steps run on the fake clock's delays, so both are advanced before
        // returning.
        fakes.clock.advance(ShoppingController::closeDelayMs);
        fakes.clock.advance(AllSaleController::printDelayMs);
        QTest::qWait(100);
        // Pops pages until only the first route is left, so the next step starts from the
        // dashboard.
        while (routes().size() > 1) {
            root->navigator()->back();
            QCoreApplication::processEvents();
        }
    }

    // Filled through a reference because the fatal ASSERT macros can only be used in functions
    // returning void.
    struct PaymentPage {
        HoldPurchaseController *holds = nullptr;
        PaymentForm *form = nullptr;
    };

    // "Hold & Pending" → "Pending Sale": the pending `invoice`, found by its number, and its payment form opened from
    // its card as a clerk does.
    void openPaymentForm(const Json &invoice, PaymentPage &page)
    {
        HoldPurchaseView *view = openSideEntry<HoldPurchaseView>(u"holdPurchase"_s);
        ASSERT_NE(view, nullptr);
        auto *holds = qobject_cast<HoldPurchaseController *>(view->controller());
        // The second caption is the pending-sale tab, whose title is checked next.
        QTest::mouseClick(view->tabBar()->caption(1), Qt::LeftButton);
        ASSERT_TRUE(settled(holds));
        EXPECT_TRUE(holds->tab2Title().startsWith(u"Pending Sale ["_s));
        // The new bill is the last of many: its number finds it.
        holds->tab2SearchText = QString::fromStdString(invoice["invNumberDisplay"].get<std::string>());
        common_utils::resetThenFetchNewData(holds, 1, u"search"_s);
        ASSERT_TRUE(settled(holds));
        EXPECT_EQ(holds->tab2Title(), u"Pending Sale [1 Bills]"_s);
        PendingCard *card = cardWhere<PendingCard>(
            view, [&](const PendingCardValues &v) { return v.head.id.toStdString() == invoice["_id"]; });
        ASSERT_NE(card, nullptr);
        QTest::mouseClick(card->expandButton(), Qt::LeftButton);
        // The card is looked up again, now requiring the expanded state, so its body and buttons
        // exist before the button is taken.
        card = cardWhere<PendingCard>(
            view, [&](const PendingCardValues &v) { return v.head.id.toStdString() == invoice["_id"] && v.expanded; });
        ASSERT_NE(card, nullptr);
        ASSERT_NE(card->body(), nullptr);
        // The card's buttons are indexed by the CardAction value cast to int.
        QPushButton *paymentInfo = card->body()->button(int(HoldPurchaseController::CardAction::PaymentInfo));
        ASSERT_NE(paymentInfo, nullptr);
        QTest::mouseClick(paymentInfo, Qt::LeftButton);
        // The payment form lives on the common-area page, which becomes the current page once this
        // route is shown.
        ASSERT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/common-area"_s); }, waitMs));
        page.holds = holds;
        page.form = root->navigator()->currentPage()->findChild<PaymentForm *>();
        ASSERT_NE(page.form, nullptr);
    }

    // Polls until a visible card's values match or waitMs runs out. When several match, the last
    // one found is returned. On timeout it returns nullptr, which is why the wait's own result is
    // discarded and callers assert on the pointer.
    template <class Card, class Match>
    Card *cardWhere(QWidget *view, Match match)
    {
        Card *found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (Card *card : view->findChildren<Card *>()) {
                    if (card->isVisible() && match(card->values()))
                        found = card;
                }
                return found != nullptr;
            },
            waitMs);
        return found;
    }
};

// Speed-dial entry 1 puts the unit on hold, which the stock record shows as onHold.
TEST_F(HoldPurchaseRoad, AUnitHeldThroughTheCartIsListedAndReturnedToStock)
{
    const std::string sku = freeSku();
    billThroughCart(sku, 1, u"9000077701"_s);
    ASSERT_EQ(find("PurchaseStock", Json{{"sku", sku}}).front()["currentStatus"], "onHold");

    HoldPurchaseView *view = openSideEntry<HoldPurchaseView>(u"holdPurchase"_s);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(settled(view->controller()));
    EXPECT_EQ(view->tabBar()->caption(0)->caption(), u"On-Hold"_s);
    HoldCard *card =
        cardWhere<HoldCard>(view, [&](const HoldCardValues &v) { return v.unit.sku.toStdString() == sku; });
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->values().head.title, u"Hold Road Buyer"_s);

    // Scripts a yes for the confirmation the card's tap asks. The script is cleared straight
    // after, so later confirmations are not answered by it.
    toolkit::confirmation::setNextAnswers({true});
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(4, 4));
    toolkit::confirmation::clearScript();
    // The return to stock is checked in the stored record, then the controller is left to settle
    // before its list is read.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return find("PurchaseStock", Json{{"sku", sku}}).front()["currentStatus"] == "inStock";
        },
        waitMs));
    ASSERT_TRUE(settled(view->controller()));
    auto *holds = qobject_cast<HoldPurchaseController *>(view->controller());
    for (const OnHold &hold : holds->tab1Data.items())
        EXPECT_NE(hold.stock.sku.toStdString(), sku);
}

// Speed-dial entry 0 saves a sale bill without a payment, leaving an invoice whose payment is not
// received.
TEST_F(HoldPurchaseRoad, ASaleOnCreditIsPaidWithATradeInAndTwoMethods)
{
    const std::string sku = freeSku();
    const QString contact = u"9000077702"_s;
    billThroughCart(sku, 0, contact);
    const std::vector<Json> members = find("MemberInfo", Json{{"memberContact", contact.toStdString()}});
    ASSERT_EQ(members.size(), 1u);
    const std::vector<Json> invoices =
        find("SaleInvoice", Json{{"isPaymentReceived", false}, {"status", 1}, {"memberId", members.front()["_id"]}});
    ASSERT_EQ(invoices.size(), 1u);
    const Json invoice = invoices.front();
    const std::string memberId = invoice["memberId"]["_id"];
    const double net = invoice["finalNetAmount"].get<double>();
    // A net above 600 leaves a positive remainder after the 500 trade-in and the 100.25 in cash.
    ASSERT_GT(net, 600);

    // The customer once sold the shop a pre-owned unit, worth 500 now as a trade-in, bought as the shop buys any.
    const Json bought =
        buyPreOwned("Orbit A10", "351234000077702", 500, contact.toStdString(), "Hold Road Buyer", "3 Mill Lane");
    const std::vector<Json> units = find("SecondStock", Json{{"sku", "351234000077702"}});
    ASSERT_EQ(units.size(), 1u) << bought.dump();
    // The unit's purchaseMember may come back either as an object or as a bare id, so both forms
    // are compared with the buyer's member id.
    ASSERT_EQ(units.front()["purchaseMember"].is_object() ? units.front()["purchaseMember"]["_id"]
                                                          : units.front()["purchaseMember"],
              memberId);
    const std::string unitId = units.front()["_id"];

    PaymentPage page;
    ASSERT_NO_FATAL_FAILURE(openPaymentForm(invoice, page));
    HoldPurchaseController *holds = page.holds;
    PaymentForm *form = page.form;
    // Waits until exactly one trade-in option has loaded for this member: the unit just bought.
    ASSERT_TRUE(
        QTest::qWaitFor([holds] { return !holds->secondLoading() && holds->secondOptions.size() == 1; }, waitMs));

    // The trade-in, and the rest over two methods.
    toolkit::SearchableDropDownField *tradeIn = form->tradeIn();
    // The bought unit is the second of the two entries.
    ASSERT_EQ(tradeIn->entries().size(), 2);
    tradeIn->setSelectedEntry(tradeIn->entries().at(1));
    // The signal is emitted as well as setting the entry, so code connected to a user's choice
    // runs.
    emit tradeIn->entrySelected(tradeIn->entries().at(1));
    const QString cashId = global()->paymentMethodList.at(0).id;
    const QString upiId = global()->paymentMethodList.at(1).id;
    form->setText(cashId, u"100.25"_s);
    // The remainder goes to the second method, so the three parts sum to the net. For example, a
    // net of 1000 gives 1000 − 500 − 100.25 = 399.75 on that method.
    form->setText(upiId, QString::number(net - 500 - 100.25, 'f', 2));
    auto *save = root->navigator()->currentPage()->findChild<toolkit::ProgressButton *>(u"saveButton"_s);
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    // A return to the dashboard alone shows the save finished and its page closed.
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes() == QStringList{u"/dashboard"_s}; }, waitMs));

    // The invoice is paid, the ledger holds the two payment credits beside the credit of buying the trade-in (the
    // value it settles), the unit settled it and is offered no more.
    const Json paid = find("SaleInvoice", Json{{"_id", invoice["_id"]}}).front();
    EXPECT_EQ(paid["isPaymentReceived"], true);
    const std::vector<Json> credits =
        find("MemberTransaction", Json{{"memberId", memberId}, {"transType", "Credit"}, {"status", 1}});
    // The count is three credit records.
    ASSERT_EQ(credits.size(), 3u);
    EXPECT_EQ(find("SecondStock", Json{{"_id", unitId}}).front()["tradeInInvoice"], invoice["_id"]);
    // Asks the server directly with the same request the form uses for trade-ins. An empty list
    // shows the unit is no longer offered.
    const Json offered =
        server->post("common/getAll", hold_payment::tradeInRequest(QString::fromStdString(memberId)), token).json;
    EXPECT_TRUE(offered["data"]["docs"].empty());
    ASSERT_TRUE(settled(holds));
    for (const SaleInvoice &pending : holds->tab2Data.items())
        EXPECT_NE(pending.id.toStdString(), invoice["_id"]);
}

} // namespace

namespace {

// A payment saved while its replies are lost after the server saved it.
class PaymentLostReplyRoad : public HoldPurchaseRoad, public ::testing::WithParamInterface<entry_test::LostReplies> {
protected:
    // Set before the base SetUp, which builds the application and must know to route its requests
    // through the relay.
    void SetUp() override
    {
        throughRelay = true;
        HoldPurchaseRoad::SetUp();
    }
};

} // namespace

TEST_P(PaymentLostReplyRoad, GivenAPaymentSavedWhoseReplyIsLostThenTheInvoiceIsPaidOnceAndSaysSo)
{
    // Each parameter bills its own contact, so the member and invoice found by contact belong to
    // this run only.
    const QString contact = GetParam() == entry_test::LostReplies::Once ? u"9000077711"_s : u"9000077712"_s;
    billThroughCart(freeSku(), 0, contact);
    const std::vector<Json> members = find("MemberInfo", Json{{"memberContact", contact.toStdString()}});
    ASSERT_EQ(members.size(), 1u);
    const std::string memberId = members.front()["_id"];
    const std::vector<Json> invoices =
        find("SaleInvoice", Json{{"isPaymentReceived", false}, {"status", 1}, {"memberId", memberId}});
    ASSERT_EQ(invoices.size(), 1u);
    const Json invoice = invoices.front();
    PaymentPage page;
    ASSERT_NO_FATAL_FAILURE(openPaymentForm(invoice, page));
    ASSERT_TRUE(QTest::qWaitFor([&page] { return !page.holds->secondLoading(); }, waitMs));

    // The whole amount in cash.
    page.form->setText(global()->paymentMethodList.at(0).id,
                       QString::number(invoice["finalNetAmount"].get<double>(), 'f', 2));
    // Drops the replies to the save-payment call in the chosen way while Save is pressed.
    ASSERT_NO_FATAL_FAILURE(saveLosingReplies(GetParam(), "custom/savePayment", [this] { pressSave(); }));

    ASSERT_TRUE(QTest::qWaitFor([this] { return routes() == QStringList{u"/dashboard"_s}; }, waitMs));
    const std::string display = invoice["invNumberDisplay"];
    // Qt's own resend is this Save's; the clerk's Save pressed again gets the answer kept for the first one.
    const std::string said =
        (GetParam() == entry_test::LostReplies::Once ? "" : "Already saved by the earlier Save: ") +
        std::string("Payment Of Invoice ") + display + " Saved";
    EXPECT_TRUE(toastTexts().contains(QString::fromStdString(said))) << toastTexts().join(u" | "_s).toStdString();
    EXPECT_EQ(find("SaleInvoice", Json{{"_id", invoice["_id"]}}).front()["isPaymentReceived"], true);
    const std::vector<Json> credits =
        find("MemberTransaction", Json{{"memberId", memberId}, {"transType", "Credit"}, {"status", 1}});
    // A single credit shows the payment was stored once, even when the request was sent again.
    EXPECT_EQ(credits.size(), 1u) << "one payment, one credit";
}

// Runs the test once for each way of losing replies, naming each run by its printed parameter.
INSTANTIATE_TEST_SUITE_P(Replies, PaymentLostReplyRoad,
                         ::testing::Values(entry_test::LostReplies::Once, entry_test::LostReplies::UntilNoReply),
                         [](const auto &info) { return entry_test::PrintToString(info.param); });
