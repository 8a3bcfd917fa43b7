// The road of a sale on the wired application against the local server's demo shop: a staff member opens Sale,
// puts two units into the cart by SKU, saves a sale bill and sees its print preview; the invoice then appears in the
// sale list, one unit is removed and the invoice cancelled, each only with the delete right.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/demo_seed.h"
#include "dynamicFiles/main_binding.h"
#include "dynamicFiles/print/print_controller.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/views/all_sale_view.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/dashboard/views/dashboard_view.h"
#include "modules/shopping/controllers/shopping_controller.h"
#include "modules/shopping/views/shopping_view.h"
#include "testlib/demo_shop_fixture.h"
#include "testlib/test_server.h"
#include "toolkit/widgets/form_scope.h"
#include "toolkit/widgets/type_ahead_field.h"

using namespace Qt::StringLiterals;
using localserver::Json;
namespace demo = localserver::demo;

namespace {

class SaleRoad : public entry_test::DemoShopApp {
protected:
    // Opens Sale in the dashboard and waits for its first list.
    AllSaleController *openSale()
    {
        auto *dashboard = root->registry()->existing<DashboardController>();
        if (!dashboard)
            return nullptr;
        dashboard->topBottomSelected(4);
        QCoreApplication::processEvents();
        auto *view = qobject_cast<AllSaleView *>(dashboardView()->bodyWidget());
        if (!view || !view->controller())
            return nullptr;
        AllSaleController *sale = view->controller();
        settleList(sale);
        return sale;
    }

    static void settleList(AllSaleController *sale)
    {
        QTest::qWait(10);
        EXPECT_TRUE(QTest::qWaitFor([sale] { return !sale->isLoadingTab1() && !sale->isLoadingTab2(); }, waitMs));
    }

    Json post(const std::string &path, const Json &body) { return server->post(path, body, token).json; }

    std::vector<Json> find(const std::string &model, const Json &where)
    {
        const Json reply = post("common/getAll", Json{{"useModel", model}, {"useWhere", where}});
        std::vector<Json> docs;
        for (const Json &doc : reply["data"]["docs"])
            docs.push_back(doc);
        return docs;
    }

    Json unitBySku(const std::string &sku)
    {
        const std::vector<Json> units = find("PurchaseStock", Json{{"sku", sku}});
        return units.empty() ? Json() : units.front();
    }

    // SKUs of units in stock that no other test of this suite has sold, of any GST rate or of `gstPercent`.
    std::vector<std::string> freeSkus(std::size_t count, std::optional<std::int64_t> gstPercent = std::nullopt)
    {
        std::vector<std::string> skus;
        for (const Json &unit : find("PurchaseStock", Json{{"currentStatus", "inStock"}, {"status", 1}})) {
            const std::string sku = unit["sku"].get<std::string>();
            if (gstPercent && unit["gstPercent"] != *gstPercent)
                continue;
            if (std::find(used.begin(), used.end(), sku) == used.end())
                skus.push_back(sku);
            if (skus.size() == count)
                break;
        }
        used.insert(used.end(), skus.begin(), skus.end());
        return skus;
    }

    ShoppingController *shopping() const { return root->registry()->existing<ShoppingController>(); }

    template <class Field = toolkit::FormField>
    Field *field(QWidget *page, const QString &name) const
    {
        return page ? page->findChild<Field *>(name) : nullptr;
    }

    // Types the SKU as a person would and lets the look-up run.
    void lookUp(AllSaleController *sale, const QString &sku)
    {
        auto *skuField = field<toolkit::TypeAheadField>(root->navigator()->currentPage(), u"skuHelp"_s);
        ASSERT_NE(skuField, nullptr);
        skuField->lineEdit()->clear();
        skuField->lineEdit()->setFocus();
        QTest::keyClicks(skuField->lineEdit(), sku);
        fakes.clock.advance(AllSaleController::lookupDelayMs);
        ASSERT_TRUE(QTest::qWaitFor(
            [sale, sku] {
                return sale->newSale().selectedUnit &&
                       sale->newSale().selectedUnit->sku.compare(sku, Qt::CaseInsensitive) == 0;
            },
            waitMs));
    }

