// The invoice cards of "Sale Records", the detail cards of "Sale Details" and the actions on one sold unit.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_widgets.h"
#include "sale_rows_support.h"
#include "toolkit/widgets/auto_fit_label.h"
#include "toolkit/widgets/virtual_list.h"

using namespace Qt::StringLiterals;
using all_sale_controller::SaleCardAction;
using all_sale_controller::Tab1Display;
using all_sale_controller::Tab2Display;

namespace {

// Each case names a fixture invoice by its index and what its collapsed head must show; the
// caption carries the finance company's name from the global finance list set in SetUp, and it is
// hidden for the invoice with no finance company.
TEST_F(SaleRowsTest, CardHeadShowsGstMarkFinanceQuantityAndContactByInvoice)
{
    const struct {
        int index;
        bool gstMark;
        const char16_t *finance; // nullptr: no finance text
        const char16_t *quantity;
        const char16_t *contact;
        const char16_t *number;
    } cases[] = {
        {0, true, u"Easy Credit Ltd", u"2 PC", u"9800000001", u"VR/2024/0042"},
        {1, false, nullptr, u"1 PC", u"9800000002", u"VR/2024/0043"},
        {2, false, u"Easy Credit Ltd", u"3 PC", u"9800000003", u"VR/2024/0044"},
    };
    // A parent window 1200 wide puts the cards above the desktop breakpoint, so layouts that
    // depend on width take their wide form.
    QWidget window;
    window.resize(1200, 600);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        Tab1Display card(c.index, controller.get(), &window);
        InvoiceHead *head = card.head();
        // isVisibleTo(&card) asks about visibility relative to the card, so the answer holds even
        // though the window is never shown.
        EXPECT_EQ(head->dateBlock()->gstMark()->isVisibleTo(&card), c.gstMark);
        EXPECT_EQ(head->caption()->isVisibleTo(&card), c.finance != nullptr);
        if (c.finance) {
            EXPECT_EQ(head->caption()->text(), QString::fromUtf16(c.finance));
        }
        EXPECT_EQ(head->quantity()->text(), QString::fromUtf16(c.quantity));
        EXPECT_EQ(head->contact()->text(), QString::fromUtf16(c.contact));
        EXPECT_EQ(head->invoiceLink()->text(), QString::fromUtf16(c.number));
        // The title is the customer's name straight from the invoice data, so it is compared with
        // the model rather than with a fixed string.
        EXPECT_EQ(head->title()->text(), invoice(c.index).memberId.memberName);

        // The detail card has the same head but never the GST mark.
        Tab2Display details(c.index, controller.get(), &window);
        EXPECT_FALSE(details.head()->dateBlock()->gstMark()->isVisibleTo(&details));
        EXPECT_EQ(details.head()->quantity()->text(), QString::fromUtf16(c.quantity));
    }
}

// The widths straddle 960: at 959 and 600 the amount sits inline under the name, while at 960 and
// 1400 it is a separate button, and both card kinds must agree.
TEST_F(SaleRowsTest, AmountMovesUnderTheNameBelowDesktopWidth)
{
    const struct {
        int windowWidth;
        bool inlineShown;
    } cases[] = {{959, true}, {960, false}, {600, true}, {1400, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.windowWidth);
        QWidget window;
        window.resize(c.windowWidth, 600);
        Tab1Display card(0, controller.get(), &window);
        Tab2Display details(0, controller.get(), &window);
        for (InvoiceHead *head : {card.head(), details.head()}) {
            EXPECT_EQ(head->inlineAmount()->isVisibleTo(&window), c.inlineShown);
            EXPECT_EQ(head->amountButton()->isVisibleTo(&window), !c.inlineShown);
            // Both widgets carry the formatted total whichever one is visible, so the text is
            // checked on both in every case.
            EXPECT_EQ(head->inlineAmount()->text(), u"₹30,000.00");
            EXPECT_EQ(head->amountButton()->text(), u"₹30,000.00");
            EXPECT_EQ(head->quantity()->text(), u"2 PC");
        }
    }

    // Crossing the breakpoint while shown moves the amount.
    QWidget window;
    // The second half checks a live resize: the window is shown at desktop width first, then
    // shrunk to 800, and the same card must switch to the inline amount without being rebuilt.
    window.resize(1200, 600);
    Tab1Display card(0, controller.get(), &window);
    card.resize(1100, 120);
    window.show();
    window.resize(800, 600);
    card.resize(700, 120);
    EXPECT_TRUE(card.head()->inlineAmount()->isVisible());
    EXPECT_FALSE(card.head()->amountButton()->isVisible());
}

