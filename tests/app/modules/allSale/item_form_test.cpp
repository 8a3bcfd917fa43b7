// Given the cart page of a new sale on a scripted server, when SKUs are typed, looked up and put into the cart, then
// only the unit of the text on screen is ever taken, and a line goes in only with a sound price.
#include "loopback_sale.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QToolButton>

#include <atomic>
#include <map>

#include "lockedFiles/common_widgets.h"
#include "modules/allSale/controllers/sale_calculation.h"

using namespace Qt::StringLiterals;

namespace new_sale_test {
namespace {

class ItemFormTest : public LoopbackSaleTest {};

TEST_F(ItemFormTest, OpensTheCartPageWithTheItemFormOnlyWithTheAddRight)
{
    global->staffInfo->accessLevel.activityControls["add_data"] = false;
    EXPECT_EQ(openCart(), nullptr);
    EXPECT_EQ(routes(), QStringList{u"/dashboard"_s});
    EXPECT_TRUE(toasts().contains(u"toast warning: Limited Access!"_s));

    global->staffInfo->accessLevel.activityControls["add_data"] = true;
    controller->fetchTab1 = nlohmann::ordered_json::object();
    ShoppingView *view = openCart();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(cartPage()->pageTitle(), u"New Sale Info"_s) << "falls back to the list's own title";
    for (const char16_t *name : {u"skuHelp", u"brand", u"model", u"pcolor", u"sku", u"sellingPrice", u"discount"})
        EXPECT_NE(field(itemForm(), QString::fromUtf16(name)), nullptr) << QString::fromUtf16(name).toStdString();
    EXPECT_EQ(itemText(u"discount"_s), u"0"_s);
    EXPECT_NE(itemForm()->findChild<QWidget *>(u"addToCart"_s), nullptr);

    // The speed dial's entries arrive with the delay, in their order.
    EXPECT_TRUE(cartPage()->speedDialChildren.isEmpty());
    fakes.clock.advance(ShoppingController::speedDialFillDelayMs);
    QStringList labels;
    for (const SpeedDialEntry &entry : cartPage()->speedDialChildren.items())
        labels << entry.label;
    EXPECT_EQ(labels, (QStringList{u"Sale Bill"_s, u"Hold"_s, u"Exchange Out"_s}));
}

TEST_F(ItemFormTest, OnlyTheLatestLookUpSelectsAUnitWhenRepliesArriveOutOfOrder)
{
    std::atomic<int> asked{0};
    server.respond("common/getOne", [&asked](const Request &request) {
        // The first look-up is answered only after the second one.
        Reply answer = unitFor(request);
        return ++asked == 1 ? answer.heldBack() : answer;
    });
    ASSERT_NE(openCart(), nullptr);

    // Eight keys typed quickly make one look-up, once the typing has paused.
    type(skuField(), u"SKU1234"_s);
    fakes.clock.advance(AllSaleController::lookupDelayMs - 1);
    settle();
    EXPECT_EQ(server.heldCount(), 0u);
    fakes.clock.advance(1);
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));

    type(skuField(), u"5"_s);
    fakes.clock.advance(AllSaleController::lookupDelayMs);
    ASSERT_TRUE(waitFor([&] { return controller->newSale().selectedUnit.has_value(); }));
    server.release();
    ASSERT_TRUE(waitAllSettled());

    EXPECT_EQ(requestsTo("common/getOne").size(), 2u);
    ASSERT_TRUE(controller->newSale().selectedUnit.has_value());
    EXPECT_EQ(controller->newSale().selectedUnit->sku, u"SKU12345"_s);
    EXPECT_EQ(itemText(u"sku"_s), u"SKU12345"_s);
    EXPECT_EQ(itemText(u"sellingPrice"_s), u"1000.0"_s);
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join(u'\n').toStdString();
}