    // What the item form is given for a unit instead of its model's price and no discount.
    struct PriceDiscount {
        QString price;
        QString discount;
    };

    // Opens a new sale with `skus` in the cart (at `prices`, in the same order, when given) and the sale-bill panel
    // filled in.
    void fillSaleBill(AllSaleController *sale, const std::vector<std::string> &skus,
                      const std::vector<PriceDiscount> &prices = {})
    {
        sale->myFormTab1(FormMode::New);
        ASSERT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/shopping"_s); }, waitMs));
        for (std::size_t i = 0; i < skus.size(); ++i) {
            lookUp(sale, QString::fromStdString(skus[i]));
            if (i < prices.size()) {
                QWidget *page = root->navigator()->currentPage();
                ASSERT_NE(field(page, u"sellingPrice"_s), nullptr);
                field(page, u"sellingPrice"_s)->setText(prices[i].price);
                field(page, u"discount"_s)->setText(prices[i].discount);
            }
            sale->newSale().addToCart();
        }
        ASSERT_EQ(sale->newSale().cartItems.size(), qsizetype(skus.size()));
        fakes.clock.advance(ShoppingController::speedDialFillDelayMs);
        ASSERT_EQ(shopping()->speedDialChildren.size(), 3);
        shopping()->speedDialChildren.at(0).action();
        QCoreApplication::processEvents();
        QWidget *panel = toolkit::formForKey(shopping()->sideBarFormKey());
        ASSERT_NE(panel, nullptr);
        auto type = [this, panel](const QString &name, const QString &text) {
            toolkit::FormField *input = field(panel, name);
            ASSERT_NE(input, nullptr) << name.toStdString();
            input->lineEdit()->clear();
            QTest::keyClicks(input->lineEdit(), text);
        };
        type(u"memberContactHelp"_s, u"9000012345"_s);
        fakes.clock.advance(AllSaleController::lookupDelayMs);
        QTest::qWait(50);
        type(u"memberNameHelp"_s, u"Road Test Buyer"_s);
        type(u"memberAddress"_s, u"12 Market Road"_s);
    }

    std::size_t liveInvoices() { return find("SaleInvoice", Json{{"status", 1}}).size(); }

    struct LineAmounts {
        double basic, gst, discount, selling;
    };
    static void expectLine(const sale_invoice::Stock &unit, const LineAmounts &e)
    {
        SCOPED_TRACE(unit.sku.toStdString());
        EXPECT_DOUBLE_EQ(unit.saleBasicPrice, e.basic);
        EXPECT_DOUBLE_EQ(unit.saleGstAmount, e.gst);
        EXPECT_DOUBLE_EQ(unit.saleDiscount, e.discount);
        EXPECT_DOUBLE_EQ(unit.sellingPrice, e.selling);
    }

    struct InvoiceAmounts {
        double basic, gst, discount, subTotal, net;
        const char *roundOff;
    };
    static void expectTotals(const SaleInvoice &invoice, const InvoiceAmounts &e)
    {
        SCOPED_TRACE(invoice.invNumberDisplay.toStdString());
        EXPECT_DOUBLE_EQ(invoice.finalBasicPrice, e.basic);
        EXPECT_DOUBLE_EQ(invoice.finalGstAmount, e.gst);
        EXPECT_DOUBLE_EQ(invoice.invDiscount, e.discount);
        EXPECT_DOUBLE_EQ(invoice.finalSubTotal, e.subTotal);
        EXPECT_DOUBLE_EQ(invoice.finalNetAmount, e.net);
        EXPECT_EQ(invoice.finalRoundOff, QString::fromLatin1(e.roundOff));
    }