// Expanding shows the totals and the Add New and Edit buttons for every invoice, Payment Info only
// for paid inv-a, and one delete button per unit; the only line of a one-unit invoice cancels the
// whole invoice instead.
TEST_F(SaleRowsTest, ExpandedBodyListsUnitsTotalsAndTheButtonsTheInvoiceAllows)
{
    const struct {
        int index;
        bool paymentInfo;
        QStringList deleteLabels;
        const char16_t *totals;
    } cases[] = {
        {0, true, {u"Delete Item"_s, u"Delete Item"_s}, u"25423.72 + 4576.28 - 0.4 = 29999.6"},
        {1, false, {u"Cancel Invoice"_s}, u"8474.58 + 1525.42 - 0.0 = 10000.25"},
        {2, false, {u"Delete Item"_s, u"Delete Item"_s, u"Delete Item"_s}, u"25423.72 + 4576.28 - 0.4 = 29999.6"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        Tab1Display card(c.index, controller.get());
        // A card has no body until its expand button is clicked.
        EXPECT_EQ(card.expanded(), nullptr) << "cards start collapsed";
        card.expandButton()->click();
        ASSERT_NE(card.expanded(), nullptr);
        InvoiceBody *body = card.expanded();
        // For inv-a the totals read as taxable value plus tax minus discount: 25423.72 + 4576.28 =
        // 30000.00, and less 0.4 that gives 29999.6.
        EXPECT_EQ(body->totals()->text(), QString::fromUtf16(c.totals));
        EXPECT_EQ(button(body, SaleCardAction::PaymentInfo) != nullptr, c.paymentInfo);
        ASSERT_NE(button(body, SaleCardAction::AddNew), nullptr);
        ASSERT_NE(button(body, SaleCardAction::Edit), nullptr);
        EXPECT_EQ(button(body, SaleCardAction::AddNew)->text(), u"Add New");
        EXPECT_EQ(button(body, SaleCardAction::Edit)->text(), u"Edit");
        if (c.paymentInfo) {
            EXPECT_EQ(button(body, SaleCardAction::PaymentInfo)->text(), u"Payment Info");
        }
        // Delete buttons show their action only as a tooltip, so the labels are gathered from
        // there.
        QStringList labels;
        for (InvoiceLine *line : body->lines())
            labels << line->deleteButton()->toolTip();
        EXPECT_EQ(labels, c.deleteLabels);
    }
}

// The invoice is expanded through the controller before the card exists, so the card must read the
// expanded state when it is built.
TEST_F(SaleRowsTest, UnitLinesShowThePlainSkuAndThePriceSplitInInvoiceOrder)
{
    controller->toggleExpanded(2);
    Tab1Display card(2, controller.get());
    ASSERT_NE(card.expanded(), nullptr);
    const QList<InvoiceLine *> lines = card.expanded()->lines();
    ASSERT_EQ(lines.size(), 3);
    const struct {
        const char16_t *sku;
        const char16_t *price;
        bool initials;
    } expected[] = {
        {u"861234500000045", u"12711.86 + 2288.14[18%] - 0.0 = 15000.0", false},
        // Billed with the SKU hidden: the shop still sees it.
        {u"861234500000052", u"12711.86 + 2288.14[18%] - 50.0 = 14950.0", false},
        {u"861234500000060", u"12711.86 + 2288.14[18%] - 0.0 = 15000.0", true},
    };
    // The second unit's discount gives 15000.0 - 50.0 = 14950.0; the third has no picture, so a
    // text avatar of initials stands in its place.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i]->skuLabel()->text(), QString::fromUtf16(expected[i].sku));
        EXPECT_EQ(lines[i]->priceLabel()->text(), QString::fromUtf16(expected[i].price));
        EXPECT_EQ(lines[i]->subTextLabel()->text(), u"Orvane | Midnight Black");
        EXPECT_EQ(lines[i]->findChild<MyTextAvatar *>() != nullptr, expected[i].initials);
    }
}

