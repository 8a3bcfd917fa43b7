// The cards of "Vendor Purchase" and the later changes of a purchase invoice (a unit taken off, the invoice
// cancelled, its header edited, a unit added), against a scripted loopback server, with the form page on a
// navigator offscreen.
#include "lockedFiles/common_utils_forms.h"
#include "modules/allPurchase/controllers/all_purchase_controller.h"
#include "modules/allPurchase/controllers/purchase_invoice_changes.h"
#include "modules/allPurchase/controllers/purchase_invoice_rows.h"
#include "modules/allPurchase/views/purchase_forms.h"
#include "modules/allPurchase/views/purchase_invoice_cards.h"
#include "modules/allPurchase/views/purchase_invoice_forms.h"

#include "dynamicFiles/commonArea/controllers/common_area_controller.h"
#include "lockedFiles/cards/invoice_fold_card.h"
#include "lockedFiles/common_utils.h"
#include "lockedFiles/common_widgets.h"
#include "lockedFiles/kit/app_context.h"
#include "testlib/events.h"
#include "testlib/frame_support.h"
#include "testlib/line_amount_cases.h"
#include "testlib/screen_page_fixture.h"
#include "toolkit/confirmation.h"
#include "toolkit/widgets/searchable_drop_down.h"

#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
namespace changes = purchase_invoice_changes;

namespace {

// The list's fetches written down instead of sent, so a test sees which tab was started over.
class RecordingPurchaseController : public AllPurchaseController {
public:
    using AllPurchaseController::AllPurchaseController;
    QStringList calls;
    void fetchDataTab1(const QString &reason) override { calls << u"fetch1 "_s + reason; }
    void fetchDataTab2(const QString &reason) override { calls << u"fetch2 "_s + reason; }
};

purchase_invoice::Stock unit(const QString &id, const QString &sku, const QString &status)
{
    purchase_invoice::Stock line;
    line.id = id;
    line.sku = sku;
    line.currentStatus = status;
    line.purchaseSource = u"Vendor"_s;
    line.basicPrice = 1000;
    line.gstAmount = 180;
    line.gstPercent = 18;
    line.costPrice = 1180;
    line.product.modelName = u"Kestrel A12"_s;
    line.product.brand.valueName = u"Orvane"_s;
    line.pcolor.valueName = u"Black"_s;
    return line;
}

// inv-1: two units in stock; inv-2: three units, the second sold; inv-3: one unit in stock, an exchange in.
QList<PurchaseInvoice> invoices()
{
    PurchaseInvoice two;
    two.id = u"inv-1"_s;
    two.memberId.memberName = u"Metro Distributors"_s;
    two.memberId.memberContact = u"9811122233"_s;
    two.memberId.memberType = u"Vendor"_s;
    two.invNumber = u"INV/0042"_s;
    two.invDate = *records::DateTimeValue::fromUtcFields(2026, 12, 14, 10);
    two.finalQty = 2;
    two.finalBasicPrice = 2000;
    two.finalGstAmount = 360;
    two.finalSubTotal = 2360;
    two.finalNetAmount = 2373;
    two.finalRoundOff = u"+0.5"_s;
    two.invDiscount = 0;
    two.invAddCharges = 12.5;
    two.transaction.id = u"trans-1"_s;
    two.stock = {unit(u"u1"_s, u"SKU0001"_s, u"inStock"_s), unit(u"u2"_s, u"SKU0002"_s, u"inStock"_s)};

    PurchaseInvoice three = two;
    three.id = u"inv-2"_s;
    three.transaction.id = u"trans-2"_s;
    three.stock = {unit(u"u3"_s, u"SKU0003"_s, u"inStock"_s), unit(u"u4"_s, u"SKU0004"_s, u"soldOut"_s),
                   unit(u"u5"_s, u"SKU0005"_s, u"inStock"_s)};

    PurchaseInvoice one = two;
    one.id = u"inv-3"_s;
    one.memberId.memberType = u"Barter"_s;
    one.transaction.id = u"trans-3"_s;
    one.stock = {unit(u"u6"_s, u"SKU0006"_s, u"inStock"_s)};
    one.stock[0].purchaseSource = u"Barter"_s;
    return {two, three, one};
}

class PurchaseInvoiceTest : public testlib::ScreenPageTest<RecordingPurchaseController> {
protected:
    void SetUp() override
    {
        ScreenPageTest::SetUp();
        showScreen(QSize(1200, 800));

        controller = made<RecordingPurchaseController>();
        // What the Purchase screen's view does: the later changes' forms open when asked for.
        purchase_invoice_forms::openOnRequest(&controller->invoiceChanges(), controller.get());
        refill();
        ProductModel model;
        model.id = u"model-1"_s;
        model.modelName = u"Kestrel A12"_s;
        model.productType.gstPercent = 18;
        model.pcolors = {u"colour-1"_s};
        controller->entry().typeModels.reset({model});
    }