TEST_F(ItemFormTest, TakesOnlyAUnitWhoseSkuIsTheTypedTextAndAsksForItLiterally)
{
    // What the server answers for each pattern: a server that matches part of a SKU, or ignores case, or finds
    // nothing. A missing entry answers "data": null.
    static const std::map<std::string, std::string> served = {
        {"356789012345678", "356789012345678"},
        {"abc123xyz", "ABC123XYZ"},
        {"356789", "356789012345678"},
        {"35\\.78\\(9\\)\\+", "35.78(9)+"},
    };
    server.respond("common/getOne", [](const Request &request) {
        const auto found = served.find(lookedUpSku(request));
        if (found == served.end())
            return Reply::with(200, R"({"message":"Stock Data","data":null})");
        return Reply::with(200, reply(unitJson("id-" + found->second, found->second), "Stock Data"));
    });
    ASSERT_NE(openCart(), nullptr);

    const struct {
        QString typed;
        std::string pattern;
        QString taken; // "" when nothing may be taken
    } cases[] = {
        {u"356789012345678"_s, "^356789012345678$", u"356789012345678"_s},
        {u"abc123xyz"_s, "^abc123xyz$", u"ABC123XYZ"_s},
        {u"356789"_s, "^356789$", {}},
        {u"35.78(9)+"_s, "^35\\.78\\(9\\)\\+$", u"35.78(9)+"_s},
        {u"999999"_s, "^999999$", {}},
    };
    for (const auto &c : cases) {
        ui.shown.clear();
        const std::size_t before = requestsTo("common/getOne").size();
        lookUp(c.typed);
        // A SKU with no unit to take is asked about once more (in any state) before the warning says why.
        if (c.taken.isEmpty()) {
            ASSERT_TRUE(waitFor([&] { return !toasts().isEmpty(); }));
        }
        const Request asked = requestsTo("common/getOne").at(before);
        const auto body = nlohmann::ordered_json::parse(asked.body);
        EXPECT_EQ(body["useModel"], "PurchaseStock");
        EXPECT_EQ(body["useMessage"], "Stock Data");
        EXPECT_EQ(body["useWhere"]["$and"][0]["sku"]["$regex"], c.pattern) << c.typed.toStdString();
        EXPECT_EQ(body["useWhere"]["$and"][0]["sku"]["$options"], "i");
        EXPECT_EQ(body["useWhere"]["$and"][1], (nlohmann::ordered_json{{"currentStatus", "inStock"}}));
        if (c.taken.isEmpty()) {
            EXPECT_FALSE(controller->newSale().selectedUnit.has_value()) << c.typed.toStdString();
            EXPECT_EQ(toasts(), QStringList{u"toast warning: "_s + c.typed + u" SKU Not Found"_s});
            EXPECT_EQ(itemText(u"sku"_s), QString()) << "nothing of another unit is shown";
        } else {
            ASSERT_TRUE(controller->newSale().selectedUnit.has_value()) << c.typed.toStdString();
            EXPECT_EQ(controller->newSale().selectedUnit->sku, c.taken);
            EXPECT_TRUE(toasts().isEmpty());
        }
    }
}

TEST_F(ItemFormTest, AUnitIsForgottenAsSoonAsTheSkuChangesOrALookUpFails)
{
    ASSERT_NE(openCart(), nullptr);
    lookUp(u"SKU000111"_s);
    ASSERT_TRUE(controller->newSale().selectedUnit.has_value());
    EXPECT_FALSE(itemText(u"brand"_s).isEmpty());

    // Before the next look-up has even started, the unit no longer counts (nor its price): Add To Cart cannot sell
    // it.
    type(skuField(), u"2"_s);
    EXPECT_FALSE(controller->newSale().selectedUnit.has_value());
    EXPECT_EQ(itemText(u"brand"_s), QString());
    EXPECT_EQ(itemText(u"sellingPrice"_s), QString());
    field(itemForm(), u"sellingPrice"_s)->setText(u"1000"_s);
    controller->newSale().addToCart();
    EXPECT_TRUE(controller->newSale().cartItems.isEmpty());
    EXPECT_EQ(lastToast(), u"toast error: No Product Selected"_s);

    // A look-up that fails leaves nothing selected.
    server.respond("common/getOne",
                   [](const Request &) { return Reply::with(500, R"({"message":"Database unavailable"})"); });
    fakes.clock.advance(AllSaleController::lookupDelayMs);
    ASSERT_TRUE(waitFor([&] { return !requestsTo("common/getOne").empty() && sink->shown.size() == 1; }));
    ASSERT_TRUE(waitAllSettled());
    EXPECT_FALSE(controller->newSale().selectedUnit.has_value());
    EXPECT_EQ(sink->shown, QStringList{u"Database unavailable"_s}) << "reported once, by the REST client";
}