    static std::vector<std::string> used;
};

std::vector<std::string> SaleRoad::used;

TEST_F(SaleRoad, SaleBillSellsTheUnitsShowsThePrintPageAndCannotSellThemTwice)
{
    AllSaleController *sale = openSale();
    ASSERT_NE(sale, nullptr);
    const std::vector<std::string> skus = freeSkus(2);
    ASSERT_EQ(skus.size(), 2u);
    const std::size_t invoicesBefore = liveInvoices();

    fillSaleBill(sale, skus);
    const QList<sale_calculation::SaleCart> lines = sale->newSale().cartItems.items();
    shopping()->saveFromSideBar();
    ASSERT_TRUE(QTest::qWaitFor([sale] { return sale->newSale().cartItems.isEmpty(); }, waitMs));

    // The cart page closes, then the print page opens for the new invoice and loads its PDF.
    fakes.clock.advance(ShoppingController::closeDelayMs);
    QCoreApplication::processEvents();
    EXPECT_FALSE(routes().contains(u"/shopping"_s));
    fakes.clock.advance(AllSaleController::printDelayMs);
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/print"_s); }, waitMs));
    auto *print = root->registry()->existing<PrintController>();
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->selectedType(), u"sale_invoice"_s);
    EXPECT_EQ(print->customerContact(), u"919000012345"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [print] { return !print->isLoading() && print->loadError().isEmpty() && print->pdfRevision() > 0; }, waitMs));

    // The server holds the invoice with both units, now sold.
    EXPECT_EQ(liveInvoices(), invoicesBefore + 1);
    const std::vector<Json> invoices =
        find("SaleInvoice", Json{{"_id", print->args().value(u"selectedId"_s).toString().toStdString()}});
    ASSERT_EQ(invoices.size(), 1u);
    EXPECT_EQ(invoices.front()["finalQty"], 2);
    for (const std::string &sku : skus)
        EXPECT_EQ(unitBySku(sku)["currentStatus"], "soldOut") << sku;

    // The same units put into the cart again are refused by the server: nothing is saved, the cart stays.
    root->navigator()->back();
    QCoreApplication::processEvents();
    sale->myFormTab1(FormMode::New);
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/shopping"_s); }, waitMs));
    for (const sale_calculation::SaleCart &line : lines)
        sale->newSale().cartItems.append(line);
    fakes.clock.advance(ShoppingController::speedDialFillDelayMs);
    shopping()->speedDialChildren.at(0).action();
    QCoreApplication::processEvents();
    QWidget *panel = toolkit::formForKey(shopping()->sideBarFormKey());
    ASSERT_NE(panel, nullptr);
    for (const auto &[name, text] :
         {std::pair{u"memberContactHelp"_s, u"9000012345"_s}, std::pair{u"memberNameHelp"_s, u"Road Test Buyer"_s},
          std::pair{u"memberAddress"_s, u"12 Market Road"_s}}) {
        toolkit::FormField *input = field(panel, name);
        ASSERT_NE(input, nullptr);
        QTest::keyClicks(input->lineEdit(), text);
    }
    shopping()->saveFromSideBar();
    ASSERT_TRUE(QTest::qWaitFor([this] { return global()->buttonState() == ButtonState::Fail; }, waitMs));
    EXPECT_EQ(sale->newSale().cartItems.size(), 2);
    EXPECT_TRUE(routes().endsWith(u"/shopping"_s));
    EXPECT_EQ(liveInvoices(), invoicesBefore + 1);
    fakes.clock.advance(2000);
    EXPECT_EQ(global()->buttonState(), ButtonState::Idle);
}