    void TearDown() override
    {
        server.endResponders();
        toolkit::confirmation::clearScript();
        ScreenPageTest::TearDown();
    }

    PurchaseInvoiceChanges &changes() { return controller->invoiceChanges(); }

    // "Vendor Purchase" holds the three invoices again, as after a load (a change's reload empties it).
    void refill()
    {
        controller->isLoadingTab1.set(false);
        controller->tab1Data.reset(invoices());
        controller->tab1MoreData.set(false);
    }
    CommonAreaController *page() const { return registry->existing<CommonAreaController>(); }

    void withGst(qint64 gstPercent)
    {
        ProductModel model = controller->entry().typeModels.at(0);
        model.productType.gstPercent = gstPercent;
        controller->entry().typeModels.reset({model});
        controller->entry().pickModel(model.id);
    }

    bool waitForRequests(std::size_t count)
    {
        return waitFor([&] { return server.requestCount() >= count && !global->isProcessing(); });
    }

    template <class Field>
    Field *field(const QString &name) const
    {
        QWidget *shown = navigator->currentPage();
        return shown ? shown->findChild<Field *>(name) : nullptr;
    }
};

// The price of a unit added later is split as the purchase entry splits it: to the paisa, basic + GST = cost.
TEST_F(PurchaseInvoiceTest, AddedUnitPriceSplit)
{
    const struct {
        const char *format;
        qint64 gst;
        const char16_t *price;
        purchase_calculation::PriceParts parts;
    } cases[] = {
        {"IN", 18, u"1180", {1000.0, 180.0, 1180.0}}, {"EX", 18, u"1000", {1000.0, 180.0, 1180.0}},
        {"IN", 12, u"999", {891.96, 107.04, 999.0}},  {"EX", 28, u"99.99", {99.99, 28.0, 127.99}},
        {"IN", 0, u"1500.5", {1500.5, 0.0, 1500.5}},  {"EX", 0, u"1500.5", {1500.5, 0.0, 1500.5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.gst));
        withGst(c.gst);
        const std::optional<purchase_calculation::PurchaseCart> line = controller->entry().typedLine(
            {u"colour-1"_s, u"NEW0001"_s, QString::fromLatin1(c.format), QString::fromUtf16(c.price)});
        ASSERT_TRUE(line);
        EXPECT_EQ(line->amounts, c.parts);
    }
}

// A line offers its delete only while its unit is in stock: "Cancel Invoice" as the only unit of an invoice whose
// units are all in stock, "Delete Item" otherwise; the card writes the amounts plainly and the net as a price.
TEST_F(PurchaseInvoiceTest, CardTextsAndDeleteLabels)
{
    const QList<PurchaseInvoice> all = invoices();
    const struct {
        int invoice;
        QStringList labels;
        bool allInStock;
    } cases[] = {
        {0, {u"Delete Item"_s, u"Delete Item"_s}, true},
        {1, {u"Delete Item"_s, QString(), u"Delete Item"_s}, false},
        {2, {u"Cancel Invoice"_s}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.invoice);
        const InvoiceBodyValues body = purchase_invoice_rows::bodyValues({}, all[c.invoice]);
        QStringList labels;
        for (const InvoiceLineValues &line : body.lines)
            labels << line.deleteLabel;
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(changes::allInStock(all[c.invoice]), c.allInStock);
    }
    // A sold unit alone on its invoice offers nothing.
    EXPECT_EQ(changes::deleteLabel(unit(u"u9"_s, u"SKU9"_s, u"soldOut"_s), 1, false), QString());

    const InvoiceHeadValues head = purchase_invoice_rows::headValues(all[0]);
    EXPECT_EQ(head.title, u"Metro Distributors"_s);
    EXPECT_EQ(head.contact, u"9811122233"_s);
    EXPECT_EQ(head.amount, common_utils::indianPriceFormat(2373.0));
    EXPECT_EQ(head.number, u"INV/0042"_s);
    EXPECT_EQ(head.quantity, u"2 PC"_s);
    EXPECT_TRUE(head.sameAtEveryWidth);
    EXPECT_EQ(head.date.day, u"14"_s);
    const InvoiceBodyValues body = purchase_invoice_rows::bodyValues({}, all[1]);
    // The lines' sum alone: the charges and the round-off are in the net on the card's amount.
    EXPECT_EQ(body.totals, u"2000.0 + 360.0 = 2360.0"_s);
    EXPECT_EQ(body.lines[1].priceText, u"1000.0 + 180.0[18%] = 1180.0"_s);
    EXPECT_EQ(body.lines[1].subText, u"Orvane | Black | "_s);
    EXPECT_EQ(body.lines[1].status, u"soldOut"_s);
    EXPECT_TRUE(body.lines[1].copyFromSkuOnly);
    ASSERT_EQ(body.buttons.size(), 2);
    EXPECT_EQ(body.buttons[0].label, u"Add New"_s);
    EXPECT_EQ(body.buttons[1].label, u"Edit"_s);
}

// A line's delete asks first, then needs the delete right; a unit among others goes by "deleteSingle", the only
// one cancels the invoice; the message shows and "Vendor Purchase" starts over.
TEST_F(PurchaseInvoiceTest, LineDeleteFromTheCard)
{
    server.script("custom/modifyPurchase", LoopbackServer::Reply::with(200, R"({"message":"SKU Removed"})"));
    server.script("custom/cancelPurchaseInvoice",
                  LoopbackServer::Reply::with(200, R"({"message":"Purchase Invoice Cancelled"})"));
    std::unique_ptr<QWidget> card(purchase_invoice_cards::row(&changes(), 0, nullptr));
    auto *fold = qobject_cast<InvoiceFoldCard *>(card.get());
    ASSERT_NE(fold, nullptr);
    EXPECT_TRUE(fold->head()->dateBlock()->isFilled());
    EXPECT_EQ(fold->body(), nullptr);
    fold->expandButton()->click();
    ASSERT_NE(fold->body(), nullptr);
    ASSERT_EQ(fold->body()->lines().size(), 2);

    // Cancelled at the question: nothing sent.
    toolkit::confirmation::setNextAnswers({false, true, true});
    fold->body()->lines()[1]->deleteButton()->click();
    EXPECT_EQ(server.requestCount(), 0u);
    fold->body()->lines()[1]->deleteButton()->click();
    ASSERT_TRUE(waitFor([this] { return !controller->calls.isEmpty(); }));
    const QList<toolkit::Question> asked = toolkit::confirmation::askedQuestions();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].acceptText, u"Delete Item"_s);
    EXPECT_EQ(asked[1].message, u"You won't be able to revert this!"_s);
    testlib::settleEvents();
    EXPECT_EQ(ui.shown, QStringList{u"toast success: SKU Removed"_s});
    EXPECT_EQ(controller->calls, QStringList{u"fetch1 Server"_s});

    // The only unit of inv-3 (the list holds the invoices again, as after its reload).
    refill();
    std::unique_ptr<QWidget> lone(purchase_invoice_cards::row(&changes(), 2, nullptr));
    auto *loneFold = qobject_cast<InvoiceFoldCard *>(lone.get());
    loneFold->expandButton()->click();
    ASSERT_NE(loneFold->body(), nullptr);
    loneFold->body()->lines()[0]->deleteButton()->click();
    ASSERT_TRUE(waitFor([this] { return controller->calls.size() == 2; }));
    EXPECT_EQ(toolkit::confirmation::askedQuestions().last().acceptText, u"Cancel Invoice"_s);
    const std::vector<std::string> bodies = sent();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(
        bodies[0],
        R"(POST custom/modifyPurchase {"actionType":"deleteSingle","skipMiddleWare":true,"invId":"inv-1","stockId":"u2"})");
    EXPECT_EQ(bodies[1],
              R"(POST custom/cancelPurchaseInvoice {"skipMiddleWare":true,"invId":"inv-3","stockIds":["u6"],)"
              R"("transactionId":"trans-3"})");

    // Without the delete right the question is asked, the warning shown and nothing sent.
    signInWith({{"delete_data", false}});
    ui.shown.clear();
    toolkit::confirmation::setNextAnswers({true});
    loneFold->body()->lines()[0]->deleteButton()->click();
    testlib::settleEvents();
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(ui.shown, QStringList{u"toast warning: Limited Access!"_s});
}