TEST_F(ItemFormTest, AddToCartRefusesWithoutAUnitTwiceTheSameSkuAndUnsoundPrices)
{
    ASSERT_NE(openCart(), nullptr);
    lookUp(u"SKU-A0001"_s);
    controller->newSale().addToCart();
    ASSERT_EQ(controller->newSale().cartItems.size(), 1);

    const struct {
        const char *name;
        QString sku; // looked up first unless empty
        QString price;
        QString discount;
        QString toast;
    } cases[] = {
        {"no unit looked up", {}, u"1000"_s, u"0"_s, u"No Product Selected"_s},
        {"same SKU", u"SKU-A0001"_s, u"900"_s, u"10"_s, u"Same SKU Already In Cart"_s},
        {"price 0", u"SKU-B0001"_s, u"0"_s, u"0"_s, sale_calculation::priceFault},
        {"discount above the price", u"SKU-B0001"_s, u"1000"_s, u"1000.5"_s, sale_calculation::discountFault},
        {"negative discount", u"SKU-B0001"_s, u"1000"_s, u"-1"_s, sale_calculation::discountFault},
    };
    for (const auto &c : cases) {
        if (c.sku.isEmpty()) {
            skuField()->setText(u"SKU-C0001"_s);
            controller->newSale().selectedUnit.reset();
        } else {
            lookUp(c.sku);
        }
        field(itemForm(), u"sellingPrice"_s)->setText(c.price);
        field(itemForm(), u"discount"_s)->setText(c.discount);
        ui.shown.clear();
        controller->newSale().addToCart();
        EXPECT_EQ(controller->newSale().cartItems.size(), 1) << c.name;
        EXPECT_EQ(toasts(), QStringList{u"toast error: "_s + c.toast}) << c.name;
    }

    // A sound line: GST out of the undiscounted price, the form back to its start, the unit forgotten.
    lookUp(u"SKU-B0001"_s);
    field(itemForm(), u"sellingPrice"_s)->setText(u"11800"_s);
    field(itemForm(), u"discount"_s)->setText(u"100"_s);
    itemForm()->findChild<QCheckBox *>(u"hideSku"_s)->setChecked(true);
    controller->newSale().addToCart();
    ASSERT_EQ(controller->newSale().cartItems.size(), 2);
    const sale_calculation::SaleCart &line = controller->newSale().cartItems.at(1);
    EXPECT_EQ(line.product.sku, u"SKU-B0001"_s);
    EXPECT_EQ(line.gstPercent, 18);
    EXPECT_DOUBLE_EQ(line.saleGstAmount, 1800.0);
    EXPECT_DOUBLE_EQ(line.saleBasicPrice, 10000.0);
    EXPECT_DOUBLE_EQ(line.saleDiscount, 100.0);
    EXPECT_DOUBLE_EQ(line.sellingPrice, 11700.0);
    EXPECT_TRUE(line.hideSku);
    EXPECT_FALSE(controller->newSale().selectedUnit.has_value());
    EXPECT_EQ(itemText(u"skuHelp"_s), QString());
    EXPECT_EQ(itemText(u"sku"_s), QString());
    EXPECT_EQ(itemText(u"sellingPrice"_s), QString());
    EXPECT_EQ(itemText(u"discount"_s), u"0"_s);
    EXPECT_FALSE(itemForm()->findChild<QCheckBox *>(u"hideSku"_s)->isChecked());

    // Another unit whose SKU differs only in letter case is another SKU to the server: it goes in.
    lookUp(u"sku-a0001"_s);
    field(itemForm(), u"sellingPrice"_s)->setText(u"1000"_s);
    ui.shown.clear();
    controller->newSale().addToCart();
    EXPECT_EQ(toasts(), QStringList());
    ASSERT_EQ(controller->newSale().cartItems.size(), 3);
    EXPECT_EQ(controller->newSale().cartItems.at(2).product.sku, u"sku-a0001"_s);
}

