// The "Hold & Pending" screen against a scripted loopback server: the payment's check and body, the hold's return,
// the trade-in choices and the texts the cards and tabs show.
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "lockedFiles/common_utils_paging.h"
#include "modules/holdPurchase/controllers/hold_payment.h"
#include "modules/holdPurchase/controllers/hold_purchase_controller.h"
#include "modules/holdPurchase/views/hold_purchase_cards.h"
#include "modules/holdPurchase/views/hold_purchase_view.h"
#include "testlib/frame_support.h"
#include "toolkit/confirmation.h"
#include "toolkit/widgets/searchable_drop_down.h"

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// The second invoice of the record fixture (no finance company) with the amounts a case needs.
json pendingJson(double subTotal, double net, double discount = 0, bool financed = false)
{
    // Each call copies one fixture element into a local json, so a case may edit it freely.
    // invDiscount defaults to 0 and isPaymentReceived is forced false, so no discount or paid flag
    // from the fixture reaches a case.
    json invoice = fixtureJson("dataModels/sale_invoice.json").at(financed ? 0 : 1);
    invoice["finalSubTotal"] = subTotal;
    invoice["finalNetAmount"] = net;
    invoice["invDiscount"] = discount;
    invoice["isPaymentReceived"] = false;
    return invoice;
}

SaleInvoice readInvoice(const json &invoice)
{
    // Dumps the json and parses it back through the model's own reader, so every case depends on
    // how SaleInvoice reads these fields, not on values set directly on a struct.
    return sale_invoice::oneSaleInvoiceFromJson(QByteArray::fromStdString(invoice.dump()));
}

// Builds the envelope of a list reply as a single page: hasNextPage is false and nextPage is null,
// so the controller asks for no second page. totalDocs is written only when given; the pending-tab
// test passes 37 to show that the caption ignores it.
std::string page(const json &docs, std::optional<int> totalDocs = std::nullopt)
{
    json data = {{"docs", docs}, {"hasNextPage", false}, {"nextPage", nullptr}};
    if (totalDocs)
        data["totalDocs"] = *totalDocs;
    return json{{"message", "OK"}, {"data", data}}.dump();
}

// Methods get ids "pm-1", "pm-2", … in list order, starting at 1 because of the pre-increment.
// These ids are the keys that refusals name and paymentLogs use: the second method of a list is
// always "pm-2".
hold_payment::PaymentFormValues form(const QString &credit, const QString &discount,
                                     QList<std::pair<QString, QString>> methods)
{
    hold_payment::PaymentFormValues values;
    values.creditAmount = credit;
    values.additionalDiscount = discount;
    int n = 0;
    for (const auto &[name, typed] : methods)
        values.methods.append({u"pm-"_s + QString::number(++n), name, typed});
    return values;
}

// ---- the payment's check and body

struct PaymentCase {
    const char *name;
    double subTotal;
    double net;
    hold_payment::PaymentFormValues values;
    // The trade-in unit's value, or empty when none is chosen; the loop wraps it as a TradeIn with
    // stock id "s1".
    std::optional<double> tradeIn;
    // The refusal shown, or "" when the payment is sent.
    QString refusal;
    // What a sent payment stores on the invoice.
    double newSubTotal = 0;
    double newNet = 0;
    // Compared as the exact string stored, so its sign and decimals matter: "0.0", "-0.4", "+0.5".
    const char *roundOff = "";
};