TEST_F(SaleRoad, ListedInvoiceLosesAUnitThenIsCancelledOnlyWithTheDeleteRight)
{
    AllSaleController *sale = openSale();
    ASSERT_NE(sale, nullptr);
    // Prices whose GST is not a whole number of paise: 999.00 at 18 % holds 152.389 8…, 15999.00 holds 2440.525 4….
    const std::vector<std::string> skus = freeSkus(2, 18);
    ASSERT_EQ(skus.size(), 2u);
    fillSaleBill(sale, skus, {{u"999"_s, u"9.99"_s}, {u"15999"_s, u"0"_s}});
    shopping()->saveFromSideBar();
    ASSERT_TRUE(QTest::qWaitFor([sale] { return sale->newSale().cartItems.isEmpty(); }, waitMs));
    fakes.clock.advance(ShoppingController::closeDelayMs);
    fakes.clock.advance(AllSaleController::printDelayMs);
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/print"_s); }, waitMs));
    root->navigator()->back();
    settleList(sale);

    // The new invoice is in both tabs of today's list.
    auto findInvoice = [sale, &skus]() -> std::optional<SaleInvoice> {
        for (const SaleInvoice &invoice : sale->tab1Data.items()) {
            const bool holdsFirstUnit =
                std::any_of(invoice.stock.begin(), invoice.stock.end(),
                            [&](const sale_invoice::Stock &unit) { return unit.sku.toStdString() == skus[0]; });
            if (invoice.memberId.memberContact == u"9000012345" && invoice.finalQty == 2 && holdsFirstUnit)
                return invoice;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return findInvoice().has_value(); }, waitMs));
    const SaleInvoice invoice = *findInvoice();
    EXPECT_EQ(sale->tab1Data.size(), sale->tab2Data.size());
    ASSERT_EQ(invoice.stock.size(), 2);
    // The unit sold at 999 goes first, the one at 15999 stays until the invoice is cancelled.
    const bool cheapFirst = invoice.stock.at(0).sku.toStdString() == skus[0];
    const sale_invoice::Stock removed = invoice.stock.at(cheapFirst ? 0 : 1);
    const sale_invoice::Stock kept = invoice.stock.at(cheapFirst ? 1 : 0);
    ASSERT_EQ(removed.sku.toStdString(), skus[0]);

    // Each line's basic + GST is its price and the invoice's totals are the sums of its lines.
    expectLine(removed, {846.61, 152.39, 9.99, 989.01});
    expectLine(kept, {13558.47, 2440.53, 0, 15999});
    expectTotals(invoice, {14405.08, 2592.92, 9.99, 16988.01, 16988, "-0.01"});

    // Without the delete right nothing is sent.
    global()->staffInfo->accessLevel.activityControls["delete_data"] = false;
    sale->deleteSaleLine(invoice.id, removed.id, 2);
    QTest::qWait(200);
    EXPECT_EQ(unitBySku(removed.sku.toStdString())["currentStatus"], "soldOut");
    EXPECT_TRUE(toastTexts().contains(u"Limited Access!"_s));

    // With it, the unit leaves the invoice and is back in stock; the list reloads.
    global()->staffInfo->accessLevel.activityControls["delete_data"] = true;
    sale->deleteSaleLine(invoice.id, removed.id, 2);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return unitBySku(removed.sku.toStdString())["currentStatus"] == "inStock"; }, waitMs));
    settleList(sale);
    std::optional<SaleInvoice> reduced;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const SaleInvoice &listed : sale->tab1Data.items()) {
                if (listed.id == invoice.id && listed.stock.size() == 1)
                    reduced = listed;
            }
            return reduced.has_value();
        },
        waitMs));
    // The invoice now reads as if it had been saved with the remaining unit alone.
    EXPECT_EQ(reduced->finalQty, 1);
    expectTotals(*reduced, {13558.47, 2440.53, 0, 15999, 15999, "0.0"});

    // Cancelling the invoice through its last unit brings that unit back too.
    sale->deleteSaleLine(invoice.id, kept.id, 1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return unitBySku(kept.sku.toStdString())["currentStatus"] == "inStock"; }, waitMs));
    EXPECT_EQ(find("SaleInvoice", Json{{"_id", invoice.id.toStdString()}}).front()["status"], 0);
    settleList(sale);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::none_of(sale->tab1Data.items().begin(), sale->tab1Data.items().end(),
                                [&](const SaleInvoice &listed) { return listed.id == invoice.id; });
        },
        waitMs));
}

} // namespace

namespace {

// The road of a sale bill whose answers are lost or garbled after the server saved it.
class SaleRelayRoad : public SaleRoad {
protected:
    void SetUp() override
    {
        throughRelay = true;
        SaleRoad::SetUp();
    }