TEST_F(ItemFormTest, CartRowsReadRemoveAndCopyTheLinesOfTheCart)
{
    ASSERT_NE(openCart(), nullptr);
    for (const QString &sku : {u"SKU-R0001"_s, u"SKU-R0002"_s}) {
        lookUp(sku);
        // As the user does: the form's own button.
        auto *add = itemForm()->findChild<RmButton *>(u"addToCart"_s);
        ASSERT_NE(add, nullptr);
        add->button()->click();
    }
    ASSERT_EQ(controller->newSale().cartItems.size(), 2);
    EXPECT_EQ(controller->newSale().saleStockLine(1)->stockProduct.sku, u"SKU-R0002"_s);
    EXPECT_FALSE(controller->newSale().saleStockLine(2).has_value());
    EXPECT_FALSE(controller->newSale().saleStockLine(-1).has_value());

    controller->copySku(u"SKU-R0002"_s);
    EXPECT_EQ(fakes.clipboard.text(), u"SKU-R0002"_s);
    fakes.clock.advance(AllSaleController::skuCopiedDelayMs - 1);
    EXPECT_FALSE(ui.shown.join(u'\n').contains(u"SKU Copied"_s));
    fakes.clock.advance(1);
    EXPECT_EQ(ui.shown.constLast(), u"snack SKU Copied:  (3000 ms)"_s);

    controller->newSale().removeSaleStockLine(0);
    ASSERT_EQ(controller->newSale().cartItems.size(), 1);
    EXPECT_EQ(controller->newSale().saleStockLine(0)->stockProduct.sku, u"SKU-R0002"_s);
    controller->newSale().removeSaleStockLine(5);
    EXPECT_EQ(controller->newSale().cartItems.size(), 1);
}

// The item form used from the keyboard, as at a counter with a scanner: the window is active, keys go wherever the
// focus is, and clicks arrive as the window system delivers them.
class ItemFormKeyboardTest : public LoopbackSaleTest {
protected:
    void SetUp() override
    {
        LoopbackSaleTest::SetUp();
        QApplication::setActiveWindow(navigator.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(navigator.get()));
    }

    // Keys typed into whatever has the focus.
    static void typeIntoFocus(const QString &text) { QTest::keyClicks(static_cast<QWidget *>(nullptr), text); }
    static void pressEnter(QWidget *into) { QTest::keyClick(into, Qt::Key_Return); }

    void clickAt(QWidget *target)
    {
        const QPoint at = target->mapTo(navigator->window(), target->rect().center());
        QTest::mouseClick(navigator->window()->windowHandle(), Qt::LeftButton, {}, at);
        settle();
        // The offscreen platform activates every window it shows, a suggestion list included, and does not hand the
        // activation back when the list hides, as a desktop's window manager does.
        QApplication::setActiveWindow(navigator.get());
    }
};