// Worked cases: "short" pays 6000 + 3000 = 9000 against a net of 10000, a mismatch of ₹1,000.00.
// Overpaying gives a negative mismatch (-₹100.00). "float tail" adds 7792.46 + 109.02 + 120.52,
// which comes to 8022 exactly only when counted in paise. "trade-in" is 2000 + 1000 credit + 7000
// cash = 10000.
TEST(HoldPaymentRules, AmountsMustComeToTheNetThatWillBeStoredCountedInPaise)
{
    // Down payment -1 makes the financed case reach the down-payment check, while cash 10000 still
    // equals the net of 10000.
    auto financed = form(u"0"_s, u"0"_s, {{u"Cash"_s, u"10000"_s}});
    financed.financed = true;
    financed.downPayment = u"-1"_s;
    financed.emiAmount = u"1000"_s;
    financed.totalEmis = u"10"_s;
    // Positional aggregates: refused cases stop after the refusal, so the stored amounts keep
    // their defaults. Discount with round-off: 10000.40 − 500 gives a subtotal of 9500.40 and a
    // net of 9500, so the round-off is "-0.4". A discount of 0.4 lands on 10000 exactly, giving
    // "0.0". A discount equal to the bill, with no methods, is accepted with net 0; 10501 is
    // refused.
    const PaymentCase cases[] = {
        {"equal",
         10000,
         10000,
         form(u"0"_s, u"0"_s, {{u"Cash"_s, u"6000"_s}, {u"UPI"_s, u"4000"_s}}),
         {},
         {},
         10000,
         10000,
         "0.0"},
        {"short",
         10000,
         10000,
         form(u"0"_s, u"0"_s, {{u"Cash"_s, u"6000"_s}, {u"UPI"_s, u"3000"_s}}),
         {},
         u"Amount Mismatch by ₹1,000.00"_s},
        {"over by 100",
         10000,
         10000,
         form(u"0"_s, u"0"_s, {{u"Cash"_s, u"6000"_s}, {u"UPI"_s, u"4100"_s}}),
         {},
         u"Amount Mismatch by -₹100.00"_s},
        {"float tail",
         8022,
         8022,
         form(u"7792.46"_s, u"0"_s, {{u"Cash"_s, u"109.02"_s}, {u"UPI"_s, u"120.52"_s}}),
         {},
         {},
         8022,
         8022,
         "0.0"},
        {"negative method",
         10000,
         10000,
         form(u"0"_s, u"0"_s, {{u"Cash"_s, u"11000"_s}, {u"UPI"_s, u"-1000"_s}}),
         {},
         u"UPI cannot be negative"_s},
        {"negative credit",
         10000,
         10000,
         form(u"-500"_s, u"0"_s, {{u"Cash"_s, u"10500"_s}}),
         {},
         u"Credit Amount cannot be negative"_s},
        {"negative discount",
         10000,
         10000,
         form(u"0"_s, u"-100"_s, {{u"Cash"_s, u"10100"_s}}),
         {},
         u"Additional Discount cannot be negative"_s},
        {"negative down payment", 10000, 10000, financed, {}, u"Down Payment cannot be negative"_s},
        {"not a number",
         10000,
         10000,
         form(u"abc"_s, u"0"_s, {{u"Cash"_s, u"10000"_s}}),
         {},
         u"Credit Amount must be a number"_s},
        {"trade-in", 10000, 10000, form(u"1000"_s, u"0"_s, {{u"Cash"_s, u"7000"_s}}), 2000, {}, 10000, 10000, "0.0"},
        {"discount with round-off",
         10000.40,
         10000,
         form(u"0"_s, u"500"_s, {{u"Cash"_s, u"9500"_s}}),
         {},
         {},
         9500.40,
         9500,
         "-0.4"},
        {"discount leaving no round-off",
         10000.40,
         10000,
         form(u"0"_s, u"0.4"_s, {{u"Cash"_s, u"10000"_s}}),
         {},
         {},
         10000,
         10000,
         "0.0"},
        {"discount more than the bill",
         10000,
         10000,
         form(u"0"_s, u"10501"_s, {}),
         {},
         u"Additional Discount ₹10,501.00 is more than the bill of ₹10,000.00"_s},
        {"discount of the whole bill", 10000, 10000, form(u"0"_s, u"10000"_s, {}), {}, {}, 0, 0, "0.0"},
        // The discount counts towards the payment only through the lower net.
        {"discount also paid",
         10000,
         10000,
         form(u"0"_s, u"500"_s, {{u"Cash"_s, u"10000"_s}}),
         {},
         u"Amount Mismatch by -₹500.00"_s},
    };
    // Each case reads a fresh invoice with its own subtotal and net; paymentBody returns either a
    // Refusal or the json body to send.
    for (const PaymentCase &c : cases) {
        SCOPED_TRACE(c.name);
        const SaleInvoice invoice = readInvoice(pendingJson(c.subTotal, c.net));
        std::optional<hold_payment::TradeIn> tradeIn;
        if (c.tradeIn)
            tradeIn = hold_payment::TradeIn{u"s1"_s, *c.tradeIn};
        const auto outcome = hold_payment::paymentBody(invoice, c.values, tradeIn);
        // A non-empty refusal means the case expects one. Its message is compared whole, currency
        // formatting included, and the stored amounts are then skipped.
        if (!c.refusal.isEmpty()) {
            ASSERT_TRUE(std::holds_alternative<hold_payment::Refusal>(outcome));
            EXPECT_EQ(std::get<hold_payment::Refusal>(outcome).message, c.refusal);
            continue;
        }
        // If a payment is refused when it should be sent, the refusal's message is printed, so the
        // failing case shows why.
        ASSERT_TRUE(std::holds_alternative<json>(outcome))
            << std::get<hold_payment::Refusal>(outcome).message.toStdString();
        // Only the three stored amounts of invInfo are checked here; the full body and its key
        // order are checked by the save-body test.
        const json &info = std::get<json>(outcome)["invInfo"];
        EXPECT_DOUBLE_EQ(info["finalSubTotal"].get<double>(), c.newSubTotal);
        EXPECT_DOUBLE_EQ(info["finalNetAmount"].get<double>(), c.newNet);
        EXPECT_EQ(info["finalRoundOff"], c.roundOff);
    }
}