    // Once the cart is empty, the cart page closes and the print page opens and loads the invoice's PDF: that
    // invoice as the server holds it (null when a step failed).
    Json printedInvoice(AllSaleController *sale)
    {
        if (!QTest::qWaitFor([sale] { return sale->newSale().cartItems.isEmpty(); }, waitMs))
            return Json();
        fakes.clock.advance(ShoppingController::closeDelayMs);
        fakes.clock.advance(AllSaleController::printDelayMs);
        if (!QTest::qWaitFor([this] { return routes().endsWith(u"/print"_s); }, waitMs))
            return Json();
        auto *print = root->registry()->existing<PrintController>();
        if (!print ||
            !QTest::qWaitFor(
                [print] { return !print->isLoading() && print->loadError().isEmpty() && print->pdfRevision() > 0; },
                waitMs))
            return Json();
        const std::vector<Json> invoices =
            find("SaleInvoice", Json{{"_id", print->args().value(u"selectedId"_s).toString().toStdString()}});
        return invoices.size() == 1 ? invoices.front() : Json();
    }
};

class SaleLostReplyRoad : public SaleRelayRoad, public ::testing::WithParamInterface<entry_test::LostReplies> {};

} // namespace

TEST_P(SaleLostReplyRoad, GivenASaleBillSavedWhoseReplyIsLostThenOneInvoiceIsKeptAndItsPrintPageOpens)
{
    AllSaleController *sale = openSale();
    ASSERT_NE(sale, nullptr);
    const std::vector<std::string> skus = freeSkus(1);
    ASSERT_EQ(skus.size(), 1u);
    const std::size_t invoicesBefore = liveInvoices();
    fillSaleBill(sale, skus);

    ASSERT_NO_FATAL_FAILURE(
        saveLosingReplies(GetParam(), "custom/saveSale", [this] { shopping()->saveFromSideBar(); }));

    // Saved, as the clerk is told, with no word of the unit being sold already; the cart is empty. Qt's own resend is
    // this Save's; the clerk's Save pressed again is told it was saved by the first.
    const Json invoice = printedInvoice(sale);
    ASSERT_TRUE(invoice.is_object());
    const std::string display = invoice["invNumberDisplay"];
    const std::string said =
        (GetParam() == entry_test::LostReplies::Once ? "" : "Already saved by the earlier Save: ") +
        std::string("Invoice ") + display + " Saved Successfully";
    EXPECT_TRUE(toastTexts().contains(QString::fromStdString(said))) << toastTexts().join(u" | "_s).toStdString();
    for (const QString &shown : toastTexts())
        EXPECT_FALSE(shown.contains(u"already"_s) || shown.contains(u"sold"_s)) << shown.toStdString();
    EXPECT_EQ(liveInvoices(), invoicesBefore + 1);
    EXPECT_EQ(unitBySku(skus.front())["currentStatus"], "soldOut");
}

INSTANTIATE_TEST_SUITE_P(Replies, SaleLostReplyRoad,
                         ::testing::Values(entry_test::LostReplies::Once, entry_test::LostReplies::UntilNoReply),
                         [](const auto &info) { return entry_test::PrintToString(info.param); });

namespace {

class SaleBadAnswerRoad : public SaleRelayRoad, public ::testing::WithParamInterface<entry_test::BadAnswer> {};

} // namespace