TEST_F(ItemFormKeyboardTest, SkuFieldHasTheFocusAsSoonAsTheFormOpens)
{
    ASSERT_NE(openCart(), nullptr);
    ASSERT_NE(skuField(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), skuField()->lineEdit());
    typeIntoFocus(u"SKU-K0001"_s);
    EXPECT_EQ(itemText(u"skuHelp"_s), u"SKU-K0001"_s) << "no scanned character is lost";
    fakes.clock.advance(AllSaleController::lookupDelayMs);
    ASSERT_TRUE(waitFor([&] { return controller->newSale().selectedUnit.has_value(); }));
    EXPECT_EQ(controller->newSale().selectedUnit->sku, u"SKU-K0001"_s);
}

TEST_F(ItemFormKeyboardTest, EnterInTheItemFormPressesAddToCart)
{
    ASSERT_NE(openCart(), nullptr);
    const struct {
        const char16_t *sku;
        const char16_t *field; // where Enter is pressed
    } cases[] = {
        {u"SKU-E0001", u"skuHelp"},
        {u"SKU-E0002", u"sellingPrice"},
        {u"SKU-E0003", u"discount"},
        {u"SKU-E0004", u"hideSku"},
    };
    for (const auto &c : cases) {
        lookUp(QString::fromUtf16(c.sku));
        QWidget *target = nullptr;
        if (auto *text = field(itemForm(), QString::fromUtf16(c.field)))
            target = text->lineEdit();
        else
            target = itemForm()->findChild<QCheckBox *>(QString::fromUtf16(c.field));
        ASSERT_NE(target, nullptr) << QString::fromUtf16(c.field).toStdString();
        target->setFocus();
        pressEnter(target);
        ASSERT_FALSE(controller->newSale().cartItems.isEmpty()) << QString::fromUtf16(c.field).toStdString();
        EXPECT_EQ(controller->newSale().cartItems.items().constLast().product.sku, QString::fromUtf16(c.sku));
    }
    EXPECT_EQ(controller->newSale().cartItems.size(), 4);
    EXPECT_EQ(QApplication::focusWidget(), skuField()->lineEdit()) << "ready for the next unit";

    // A read-only field keeps its own Enter.
    lookUp(u"SKU-E0005"_s);
    pressEnter(field(itemForm(), u"brand"_s)->lineEdit());
    EXPECT_EQ(controller->newSale().cartItems.size(), 4);
}

TEST_F(ItemFormKeyboardTest, OpenSuggestionListNeitherSwallowsTheFirstClickOnAddToCartNorItsOwnEnter)
{
    server.respond("common/typeData", [](const Request &) {
        return Reply::with(200, R"({"message":"Type Data","data":["SKU-L0001","SKU-L0002"]})");
    });
    ASSERT_NE(openCart(), nullptr);
    toolkit::TypeAheadField *sku = skuField();
    ASSERT_NE(sku, nullptr);
    QAbstractItemView *list = sku->completer()->popup();

    // The unit is typed, looked up and shown while the suggestion list is still open under the field.
    typeIntoFocus(u"SKU-L0001"_s);
    fakes.clock.advance(AllSaleController::lookupDelayMs);
    ASSERT_TRUE(waitFor([&] { return controller->newSale().selectedUnit.has_value() && list->isVisible(); }));
    ASSERT_TRUE(waitAllSettled());
    ASSERT_TRUE(list->isVisible());
    clickAt(itemForm()->findChild<RmButton *>(u"addToCart"_s)->button());
    EXPECT_FALSE(list->isVisible());
    ASSERT_EQ(controller->newSale().cartItems.size(), 1) << "the first click adds the line";

    // Enter on a highlighted suggestion chooses it and adds nothing (the unit in the cart is offered no more).
    typeIntoFocus(u"SKU-L000"_s);
    ASSERT_TRUE(waitFor([&] { return list->isVisible(); }));
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Down);
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Return);
    settle();
    EXPECT_EQ(itemText(u"skuHelp"_s), u"SKU-L0002"_s);
    EXPECT_EQ(controller->newSale().cartItems.size(), 1);
    EXPECT_FALSE(list->isVisible());
}