// A refused payment names the payment form's field at fault (its key), so the form can put the keyboard there; a
// mismatch of the amounts together names none.
TEST(HoldPaymentRules, ARefusalNamesTheFieldAtFault)
{
    // A non-numeric EMI amount ("x") with a zero down payment, so the refusal must name emiAmount.
    auto financed = form(u"0"_s, u"0"_s, {{u"Cash"_s, u"10000"_s}});
    financed.financed = true;
    financed.downPayment = u"0"_s;
    financed.emiAmount = u"x"_s;
    financed.totalEmis = u"10"_s;
    // A field of "" is expected for the mismatch row. There 6000 + 3007 = 9007 is short of 10000,
    // and no single field is at fault.
    const struct {
        const char *name;
        hold_payment::PaymentFormValues values;
        const char16_t *field;
    } cases[] = {
        {"credit", form(u"-1"_s, u"0"_s, {{u"Cash"_s, u"10001"_s}}), u"creditAmount"},
        {"discount", form(u"0"_s, u"abc"_s, {{u"Cash"_s, u"10000"_s}}), u"additionalDiscount"},
        {"discount above the bill", form(u"0"_s, u"10001"_s, {}), u"additionalDiscount"},
        {"second method", form(u"0"_s, u"0"_s, {{u"Cash"_s, u"6000"_s}, {u"UPI"_s, u"4k"_s}}), u"pm-2"},
        {"EMI amount", financed, u"emiAmount"},
        {"amounts together", form(u"0"_s, u"0"_s, {{u"Cash"_s, u"6000"_s}, {u"UPI"_s, u"3007"_s}}), u""},
    };
    // One invoice with a net of 10000 serves every row, since paymentBody only reads it.
    const SaleInvoice invoice = readInvoice(pendingJson(10000, 10000));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = hold_payment::paymentBody(invoice, c.values, std::nullopt);
        ASSERT_TRUE(std::holds_alternative<hold_payment::Refusal>(outcome));
        EXPECT_EQ(std::get<hold_payment::Refusal>(outcome).field, QString::fromUtf16(c.field));
    }
}

// Worked amounts: the discount becomes 100 + 200 = 300. The subtotal becomes 20199.5 − 200 =
// 19999.5 and the net 20000, so the round-off is "+0.5". The logs 5000 + 0 + 15000 make up the
// 20000. UPI typed as 0 stays in formData but is absent from both log lists. The top-level
// paymentLogs holds only the cash entry.
TEST(HoldPaymentRules, TheSavePaymentBodyHasEveryKeyInOrderWithTheTradeInsId)
{
    // Net 20200 from a subtotal of 20199.5; a trade-in of 5000, credit 0, discount 200, cash 15000, UPI left at 0.
    json invoiceJson = pendingJson(20199.5, 20200, 100);
    // transDate in both places is expected as the date part of this invDate.
    invoiceJson["invDate"] = "2026-12-10T10:15:00.000";
    const SaleInvoice invoice = readInvoice(invoiceJson);
    const auto outcome =
        hold_payment::paymentBody(invoice, form(u"0"_s, u"200"_s, {{u"Cash"_s, u"15000"_s}, {u"UPI"_s, u"0"_s}}),
                                  hold_payment::TradeIn{u"s1"_s, 5000});
    ASSERT_TRUE(std::holds_alternative<json>(outcome));
    const std::string member = invoice.memberId.id.toStdString();
    const std::string number = invoice.invNumberDisplay.toStdString();
    const json expected = {
        {"paymentLogs",
         {{{"memberId", member},
           {"transDate", "2026-12-10"},
           {"transAmount", 15000.0},
           {"transDescription", "Invoice #  " + number},
           {"transType", "Credit"},
           {"transSource", "sale"},
           {"transPaymentMethod", "pm-1"},
           {"entryType", "Goods"}}}},
        {"formData", {{"creditAmount", "0"}, {"additionalDiscount", "200"}, {"pm-1", "15000"}, {"pm-2", "0"}}},
        {"memberId", member},
        {"transDate", "2026-12-10"},
        {"transAmount", 20000.0},
        {"transDescription", "Invoice # " + number + " | " + std::to_string(invoice.finalQty) + " PC"},
        {"invId", invoice.id.toStdString()},
        {"invInfo",
         {{"invDiscount", 300.0},
          {"finalSubTotal", 19999.5},
          {"finalNetAmount", 20000.0},
          {"finalRoundOff", "+0.5"},
          {"isPaymentReceived", true},
          {"paymentLogs", {{{"second", 5000.0}}, {{"credit", 0.0}}, {{"pm-1", 15000.0}}}}}},
        {"emiInfo", false},
        {"secondStockId", "s1"},
    };
    // Comparing dumps checks key order as well as values, because ordered_json keeps keys in the
    // order they were inserted.
    EXPECT_EQ(std::get<json>(outcome).dump(), expected.dump());
}