// Edit navigates to the common form page with the edit title and records the invoice id as the
// edit reference; Payment Info opens the same page with the invoice kept in paymentInvoice and its
// total in the title.
TEST_F(SaleRowsTest, EditAndPaymentInfoButtonsOpenTheirFormsForTheCardsInvoice)
{
    Tab1Display card(0, controller.get());
    card.expandButton()->click();
    button(card.expanded(), SaleCardAction::Edit)->click();
    settleEvents();
    ASSERT_EQ(navigator->currentName(), u"/common-area");
    EXPECT_EQ(registry->existing<CommonAreaController>()->pageTitle(), u"Edit Sale Invoice");
    EXPECT_EQ(controller->formEditReference(), u"inv-a");
    // Going back returns to the list, so the second click starts from the same screen.
    navigator->back();
    settleEvents();

    button(card.expanded(), SaleCardAction::PaymentInfo)->click();
    settleEvents();
    ASSERT_EQ(navigator->currentName(), u"/common-area");
    ASSERT_TRUE(controller->paymentInvoice.has_value());
    EXPECT_EQ(controller->paymentInvoice->id, u"inv-a");
    EXPECT_EQ(registry->existing<CommonAreaController>()->pageTitle(), u"New Payment Info : Total : ₹30,000.00");
}

// Expansion is kept in the controller by invoice id. Recycling the card to another index must drop
// the body, and returning to index 0 must bring it back.
TEST_F(SaleRowsTest, ExpansionBelongsToTheInvoiceNotToTheRecycledCard)
{
    Tab1Display card(0, controller.get());
    card.expandButton()->click();
    EXPECT_TRUE(controller->isExpanded(u"inv-a"_s));
    card.setIndex(1);
    EXPECT_EQ(card.expanded(), nullptr) << "the recycled card shows the next invoice collapsed";
    card.setIndex(0);
    EXPECT_NE(card.expanded(), nullptr);
    // A second click collapses the card, which clears the controller's record as well as the body.
    card.expandButton()->click();
    EXPECT_FALSE(controller->isExpanded(u"inv-a"_s));
    EXPECT_EQ(card.expanded(), nullptr);
}

// The list area gets the same row builder that the view uses, so the card in row 0 comes from the
// list itself.
TEST_F(SaleRowsTest, ExpandingACardInTheListMeasuresItsRowAgain)
{
    MyTab1DisplayArea area(controller.get(), true, true, {}, {}, global.get());
    area.setRowBuilder(tab1Rows);
    area.resize(1000, 700);
    area.show();
    settleEvents();
    toolkit::VirtualList *list = area.list();
    ASSERT_EQ(list->rowCount(), 3);
    auto *card = qobject_cast<Tab1Display *>(list->rowWidget(0));
    ASSERT_NE(card, nullptr);
    const int collapsed = list->rowHeight(0);
    // After the expand, the list may rebuild or reuse the row widget, so the card is looked up
    // again rather than trusting the old pointer.
    card->expandButton()->click();
    settleEvents();
    auto *again = qobject_cast<Tab1Display *>(list->rowWidget(0));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->expanded(), nullptr);
    EXPECT_GT(list->rowHeight(0), collapsed);
    // Only the clicked invoice expands; row 1 stays collapsed.
    EXPECT_EQ(qobject_cast<Tab1Display *>(list->rowWidget(1))->expanded(), nullptr);
}

// Deleting one unit of the two-unit inv-a sends deleteSaleSingle with that unit's stockId;
// deleting the only unit of inv-b sends cancelInvoice with the list of stockIds instead.
TEST_F(SaleRowsTest, LineDeleteRemovesAUnitOrCancelsAOneUnitInvoice)
{
    const struct {
        int index;
        int line;
        const char *label;
        const char *request;
    } cases[] = {
        {0, 1, "Delete Item",
         R"(POST custom/deleteSaleSingle {"skipMiddleWare":true,"invId":"inv-a","stockId":"unit-a2"})"},
        {1, 0, "Cancel Invoice",
         R"(POST custom/cancelInvoice {"skipMiddleWare":true,"invId":"inv-b","stockIds":["unit-b1"]})"},
    };
    // Both endpoints are scripted once for the whole test, since each case calls a different one.
    server.script("custom/deleteSaleSingle", LoopbackServer::Reply::with(200, R"({"message":"Item Deleted"})"));
    server.script("custom/cancelInvoice", LoopbackServer::Reply::with(200, R"({"message":"Invoice Cancelled"})"));
    // The server keeps every request across cases, so calls holds the running total: the first
    // case waits for one request and the second for two, and sent().back() is the newest request.
    int calls = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        controller->calls.clear();
        ui.shown.clear();
        Tab1Display card(c.index, controller.get());
        card.expandButton()->click();
        InvoiceLine *line = card.expanded()->lines().at(c.line);
        answer(line, QString::fromLatin1(c.label));
        ASSERT_TRUE(waitSettled(++calls));
        ASSERT_EQ(sent().size(), std::size_t(calls));
        EXPECT_EQ(sent().back(), c.request);
        EXPECT_EQ(ui.shown.size(), 1);
        EXPECT_TRUE(ui.shown.value(0).startsWith(u"toast success: "_s)) << ui.shown.value(0).toStdString();
        // The list that feeds both tabs starts over.
        EXPECT_EQ(controller->calls, QStringList{u"fetch1 Server"_s});
        // The refetch empties the list data, so refill puts the fixture back before the next case
        // builds its card.
        EXPECT_TRUE(controller->tab1Data.isEmpty());
        refill();
    }
}