// The edit form starts from the invoice, sends discount and charges as numbers, and offers the cancellation (with
// every unit) only while all units are in stock.
TEST_F(PurchaseInvoiceTest, EditFormSavesTheTypedAmountsAndOffersCancelOnlyWhileAllInStock)
{
    server.script("custom/modifyPurchase",
                  LoopbackServer::Reply::with(200, R"({"message":"Purchase Invoice Updated"})"));
    server.script("custom/cancelPurchaseInvoice",
                  LoopbackServer::Reply::with(200, R"({"message":"Purchase Invoice Cancelled"})"));
    changes().myFormInvoice(u"inv-2"_s);
    testlib::settleEvents();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->pageTitle(), u"Edit Purchase Invoice"_s);
    EXPECT_FALSE(page()->offersDelete()) << "a unit has been sold";
    navigator->back();
    testlib::settleEvents();

    changes().myFormInvoice(u"inv-1"_s);
    testlib::settleEvents();
    ASSERT_TRUE(page() && page()->offersDelete());
    EXPECT_EQ(controller->formEditReference(), u"inv-1"_s);
    auto *discount = field<toolkit::FormField>(u"invDiscount"_s);
    auto *charges = field<toolkit::FormField>(u"invAddCharges"_s);
    auto *number = field<toolkit::FormField>(u"invNumber"_s);
    ASSERT_TRUE(discount && charges && number);
    EXPECT_EQ(discount->text(), u"0.0"_s);
    EXPECT_EQ(charges->text(), u"12.5"_s);
    EXPECT_EQ(field<toolkit::FormField>(u"invDate"_s)->text(), u"Mon, 14-12-2026"_s);

    // Field messages, and nothing sent, for a discount that is not a number or passes the subtotal.
    const struct {
        const char16_t *typed;
        QString message;
    } refusals[] = {{u"12a", u"Value must be numeric."_s},
                    {u"1e3", u"Value must be numeric."_s},
                    {u"-5", u"Value must be 0 or more."_s},
                    {u"2360.01", purchase_calculation::discountFault}};
    for (const auto &r : refusals) {
        discount->setText(QString::fromUtf16(r.typed));
        page()->commonButtonClick();
        testlib::settleEvents();
        EXPECT_EQ(discount->errorText(), r.message);
        EXPECT_EQ(server.requestCount(), 0u);
    }
    // Charges are held to the most the server takes on one amount.
    charges->setText(u"100000000.01"_s);
    discount->setText(u"100"_s);
    page()->commonButtonClick();
    testlib::settleEvents();
    EXPECT_EQ(charges->errorText(), u"Value must be at most ₹10,00,00,000.00."_s);
    EXPECT_EQ(server.requestCount(), 0u);
    charges->setText(u"12.5"_s);
    number->setText(u"INV/0042-A"_s);
    page()->commonButtonClick();
    ASSERT_TRUE(waitForRequests(1));
    testlib::settleEvents();
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], R"(POST custom/modifyPurchase {"actionType":"editInvoice","invId":"inv-1","stockId":"",)"
                         R"("skipMiddleWare":true,"invDate":"2026-12-14","invNumber":"INV/0042-A","invDiscount":"100",)"
                         R"("invAddCharges":"12.5"})");
    EXPECT_EQ(navigator->currentName(), u"/dashboard"_s) << "the form page closed";
    EXPECT_EQ(ui.shown, QStringList{u"toast success: Purchase Invoice Updated"_s});
    EXPECT_EQ(controller->calls, QStringList{u"fetch1 Server"_s});

    // The form page's delete cancels the invoice with every unit.
    refill();
    changes().myFormInvoice(u"inv-1"_s);
    testlib::settleEvents();
    bool ended = false;
    changes().cancelInvoice(invoices()[0], form_page::Handle(page()), [&ended] { ended = true; });
    ASSERT_TRUE(waitFor([&] { return ended; }));
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(sent()[1], R"(POST custom/cancelPurchaseInvoice {"skipMiddleWare":true,"invId":"inv-1",)"
                         R"("stockIds":["u1","u2"],"transactionId":"trans-1"})");
    EXPECT_EQ(navigator->currentName(), u"/dashboard"_s);
}