TEST(HoldPaymentRules, TextsOfTheCardsTabsAndTradeIns)
{
    // The trade-in entry is built from the first unit of the second-stock fixture.
    const json units = fixtureJson("dataModels/second_stock.json");
    const SecondStock unit = second_stock::secondStockFromJson(QByteArray::fromStdString(units.dump())).at(0);
    const SearchableDropDown entry = hold_payment::tradeInEntry(unit);
    EXPECT_EQ(entry.id, unit.id);
    // The search value joins the lowercased invoice number and SKU with no separator, so typing
    // either one finds the entry.
    EXPECT_EQ(entry.searchValue, unit.invNumberDisplay.toLower() + unit.sku.toLower());
    EXPECT_EQ(entry.mainValue, u"₹8,000.00"_s);
    EXPECT_EQ(entry.subText, unit.invNumberDisplay + u" | "_s + unit.sku + u" | "_s + unit.brand.valueName + u" | "_s +
                                 unit.modelName);
    EXPECT_EQ(hold_payment::pendingTitle(3), u"Pending Sale [3 Bills]"_s);
    // Key order of the return body is fixed, since the dump is compared as a string.
    EXPECT_EQ(hold_payment::returnBody(u"h1"_s, u"u1"_s).dump(),
              R"({"useId":"h1","stockId":"u1","skipMiddleWare":true})");
    // The trade-in list asks for the member's units with status 1, currentStatus inStock and no
    // trade-in invoice (empty or null), sorted by invNumber. The member filter is the first
    // element of $and.
    EXPECT_EQ(hold_payment::tradeInRequest(u"m1"_s).dump(),
              R"({"useModel":"SecondStock","useWhere":{"$and":[{"purchaseMember":"m1"},{"status":1},)"
              R"({"currentStatus":"inStock"},{"tradeInInvoice":{"$in":["",null]}}]},"useSort":"invNumber"})");
    const OnHold hold =
        on_hold::onHoldFromJson(QByteArray::fromStdString(fixtureJson("dataModels/on_hold.json").dump())).at(0);
    // The held unit's text must end with the GST percent followed by "%".
    EXPECT_TRUE(hold_payment::heldUnitText(hold).endsWith(QString::number(hold.stock.gstPercent) + u'%'));
}