TEST_P(SaleBadAnswerRoad, GivenASaleBillWhoseAnswerCannotBeReadThenTheCartStaysAndSavingAgainMakesOneInvoice)
{
    AllSaleController *sale = openSale();
    ASSERT_NE(sale, nullptr);
    const std::vector<std::string> skus = freeSkus(1);
    ASSERT_EQ(skus.size(), 1u);
    const std::size_t invoicesBefore = liveInvoices();
    fillSaleBill(sale, skus);

    ASSERT_NO_FATAL_FAILURE(saveWithBadAnswer(
        GetParam(), "custom/saveSale", [this] { shopping()->saveFromSideBar(); },
        [this, sale] {
            // Not taken for a sale: the cart and its page are still there.
            EXPECT_EQ(sale->newSale().cartItems.size(), 1);
            ASSERT_TRUE(routes().endsWith(u"/shopping"_s));
            shopping()->saveFromSideBar();
        }));

    const Json invoice = printedInvoice(sale);
    ASSERT_TRUE(invoice.is_object());
    EXPECT_TRUE(toastTexts().contains(QString::fromStdString("Already saved by the earlier Save: Invoice " +
                                                             invoice["invNumberDisplay"].get<std::string>() +
                                                             " Saved Successfully")))
        << toastTexts().join(u" | "_s).toStdString();
    EXPECT_EQ(liveInvoices(), invoicesBefore + 1);
    EXPECT_EQ(unitBySku(skus.front())["currentStatus"], "soldOut");
    expectNoUntruth();
}

INSTANTIATE_TEST_SUITE_P(Answers, SaleBadAnswerRoad,
                         ::testing::Values(entry_test::badAnswers[0], entry_test::badAnswers[3]),
                         [](const auto &info) { return entry_test::PrintToString(info.param); });

TEST_F(SaleRelayRoad, GivenASaleBillWithoutAnswerWhenAnEmailIsAddedAndItIsSavedAgainThenItIsSaidToBeSavedAndPrinted)
{
    AllSaleController *sale = openSale();
    ASSERT_NE(sale, nullptr);
    const std::vector<std::string> skus = freeSkus(1);
    ASSERT_EQ(skus.size(), 1u);
    const std::size_t invoicesBefore = liveInvoices();
    fillSaleBill(sale, skus);
    relay->dropReplies("custom/saveSale", -1);
    shopping()->saveFromSideBar();
    ASSERT_TRUE(outcomeUnknownShown());
    relay->keepReplies("custom/saveSale");
    EXPECT_EQ(sale->newSale().cartItems.size(), 1);
    // Leaving the bill now would not be said to lose it.
    const ShoppingController::LeaveQuestion leaving = shopping()->leaveQuestion(false, true);
    EXPECT_TRUE(leaving.message.contains(u"may have been saved"_s)) << leaving.message.toStdString();
    EXPECT_FALSE(leaving.message.contains(u"lost"_s)) << leaving.message.toStdString();

    // The clerk adds an e-mail in the panel and saves again.
    QWidget *panel = toolkit::formForKey(shopping()->sideBarFormKey());
    ASSERT_NE(panel, nullptr);
    auto *email = field(panel, u"memberEmail"_s);
    ASSERT_NE(email, nullptr);
    QTest::keyClicks(email->lineEdit(), u"buyer@example.com"_s);
    fakes.clock.advance(2000);
    QCoreApplication::processEvents();
    shopping()->saveFromSideBar();

    const Json invoice = printedInvoice(sale);
    ASSERT_TRUE(invoice.is_object());
    const std::string display = invoice["invNumberDisplay"];
    EXPECT_TRUE(toastTexts().contains(
        QString::fromStdString("Already saved as " + display + ", without the changes made since")))
        << toastTexts().join(u" | "_s).toStdString();
    EXPECT_EQ(liveInvoices(), invoicesBefore + 1);
    EXPECT_EQ(unitBySku(skus.front())["currentStatus"], "soldOut");
    expectNoUntruth();
    const std::vector<DroppingRelay::Seen> sent = relay->seen("custom/saveSale");
    ASSERT_GE(sent.size(), 2u);
    EXPECT_NE(sent.front().body, sent.back().body);
    EXPECT_EQ(sent.front().idempotencyKey, sent.back().idempotencyKey);
}