// Cancelling the confirmation shows nothing. With delete_data turned off, the same confirmation
// answered with Delete Item gives only a Limited Access warning.
TEST_F(SaleRowsTest, LineDeleteSendsNothingWhenCancelledOrWithoutTheDeleteRight)
{
    Tab1Display card(0, controller.get());
    card.expandButton()->click();
    answer(card.expanded()->lines().at(0), u"Cancel"_s);
    EXPECT_TRUE(ui.shown.isEmpty());

    // The right is asked after the confirmation.
    signInWith({{"delete_data", false}});
    answer(card.expanded()->lines().at(0), u"Delete Item"_s);
    EXPECT_EQ(ui.shown, QStringList{u"toast warning: Limited Access!"_s});
    // The short wait leaves time for a request to arrive, so a count of zero means nothing was
    // sent, not just nothing yet.
    QTest::qWait(50);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(controller->calls.isEmpty());
}

// The reply is held at the server until both the card and the controller are gone, then released;
// the late reply must show no toast and start no refetch.
TEST_F(SaleRowsTest, DeleteReplyAfterTheControllerHasGoneDoesNothing)
{
    server.script("custom/deleteSaleSingle",
                  LoopbackServer::Reply::with(200, R"({"message":"Item Deleted"})").heldBack());
    {
        // The card lives in an inner scope, so it is destroyed before the controller it points to.
        Tab1Display card(0, controller.get());
        card.expandButton()->click();
        answer(card.expanded()->lines().at(0), u"Delete Item"_s);
        ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    }
    controller.reset();
    server.release();
    // waitSettled(1) waits until the one held request has been answered after the release.
    ASSERT_TRUE(waitSettled(1));
    EXPECT_TRUE(ui.shown.isEmpty()) << "no toast and no refetch for a screen that has gone";
}