// Given a unit in the cart, when the scanner sends a SKU the form refuses (the same unit again, with or without a
// stray space, or a SKU no unit has), then the focus stays in the SKU field with the refused text selected, the unit's
// fields (its price too) are empty, and the next scan replaces the text and goes in with one Enter.
TEST_F(ItemFormKeyboardTest, ARefusedScanIsSelectedSoTheNextScanReplacesIt)
{
    server.respond("common/getOne", [](const Request &request) {
        if (lookedUpSku(request).rfind("NONE", 0) == 0)
            return Reply::with(200, R"({"message":"Stock Data","data":null})");
        return unitFor(request);
    });
    ASSERT_NE(openCart(), nullptr);
    QLineEdit *sku = skuField()->lineEdit();
    const auto scan = [](const QString &code) {
        typeIntoFocus(code);
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Return);
    };
    scan(u"SKU-S0001"_s);
    ASSERT_TRUE(waitFor([&] { return controller->newSale().cartItems.size() == 1; }));

    const struct {
        const char *name;
        QString scanned;
        QString kept; // the field's text after the refusal
        QString toast;
    } cases[] = {
        {"the same unit again", u"SKU-S0001"_s, u"SKU-S0001"_s, u"Same SKU Already In Cart"_s},
        {"the same unit with a trailing space", u"SKU-S0001 "_s, u"SKU-S0001"_s, u"Same SKU Already In Cart"_s},
        {"a SKU no unit has", u"NONE000042"_s, u"NONE000042"_s, u"NONE000042 SKU Not Found"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui.shown.clear();
        // A unit looked up before: its price must not stay for the SKU scanned now.
        lookUp(u"SKU-S0003"_s);
        ASSERT_FALSE(itemText(u"sellingPrice"_s).isEmpty());
        sku->setFocus();
        sku->selectAll();
        scan(c.scanned);
        ASSERT_TRUE(waitFor([&] { return lastToast().contains(c.toast); })) << lastToast().toStdString();
        ASSERT_TRUE(waitAllSettled());
        EXPECT_EQ(QApplication::focusWidget(), sku);
        EXPECT_EQ(sku->text(), c.kept);
        EXPECT_EQ(sku->selectedText(), c.kept);
        EXPECT_EQ(controller->newSale().cartItems.size(), 1);
        if (c.kept.startsWith(u"NONE"_s)) {
            for (const char16_t *unitField : {u"brand", u"model", u"sku", u"sellingPrice"})
                EXPECT_EQ(itemText(QString::fromUtf16(unitField)), QString())
                    << QString::fromUtf16(unitField).toStdString();
        }
    }

    scan(u"SKU-S0002"_s);
    ASSERT_TRUE(waitFor([&] { return controller->newSale().cartItems.size() == 2; }));
    EXPECT_EQ(controller->newSale().cartItems.items().constLast().product.sku, u"SKU-S0002"_s);
}

// Given a unit in the cart, then the SKU suggestions leave it out, whatever the letter case the server gives it in.
TEST_F(ItemFormKeyboardTest, SuggestionsLeaveOutTheUnitsInTheCart)
{
    server.script("common/typeData",
                  Reply::with(200, R"({"message":"Type Data","data":["SKU-T0001","sku-t0001","SKU-T0002"]})"));
    ASSERT_NE(openCart(), nullptr);
    lookUp(u"SKU-T0001"_s);
    controller->newSale().addToCart();
    ASSERT_EQ(controller->newSale().cartItems.size(), 1);
    toolkit::TypeAheadField *sku = skuField();
    QAbstractItemView *list = sku->completer()->popup();
    sku->lineEdit()->setFocus();
    typeIntoFocus(u"SKU-T000"_s);
    ASSERT_TRUE(waitFor([&] { return list->isVisible(); }));
    QStringList offered;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        offered << list->model()->index(row, 0).data().toString();
    EXPECT_EQ(offered, QStringList{u"SKU-T0002"_s});
}

} // namespace
} // namespace new_sale_test