// Given a sale bill saved without a readable answer (the server saved it), when the clerk takes its unit out of the
// cart, puts another in and saves again, then the server keeps the first bill, the unit added since stays in the cart
// unsold for the next bill, the clerk is told which unit is where, and the saved bill's print page opens.
TEST_F(SaleRelayRoad, GivenASaleBillWithoutAnswerWhenItsUnitIsSwappedAndSavedAgainThenTheNewUnitStaysInTheCartUnsold)
{
    AllSaleController *sale = openSale();
    ASSERT_NE(sale, nullptr);
    const std::vector<std::string> skus = freeSkus(2);
    ASSERT_EQ(skus.size(), 2u);
    const std::size_t invoicesBefore = liveInvoices();
    fillSaleBill(sale, {skus[0]});
    relay->replaceReplies("custom/saveSale", 1,
                          DroppingRelay::reply(504, "text/html", "<h1>504 Gateway Time-out</h1>"));
    shopping()->saveFromSideBar();
    ASSERT_TRUE(outcomeUnknownShown());
    ASSERT_EQ(liveInvoices(), invoicesBefore + 1) << "the server saved it";
    fakes.clock.advance(2000);
    QCoreApplication::processEvents();

    // The first unit out, another in, the sale bill's panel again, Save.
    sale->newSale().removeCartLine(0);
    lookUp(sale, QString::fromStdString(skus[1]));
    sale->newSale().addToCart();
    ASSERT_EQ(sale->newSale().cartItems.size(), 1);
    shopping()->speedDialChildren.at(0).action();
    QCoreApplication::processEvents();
    shopping()->saveFromSideBar();

    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            const QStringList shown = toastTexts();
            return std::any_of(shown.cbegin(), shown.cend(),
                               [](const QString &text) { return text.startsWith(u"Already saved as "_s); });
        },
        waitMs))
        << toastTexts().join(u" | "_s).toStdString();
    EXPECT_EQ(liveInvoices(), invoicesBefore + 1);
    EXPECT_EQ(unitBySku(skus[0])["currentStatus"], "soldOut");
    EXPECT_EQ(unitBySku(skus[1])["currentStatus"], "inStock");
    // The unit added since is still in the cart, on the cart page, ready for the next bill.
    ASSERT_EQ(sale->newSale().cartItems.size(), 1);
    EXPECT_EQ(sale->newSale().cartItems.at(0).product.sku.toStdString(), skus[1]);
    EXPECT_TRUE(routes().endsWith(u"/shopping"_s));

    // The clerk is told where each unit is, and the bill saved opens.
    fakes.clock.advance(AllSaleController::printDelayMs);
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/print"_s); }, waitMs));
    auto *print = root->registry()->existing<PrintController>();
    ASSERT_NE(print, nullptr);
    const std::vector<Json> printed =
        find("SaleInvoice", Json{{"_id", print->args().value(u"selectedId"_s).toString().toStdString()}});
    ASSERT_EQ(printed.size(), 1u);
    const std::string display = printed.front()["invNumberDisplay"];
    const QString said = QString::fromStdString(
        "Already saved as " + display + ", without the changes made since. SKU " + skus[1] +
        " stays in the cart, not sold; SKU " + skus[0] + ", removed since, is on the saved bill");
    EXPECT_TRUE(toastTexts().contains(said)) << toastTexts().join(u" | "_s).toStdString();
    expectNoUntruth();
    const std::vector<DroppingRelay::Seen> sent = relay->seen("custom/saveSale");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].idempotencyKey, sent[1].idempotencyKey);

    // Back on the cart, the unit kept is the next bill, a write of its own.
    root->navigator()->back();
    ASSERT_TRUE(QTest::qWaitFor([this] { return routes().endsWith(u"/shopping"_s); }, waitMs));
    shopping()->speedDialChildren.at(0).action();
    QCoreApplication::processEvents();
    shopping()->saveFromSideBar();
    ASSERT_TRUE(QTest::qWaitFor([this, &skus] { return unitBySku(skus[1])["currentStatus"] == "soldOut"; }, waitMs));
    EXPECT_EQ(liveInvoices(), invoicesBefore + 2);
    ASSERT_TRUE(QTest::qWaitFor([sale] { return sale->newSale().cartItems.isEmpty(); }, waitMs));
    ASSERT_EQ(relay->seen("custom/saveSale").size(), 3u);
    EXPECT_NE(relay->seen("custom/saveSale").back().idempotencyKey, sent[0].idempotencyKey);
}