// The invoice number opens the print page from either card kind. The contact sent is the business
// calling code followed by the customer's number, for example 91 and 9800000002 give 919800000002.
TEST_F(SaleRowsTest, InvoiceNumberOpensThePrintPageWithTheCustomersFullContact)
{
    const struct {
        bool details;
        int index;
        const char16_t *contact;
        const char16_t *email;
    } cases[] = {
        {false, 0, u"919800000001", u"member1@example.com"},
        {true, 1, u"919800000002", u"ravi@example.com"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        // Owning the card through a QWidget pointer lets both card kinds share one loop body,
        // while the link pointer keeps its own type.
        std::unique_ptr<QWidget> card;
        QToolButton *link = nullptr;
        if (c.details) {
            auto *row = new Tab2Display(c.index, controller.get());
            link = row->head()->invoiceLink();
            card.reset(row);
        } else {
            auto *row = new Tab1Display(c.index, controller.get());
            link = row->head()->invoiceLink();
            card.reset(row);
        }
        link->click();
        settleEvents();
        ASSERT_EQ(navigator->currentName(), u"/print");
        const QVariantMap arguments = navigator->currentArguments();
        EXPECT_EQ(arguments.value(u"selectedId"_s).toString(), invoice(c.index).id);
        EXPECT_EQ(arguments.value(u"selectedType"_s).toString(), u"sale_invoice");
        EXPECT_EQ(arguments.value(u"useEmail"_s).toString(), QString::fromUtf16(c.email));
        EXPECT_EQ(arguments.value(u"customerContact"_s).toString(), QString::fromUtf16(c.contact));
        // Going back after each case makes the next click start from the list screen again.
        navigator->back();
        settleEvents();
    }

    // A calling code stored with "+" or a space still reaches the server as digits alone.
    global->businessInfo->countryCode = u"+ 91"_s;
    // printArguments is called directly, so the new calling code needs no new click: "+ 91" keeps
    // only its digits and gives the same 919800000001.
    EXPECT_EQ(controller->printArguments(invoice(0)).value(u"customerContact"_s).toString(), u"919800000001");
}

// The contact button opens a tel URL through the fake launcher; only the end of the URL is
// checked, so whatever comes before the number is left open.
TEST_F(SaleRowsTest, ContactButtonCallsTheCustomer)
{
    Tab1Display card(1, controller.get());
    card.head()->contact()->click();
    ASSERT_EQ(fakes.urlLauncher.opened().size(), 1);
    EXPECT_EQ(fakes.urlLauncher.opened().first().scheme(), u"tel");
    EXPECT_TRUE(fakes.urlLauncher.opened().first().toString().endsWith(u"9800000002"_s));
}

// Each unit gets its own info bar in stock order, and the SKU button ends with " | " as a
// separator before the description.
TEST_F(SaleRowsTest, DetailCardListsEveryUnitInInvoiceOrder)
{
    Tab2Display card(2, controller.get());
    const QList<UnitInfoBar *> units = card.units();
    ASSERT_EQ(units.size(), 3);
    const QStringList skus{u"861234500000045 | "_s, u"861234500000052 | "_s, u"861234500000060 | "_s};
    const QStringList descriptions{u"Orvane | Orvane Note 12 | Midnight Black | 18%"_s,
                                   u"Orvane | Orvane Pad 5 | Midnight Black | 18%"_s,
                                   u"Orvane | Orvane Buds | Midnight Black | 18%"_s};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(units[i]->skuButton()->text(), skus[i]);
        EXPECT_EQ(units[i]->description()->text(), descriptions[i]);
    }
    // Recycled for an invoice of one unit, the card drops the other lines.
    card.setIndex(1);
    // setIndex(1) must cut the bars down to inv-b's single unit instead of leaving the other two
    // in place.
    ASSERT_EQ(card.units().size(), 1);
    EXPECT_EQ(card.units().first()->skuButton()->text(), u"861234500000037 | ");
}

// Given Sale Details cards in the list, when the date range brings other invoices (other numbers of units) to the
// same rows, then each recycled card is measured again: its row is as tall as a card built afresh for that invoice.
TEST_F(SaleRowsTest, DetailRowsTakeTheHeightOfTheirNewInvoiceWhenTheListIsReplaced)
{
    MyTab2DisplayArea area(controller.get(), true, true, {}, global.get());
    area.setRowBuilder(tab2Rows);
    area.resize(1000, 700);
    area.show();
    settleEvents();
    toolkit::VirtualList *list = area.list();
    const QList<SaleInvoice> invoices = controller->tab2Data.items();
    ASSERT_EQ(list->rowCount(), invoices.size());

    // freshHeight builds a throwaway card for a row at the viewport's width and measures it the
    // way a list would: heightForWidth when the card supports it, otherwise its size hint.
    auto freshHeight = [&](int index) {
        // The index reads tab2Data, which has already been reset to the new order when this runs,
        // so the card measures the invoice now in that row.
        Tab2Display fresh(index, controller.get(), list->viewport());
        fresh.ensurePolished();
        const int width = list->viewport()->width();
        return fresh.hasHeightForWidth() ? fresh.heightForWidth(width) : fresh.sizeHint().height();
    };
    // The three-unit invoice first, then the one-unit ones, and back: every card serves another invoice each time.
    const QList<QList<int>> orders{{2, 0, 1}, {0, 2, 1}, {1, 0, 2}};
    for (const QList<int> &order : orders) {
        QList<SaleInvoice> next;
        for (int i : order)
            next.append(invoices.at(i));
        controller->tab2Data.reset(next);
        settleEvents();
        ASSERT_EQ(list->rowCount(), next.size());
        for (int row = 0; row < next.size(); ++row) {
            auto *card = qobject_cast<Tab2Display *>(list->rowWidget(row));
            ASSERT_NE(card, nullptr);
            ASSERT_EQ(card->units().size(), next.at(row).stock.size());
            EXPECT_EQ(list->rowHeight(row), freshHeight(row)) << "row " << row << " of " << next.at(row).stock.size();
            // The card's own height must match its row, not only the list's record of that height.
            EXPECT_EQ(card->height(), list->rowHeight(row));
        }
    }
}

} // namespace