// Given a held unit, the question before its return names the unit by SKU and model and the customer whose hold
// ends; what the record lacks is left out rather than shown empty.
TEST(HoldPaymentRules, TheReturnQuestionNamesTheUnitAndTheHoldThatEnds)
{
    // The rows show that the customer name is trimmed, that a name of only spaces counts as
    // missing and drops "for …", and that an empty model drops the bracketed part.
    const OnHold fixture =
        on_hold::onHoldFromJson(QByteArray::fromStdString(fixtureJson("dataModels/on_hold.json").dump())).at(0);
    const struct {
        const char *name;
        QString model;
        QString customer;
        QString question;
    } cases[] = {
        {"model and customer", u"Kestrel A12"_s, u"Ravi Kumar"_s,
         u"SKU 3567890123 (Kestrel A12) goes back to stock and its hold for Ravi Kumar ends. You won't be able to "
         u"revert this!"_s},
        {"no model name",
         {},
         u" Ravi Kumar "_s,
         u"SKU 3567890123 goes back to stock and its hold for Ravi Kumar ends. You won't be able to revert this!"_s},
        {"no customer name", u"Kestrel A12"_s, u"  "_s,
         u"SKU 3567890123 (Kestrel A12) goes back to stock and its hold ends. You won't be able to revert this!"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row edits a copy, so the fixture stays the same for the next row.
        OnHold hold = fixture;
        hold.stock.sku = u"3567890123"_s;
        hold.stock.product.modelName = c.model;
        hold.memberId.memberName = c.customer;
        EXPECT_EQ(hold_payment::returnQuestion(hold), c.question);
    }
}

// ---- the controller against the loopback server

class HoldPurchaseTest : public ScreenTest {
protected:
    // The two methods' ids, "pm-cash" and "pm-upi", become the keys of the logs the save test
    // expects. By default common/getAll answers with an empty page, so loads at startup finish
    // without data unless a test scripts another reply.
    void SetUp() override
    {
        ScreenTest::SetUp();
        PaymentMethods cash;
        cash.id = u"pm-cash"_s;
        cash.methodName = u"Cash"_s;
        PaymentMethods upi;
        upi.id = u"pm-upi"_s;
        upi.methodName = u"UPI"_s;
        global->paymentMethodList = {cash, upi};
        server.script("common/getAll", LoopbackServer::Reply::with(200, page(json::array())));
    }

    // Responders end before the base teardown, and scripted confirmation answers are cleared, so
    // neither leaks into the next test.
    void TearDown() override
    {
        server.endResponders();
        toolkit::confirmation::clearScript();
        ScreenTest::TearDown();
    }

    std::unique_ptr<HoldPurchaseController> started() { return ScreenTest::started<HoldPurchaseController>(); }
};

TEST_F(HoldPurchaseTest, TheHoldsLoadAtOnceAndThePendingTabCountsItsBillsWhenChosen)
{
    // Starting the controller sends the On-Hold load at once, before any tab is chosen; it is
    // request 1.
    auto controller = started();
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    EXPECT_EQ(controller->tab1Title(), u"On-Hold"_s);
    EXPECT_EQ(controller->tab2Title(), u"Pending Sale"_s);
    EXPECT_EQ(bodies("common/getAll").at(0).dump(),
              R"({"useModel":"OnHold","useSort":"holdDate","useMessage":"OnHold Info","useWhere":{"status":1},)"
              R"("useLimit":1000,"usePage":1})");

    // Two bills loaded: the caption counts the invoices in the list.
    server.script("common/getAll", LoopbackServer::Reply::with(
                                       200, page(json::array({pendingJson(10000, 10000), pendingJson(500, 500)}))));
    // The slash and the bracket come back escaped in the $regex, so the search text is matched
    // literally; "$options":"i" makes the match case-insensitive.
    controller->tab2SearchText = u"VR/(2024"_s;
    controller->selectedTab.set(1);
    // "topTabBar" names the tab bar as the source of the reload; a fresh search below uses
    // "search".
    common_utils::resetThenFetchNewData(controller.get(), 1, u"topTabBar"_s);
    ASSERT_TRUE(waitForRequests("common/getAll", 2));
    EXPECT_EQ(bodies("common/getAll").at(1).dump(),
              R"({"useModel":"SaleInvoice","useSort":"invNumber","useMessage":"Payment Info","useWhere":{"$and":[)"
              R"({"invNumberDisplay":{"$regex":"VR\\/\\(2024","$options":"i"}},{"isPaymentReceived":false},)"
              R"({"status":1}]},"useLimit":1000,"usePage":1})");
    // The caption changes only after the reply arrives, hence waiting for it instead of checking
    // at once.
    ASSERT_TRUE(waitFor([&] { return controller->tab2Title() == u"Pending Sale [2 Bills]"_s; }));

    // A reply naming a larger total of its own: the caption still counts the list, one bill.
    server.script("common/getAll",
                  LoopbackServer::Reply::with(200, page(json::array({pendingJson(10000, 10000)}), 37)));
    common_utils::resetThenFetchNewData(controller.get(), 1, u"search"_s);
    ASSERT_TRUE(waitForRequests("common/getAll", 3));
    ASSERT_TRUE(waitFor([&] { return !controller->isLoadingTab2(); }));
    EXPECT_EQ(controller->tab2Title(), u"Pending Sale [1 Bills]"_s);

    // A first page that fails counts nothing: neither the count of the search before nor "[0 Bills]"; the bills
    // of the search before are gone, and the tab says it failed.
    server.script("common/getAll", LoopbackServer::Reply::with(500, R"({"message":"Database unavailable"})"));
    common_utils::resetThenFetchNewData(controller.get(), 1, u"search"_s);
    ASSERT_TRUE(waitForRequests("common/getAll", 4));
    ASSERT_TRUE(waitFor([&] { return !controller->isLoadingTab2(); }));
    EXPECT_EQ(controller->tab2Title(), u"Pending Sale"_s);
    EXPECT_EQ(controller->tab2Data.size(), 0);
    EXPECT_EQ(controller->tabLoadFailure(1).value(), ModuleController::LoadFailure::FirstPage);
}

// Given a pending bill with a discount, when its card unfolds, then the totals line takes the discount off the
// lines' basic and GST so that it adds up to the subtotal, every amount as its stored decimal.
TEST_F(HoldPurchaseTest, ThePendingCardsTotalsLineShowsTheDiscountAndAddsUp)
{
    auto controller = started();
    // Worked totals: 17794.92 + 3203.08 − 99.5 = 20898.5, the subtotal. Amounts print as their
    // stored decimals, e.g. "99.5" and "0.0", not padded to two places.
    json invoice = pendingJson(20898.5, 20899, 99.5);
    invoice["finalBasicPrice"] = 17794.92;
    invoice["finalGstAmount"] = 3203.08;
    controller->tab2Data.reset({readInvoice(invoice)});
    controller->toggleExpanded(0);
    const PendingCardValues card = controller->pendingCard(0);
    ASSERT_TRUE(card.expanded);
    EXPECT_EQ(card.body.totals, u"17794.92 + 3203.08 - 99.5 = 20898.5"_s);
    ASSERT_FALSE(card.body.lines.isEmpty());
    // The first line's basic and GST come from the fixture: 12711.86 + 2288.14 = 15000.0.
    EXPECT_EQ(card.body.lines[0].priceText, u"12711.86 + 2288.14[18%] - 0.0 = 15000.0"_s);
}

TEST_F(HoldPurchaseTest, AHoldIsReturnedOnlyAfterReturnIsConfirmedAndWithTheEditRight)
{
    // The On-Hold load returns the fixture's holds, and the return endpoint answers with the
    // message the success toast must repeat.
    server.script("common/getAll", LoopbackServer::Reply::with(200, page(fixtureJson("dataModels/on_hold.json"))));
    server.script("custom/returnOnHold",
                  LoopbackServer::Reply::with(200, R"({"message":"SKU 1 Returned To Stock","data":{}})"));
    auto controller = started();
    HoldPurchaseView view(controller.get());
    ASSERT_TRUE(waitForRequests("common/getAll", 1));
    ASSERT_GE(controller->tab1Data.size(), 1);
    const HoldCardValues values = controller->holdCard(0);
    EXPECT_EQ(values.head.title, controller->tab1Data.at(0).memberId.memberName);
    EXPECT_EQ(values.unit.sku, controller->tab1Data.at(0).stock.sku);
    // Hold cards carry no number in their head; the add button stays hidden for this screen.
    EXPECT_TRUE(values.head.number.isEmpty());
    EXPECT_FALSE(view.addButton()->isVisible());

    HoldCard card;
    card.show(values);
    // Only a confirmed return reaches the controller: the card emits returnConfirmed, and
    // saveReturned sends the request.
    QObject::connect(&card, &HoldCard::returnConfirmed, controller.get(), &HoldPurchaseController::saveReturned);
    const auto tap = [&] { QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(2, 2)); };

    // First tap: the question is declined. Second tap: it is accepted, but edit_data is withheld.
    // Neither may send a return.
    toolkit::confirmation::setNextAnswers({false});
    tap();
    signInWith(json{{"edit_data", false}});
    toolkit::confirmation::setNextAnswers({true});
    tap();
    // A short wait gives a request time to appear, if one were sent, before checking that none
    // was.
    QTest::qWait(50);
    EXPECT_TRUE(bodies("custom/returnOnHold").empty());
    // Both taps asked the question, so the missing edit right stops the return after the answer,
    // not before the question.
    ASSERT_EQ(toolkit::confirmation::askedQuestions().size(), 2);
    EXPECT_EQ(toolkit::confirmation::askedQuestions().at(0).acceptText, u"Return"_s);
    const OnHold &held = controller->tab1Data.at(0);
    EXPECT_EQ(toolkit::confirmation::askedQuestions().at(0).message,
              u"SKU "_s + held.stock.sku + u" ("_s + held.stock.product.modelName +
                  u") goes back to stock and its hold for "_s + held.memberId.memberName +
                  u" ends. You won't be able to revert this!"_s)
        << "the question names the return and its unit";

    // With no right withheld, a confirmed third tap sends the return.
    signInWith(json::object());
    toolkit::confirmation::setNextAnswers({true});
    tap();
    ASSERT_TRUE(waitForRequests("custom/returnOnHold", 1));
    // The body sent matches returnBody built from the card's hold id and unit id.
    EXPECT_EQ(bodies("custom/returnOnHold").at(0), hold_payment::returnBody(values.head.id, values.unitId));
    // A successful return reloads the holds, which is the second getAll.
    ASSERT_TRUE(waitForRequests("common/getAll", 2));
    EXPECT_TRUE(ui.shown.contains(u"toast success: SKU 1 Returned To Stock"_s));
}

TEST_F(HoldPurchaseTest, ALateTradeInListForAnotherInvoiceNeverFillsThisOnesChoices)
{
    json first = pendingJson(10000, 10000);
    first["_id"] = "inv-a";
    first["memberId"]["_id"] = "member-a";
    json second = pendingJson(500, 500);
    second["_id"] = "inv-b";
    second["memberId"]["_id"] = "member-b";
    json unitsOfA = fixtureJson("dataModels/second_stock.json");
    json unitsOfB = json::array({unitsOfA.at(1)});
    // One responder serves every getAll. Invoices go to the pending tab. Member A's trade-in units
    // are held back until release, while member B's reply, with one unit, comes at once.
    server.respond("common/getAll", [=](const LoopbackServer::Request &request) {
        const json body = json::parse(request.body);
        if (body["useModel"] == "SaleInvoice")
            return LoopbackServer::Reply::with(200, page(json::array({first, second})));
        if (body["useModel"] != "SecondStock")
            return LoopbackServer::Reply::with(200, page(json::array()));
        const bool forA = body["useWhere"]["$and"][0]["purchaseMember"] == "member-a";
        const auto reply = LoopbackServer::Reply::with(200, page(forA ? unitsOfA : unitsOfB));
        // heldBack keeps A's reply from arriving until server.release, so it lands after B's list.
        return forA ? reply.heldBack() : reply;
    });
    auto controller = started();
    controller->selectedTab.set(1);
    common_utils::resetThenFetchNewData(controller.get(), 1, u"topTabBar"_s);
    ASSERT_TRUE(waitFor([&] { return controller->tab2Data.size() == 2; }));

    QSignalSpy forms(controller.get(), &ModuleController::formRequested);
    controller->showPaymentInfo(u"inv-a"_s);
    // While A's list is outstanding the trade-in choices report loading.
    EXPECT_TRUE(controller->secondLoading());
    // Switching to B before A's reply arrives, so a reply meant for A reaches the controller
    // later.
    controller->showPaymentInfo(u"inv-b"_s);
    ASSERT_TRUE(waitFor([&] { return !controller->secondLoading(); }));
    ASSERT_EQ(controller->secondOptions.size(), 1);
    // The late reply for A is let through here; the choices must still hold B's single unit.
    server.release();
    QTest::qWait(200);
    ASSERT_EQ(controller->secondOptions.size(), 1);
    EXPECT_EQ(controller->secondOptions.at(0).id, QString::fromStdString(unitsOfB.at(0)["_id"].get<std::string>()));
    // Each showPaymentInfo call asked for a form, and the form's title shows B's total of 500.
    EXPECT_EQ(forms.size(), 2);
    EXPECT_EQ(controller->paymentForm().title, u"Payment Info : Total : ₹500.00"_s);
}

TEST_F(HoldPurchaseTest, APaymentIsSentWithTheAddRightOnlyWhenItAddsUp)
{
    json invoice = pendingJson(10000, 10000);
    invoice["_id"] = "inv-a";
    server.respond("common/getAll", [=](const LoopbackServer::Request &request) {
        const json body = json::parse(request.body);
        if (body["useModel"] == "SaleInvoice")
            return LoopbackServer::Reply::with(200, page(json::array({invoice})));
        if (body["useModel"] == "SecondStock")
            return LoopbackServer::Reply::with(200, page(fixtureJson("dataModels/second_stock.json")));
        return LoopbackServer::Reply::with(200, page(json::array()));
    });
    server.script("custom/savePayment", LoopbackServer::Reply::with(200, R"({"message":"Payment Saved","data":{}})"));
    auto controller = started();
    controller->selectedTab.set(1);
    common_utils::resetThenFetchNewData(controller.get(), 1, u"topTabBar"_s);
    ASSERT_TRUE(waitFor([&] { return controller->tab2Data.size() == 1; }));
    controller->showPaymentInfo(u"inv-a"_s);
    // Both fixture units must be loaded as choices before the form is built, so its drop-down has
    // them.
    ASSERT_TRUE(waitFor([&] { return controller->secondOptions.size() == 2; }));

    PaymentForm paymentForm(controller.get(), controller->paymentForm());
    ASSERT_EQ(paymentForm.tradeIn()->entries().size(), 3); // "No Trade-In" and the two units
    // Nothing is chosen at first: the field shows its hint, and "No Trade-In" stays shown once picked.
    EXPECT_FALSE(paymentForm.tradeIn()->selectedEntry().has_value());
    EXPECT_EQ(paymentForm.tradeIn()->text(), QString());
    EXPECT_EQ(paymentForm.tradeIn()->hint(), u"Select Second Purchase"_s);
    // Picking "No Trade-In" and emitting the selection as the widget would. Resetting the options
    // to the same items then checks that the shown text survives a reload of the list.
    paymentForm.tradeIn()->setSelectedEntry(paymentForm.tradeIn()->entries().at(0));
    emit paymentForm.tradeIn()->entrySelected(paymentForm.tradeIn()->entries().at(0));
    controller->secondOptions.reset(controller->secondOptions.items());
    EXPECT_EQ(paymentForm.tradeIn()->text(), u"No Trade-In"_s);
    // On a desktop-wide window the choices open as a dialog.
    paymentForm.resize(1280, 700);
    paymentForm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&paymentForm));
    paymentForm.tradeIn()->openPopup();
    ASSERT_NE(paymentForm.tradeIn()->popup(), nullptr);
    EXPECT_EQ(paymentForm.tradeIn()->popup()->size(), QSize(500, 600));
    paymentForm.tradeIn()->popup()->close();
    paymentForm.hide();
    // Entry 1 is the first unit, since entry 0 is "No Trade-In", so secondPurchase must be the
    // first second-stock id.
    paymentForm.tradeIn()->setSelectedEntry(paymentForm.tradeIn()->entries().at(1));
    paymentForm.setText(u"pm-cash"_s, u"1000"_s);
    hold_payment::PaymentFormValues values = paymentForm.values();
    EXPECT_EQ(values.secondPurchase, controller->secondStocks.at(0).id);

    // Short by 1000 (the unit counts 8000): refused with the mismatch, nothing sent.
    controller->saveFormData2(values);
    EXPECT_EQ(ui.shown.last(), u"toast error: Amount Mismatch by ₹1,000.00"_s);
    // Adding up, but without the add right: nothing sent either.
    values.methods[0].typed = u"2000"_s;
    signInWith(json{{"add_data", false}});
    controller->saveFormData2(values);
    QTest::qWait(50);
    EXPECT_TRUE(bodies("custom/savePayment").empty());

    signInWith(json::object());
    // Spying before the save that succeeds, so exactly one formFinished is expected.
    QSignalSpy finished(controller.get(), &ModuleController::formFinished);
    controller->saveFormData2(values);
    ASSERT_TRUE(waitForRequests("custom/savePayment", 1));
    const json sent = bodies("custom/savePayment").at(0);
    EXPECT_EQ(sent["secondStockId"], controller->secondStocks.at(0).id.toStdString());
    // The logs list the trade-in first, then credit, then each method under its id; here "pm-cash"
    // comes from the list set in SetUp.
    EXPECT_EQ(sent["invInfo"]["paymentLogs"].dump(), R"([{"second":8000.0},{"credit":0.0},{"pm-cash":2000.0}])");
    ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }));
    EXPECT_TRUE(ui.shown.contains(u"toast success: Payment Saved"_s));
}

} // namespace