// The add form needs the edit right, a chosen model and a price that reads as a number; the unit goes with the
// invoice's own source, so an exchange in stays one.
TEST_F(PurchaseInvoiceTest, AddFormNeedsAModelAndANumberAndKeepsTheInvoicesSource)
{
    server.script("custom/modifyPurchase", LoopbackServer::Reply::with(200, R"({"message":"SKU Added"})"));
    signInWith({{"edit_data", false}});
    changes().addItemLater(u"inv-3"_s);
    testlib::settleEvents();
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(ui.shown, QStringList{u"toast warning: Limited Access!"_s});
    EXPECT_EQ(controller->formEditReference(), u"0"_s);

    signInWith(json::object());
    ui.shown.clear();
    changes().addItemLater(u"inv-3"_s);
    testlib::settleEvents();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->pageTitle(), u"New Purchase Item"_s);
    EXPECT_FALSE(page()->offersDelete());
    EXPECT_EQ(field<QWidget>(u"addToCart"_s), nullptr);
    EXPECT_NE(field<MyCard>(u"itemCard"_s), nullptr) << "the unit's fields stand on one card";
    EXPECT_EQ(controller->formEditReference(), u"inv-3"_s);
    const form_page::Handle shown(page());

    // The models of another product type empty "Brand & Model" and "Color" alike.
    SingleValue green;
    green.id = u"colour-1"_s;
    green.valueType = u"color"_s;
    green.valueName = u"Green"_s;
    global->colorValues = {green};
    controller->entry().pickModel(u"model-1"_s);
    testlib::settleEvents();
    auto *colour = field<toolkit::SearchableDropDownField>(u"pcolor"_s);
    ASSERT_NE(colour, nullptr);
    ASSERT_EQ(colour->entries().size(), 1);
    colour->setSelectedEntry(colour->entries().first());
    ASSERT_EQ(colour->text(), u"Green"_s);
    controller->entry().typeModels.reset(QList<ProductModel>(controller->entry().typeModels.items()));
    testlib::settleEvents();
    EXPECT_EQ(field<toolkit::SearchableDropDownField>(u"model"_s)->text(), QString());
    EXPECT_EQ(colour->text(), QString());
    EXPECT_TRUE(colour->entries().isEmpty());

    // The type and model lists open as a dialog 500 wide, as high as its entries need up to 600, on desktop widths,
    // else as a sheet of at most 500 rising from the foot.
    auto *typeList = field<toolkit::SearchableDropDownField>(u"productType"_s);
    const struct {
        QSize window;
        QSize popup;
    } openings[] = {
        {{1400, 900}, {500, 240}},
        {{700, 1200}, {700, 500}},
    };
    for (const auto &o : openings) {
        SCOPED_TRACE(o.window.width());
        typeList->window()->resize(o.window);
        typeList->openPopup();
        ASSERT_NE(typeList->popup(), nullptr);
        EXPECT_EQ(typeList->popup()->size(), o.popup);
        typeList->popup()->close();
    }
    // A long list stops at 600.
    const QList<ProductModel> oneModel = controller->entry().typeModels.items();
    controller->entry().typeModels.reset(QList<ProductModel>(40, oneModel.first()));
    auto *modelList = field<toolkit::SearchableDropDownField>(u"model"_s);
    modelList->window()->resize(1400, 900);
    modelList->openPopup();
    ASSERT_NE(modelList->popup(), nullptr);
    EXPECT_EQ(modelList->popup()->size(), QSize(500, 600));
    modelList->popup()->close();
    controller->entry().typeModels.reset(oneModel);

    // While the models load, a progress indicator stands in the place of "Brand & Model".
    auto *modelField = field<QWidget>(u"model"_s);
    controller->entry().isModelsLoading.set(true);
    auto *busy = modelField->findChild<QWidget *>(u"loadingIndicator"_s);
    ASSERT_NE(busy, nullptr);
    EXPECT_FALSE(busy->isHidden());
    EXPECT_EQ(busy->size(), modelField->size());
    controller->entry().isModelsLoading.set(false);
    EXPECT_TRUE(busy->isHidden());

    controller->entry().pickModel(QString());
    const purchase_entry::ItemValues values{u"colour-1"_s, u"NEW0001"_s, u"IN"_s, u"1180"_s};
    changes().saveItemLater(invoices()[2], values, shown);
    testlib::settleEvents();
    EXPECT_EQ(ui.shown, QStringList{u"toast error: No Product Selected"_s});
    EXPECT_FALSE(global->isProcessing());

    controller->entry().pickModel(u"model-1"_s);
    ui.shown.clear();
    changes().saveItemLater(invoices()[2], {u"colour-1"_s, u"NEW0001"_s, u"IN"_s, u"11,80"_s}, shown);
    testlib::settleEvents();
    EXPECT_EQ(ui.shown, QStringList{u"toast error: Value must be numeric."_s});
    EXPECT_EQ(server.requestCount(), 0u);

    fakes.clock.advance(2000);
    ui.shown.clear();
    changes().saveItemLater(invoices()[2], values, shown);
    ASSERT_TRUE(waitForRequests(1));
    testlib::settleEvents();
    EXPECT_EQ(sent()[0], R"(POST custom/modifyPurchase {"actionType":"addSingle","product":"model-1",)"
                         R"("pcolor":"colour-1","sku":"NEW0001","gstPercent":18,"basicPrice":1000.0,"gstAmount":180.0,)"
                         R"("costPrice":1180.0,"purchaseSource":"Barter","invId":"inv-3","stockId":"",)"
                         R"("skipMiddleWare":true})");
    EXPECT_FALSE(shown.isOpen());
    EXPECT_EQ(ui.shown, QStringList{u"toast success: SKU Added"_s});
    EXPECT_FALSE(controller->entry().pickedModel.has_value());
    EXPECT_EQ(controller->calls, QStringList{u"fetch1 Server"_s});
}

// Given the item form of a purchase, when its price is typed, then anything that is no plain number is "Value must
// be numeric.", and an amount below 0 or above the ₹10 crore a line may carry on the server is refused by name.
TEST(PurchaseItemFormPrice, RefusesWhatTheServerWouldRefuse)
{
    PurchaseItemForm form(nullptr);
    testlib::expectLineAmountField(form, u"dealerPrice"_s);
}

} // namespace
