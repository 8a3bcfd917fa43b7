// Given a saved invoice, when "Add New" adds a unit to it, then the form needs the edit right, starts with no unit,
// takes only a unit looked up on it, and posts the unit's amounts at 2 decimals.
#include "loopback_sale.h"

#include <QToolButton>

#include "modules/allSale/controllers/sale_forms.h"
#include "modules/allSale/views/sale_item_form.h"

using namespace Qt::StringLiterals;

namespace new_sale_test {
namespace {

// The unit added later is split like a cart line: GST rounded once, basic = price − GST.
TEST(AddSaleLaterBody, GstComesOutOfTheUndiscountedPriceAndEveryAmountHasTwoDecimals)
{
    const struct {
        double price;
        int gstPercent;
        double discount;
        double basic;
        double gst;
        double saleDiscount;
        double selling;
    } cases[] = {
        {1000, 18, 0, 847.46, 152.54, 0, 1000},
        {1000, 18, 50, 847.46, 152.54, 50, 950},
        {1000, 12, 50, 892.86, 107.14, 50, 950},
        {500, 0, 0.125, 500, 0, 0.13, 499.87},
        {15999, 18, 0, 13558.47, 2440.53, 0, 15999},
        // GST exactly 2187.465: rounded once, away from zero; the basic is what is left (not 7812.38 as well).
        {9999.84, 28, 0, 7812.37, 2187.47, 0, 9999.84},
        {999, 18, 9.99, 846.61, 152.39, 9.99, 989.01},
        {333.33, 18, 0.005, 282.48, 50.85, 0.01, 333.32},
    };
    for (const auto &c : cases) {
        StockProduct unit;
        unit.id = u"u42"_s;
        unit.product.productType.gstPercent = c.gstPercent;
        const nlohmann::ordered_json body =
            sale_forms::addSaleLaterBody(unit, {c.price, c.discount, true}, u"9876543210"_s, u"inv7"_s);
        const nlohmann::ordered_json expected = {
            {"productId", "u42"},         {"saleBasicPrice", c.basic},
            {"saleGstAmount", c.gst},     {"saleDiscount", c.saleDiscount},
            {"sellingPrice", c.selling},  {"hideSku", true},
            {"currentStatus", "soldOut"}, {"saleContact", "9876543210"},
            {"useUpdateWhere", "inv7"},   {"skipMiddleWare", true},
        };
        EXPECT_EQ(body, expected) << c.price << " at " << c.gstPercent << "% less " << c.discount;
    }
}

class AddItemLaterTest : public LoopbackSaleTest {
protected:
    CommonAreaView *openAddNew()
    {
        controller->addItemLater(u"9876543210"_s, u"inv7"_s);
        settle();
        return qobject_cast<CommonAreaView *>(navigator->currentPage());
    }
};

TEST_F(AddItemLaterTest, NeedsTheEditRight)
{
    global->staffInfo->accessLevel.activityControls = {{"add_data", true}, {"edit_data", false}};
    EXPECT_EQ(openAddNew(), nullptr);
    EXPECT_EQ(routes(), QStringList{u"/dashboard"_s});
    EXPECT_EQ(toasts(), QStringList{u"toast warning: Limited Access!"_s});
}

TEST_F(AddItemLaterTest, StartsWithoutTheUnitOfAnEarlierLookUpAndRefusesToSaveWithoutOne)
{
    // A unit looked up on the cart page, then the page left.
    ASSERT_NE(openCart(), nullptr);
    lookUp(u"SKU-E0001"_s);
    ASSERT_TRUE(controller->newSale().selectedUnit.has_value());
    navigator->back();
    settle();

    CommonAreaView *page = openAddNew();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->controller()->pageTitle(), u"New Sale Item"_s);
    EXPECT_EQ(controller->formEditReference(), u"inv7"_s);
    EXPECT_FALSE(controller->invoiceChanges().selectedUnit.has_value());
    EXPECT_EQ(itemForm()->findChild<QWidget *>(u"addToCart"_s), nullptr);
    EXPECT_EQ(itemText(u"skuHelp"_s), QString());

    // A complete form whose SKU was never looked up here.
    skuField()->setText(u"SKU-E0001"_s);
    field(itemForm(), u"sellingPrice"_s)->setText(u"1000"_s);
    page->controller()->commonButtonClick();
    settle();
    EXPECT_EQ(lastToast(), u"toast error: No Product Selected"_s);
    EXPECT_FALSE(global->isProcessing.value());
    EXPECT_TRUE(requestsTo("custom/addSaleLater").empty());
    EXPECT_EQ(navigator->currentPage(), page) << "the form stays open";
}

// Given the SKU, price and discount left empty, when each item form is checked, then the form that adds a unit to a
// saved invoice says each field is empty, while the cart's form says the SKU is short and the amounts not numbers.
TEST_F(AddItemLaterTest, EmptyFieldsSayTheyAreEmptyOnlyWhereAUnitIsAddedToAnInvoice)
{
    const QString empty = u"This field cannot be empty."_s;
    const struct {
        bool addsToInvoice;
        QString sku, price, discount;
    } cases[] = {
        {true, empty, empty, empty},
        {false, u"Value must have a length greater than or equal to 6"_s, u"Value must be numeric."_s,
         u"Value must be numeric."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.addsToInvoice ? "added to an invoice" : "the cart");
        if (c.addsToInvoice)
            ASSERT_NE(openAddNew(), nullptr);
        else
            ASSERT_NE(openCart(), nullptr);
        ASSERT_NE(itemForm(), nullptr);
        auto *form = itemForm()->findChild<SaleItemForm *>();
        ASSERT_NE(form, nullptr);
        for (const char *name : {"skuHelp", "sellingPrice", "discount"})
            field(form, QString::fromLatin1(name))->setText(QString());
        EXPECT_FALSE(form->check());
        EXPECT_EQ(field(form, u"skuHelp"_s)->errorText(), c.sku);
        EXPECT_EQ(field(form, u"sellingPrice"_s)->errorText(), c.price);
        EXPECT_EQ(field(form, u"discount"_s)->errorText(), c.discount);
        navigator->back();
        settle();
    }
}

TEST_F(AddItemLaterTest, SavesTheLookedUpUnitOnTheInvoiceThenClosesAndForgetsIt)
{
    server.script("custom/addSaleLater", Reply::with(200, R"({"message":"Unit Added","data":{"_id":"inv7"}})"));
    CommonAreaView *page = openAddNew();
    ASSERT_NE(page, nullptr);
    lookUp(u"SKU-L0001"_s);
    ASSERT_TRUE(controller->invoiceChanges().selectedUnit.has_value());
    EXPECT_EQ(itemText(u"sellingPrice"_s), u"1000.0"_s);
    field(itemForm(), u"discount"_s)->setText(u"50"_s);

    page->controller()->commonButtonClick();
    ASSERT_TRUE(waitFor([&] { return routes() == QStringList{u"/dashboard"_s}; }));
    settle();
    const auto sent = requestsTo("custom/addSaleLater");
    ASSERT_EQ(sent.size(), 1u);
    const nlohmann::ordered_json expected = nlohmann::ordered_json::parse(
        R"({"productId":"id-SKU-L0001","saleBasicPrice":847.46,"saleGstAmount":152.54,"saleDiscount":50.0,)"
        R"("sellingPrice":950.0,"hideSku":false,"currentStatus":"soldOut","saleContact":"9876543210",)"
        R"("useUpdateWhere":"inv7","skipMiddleWare":true})");
    EXPECT_EQ(nlohmann::ordered_json::parse(sent[0].body), expected);
    EXPECT_TRUE(toasts().contains(u"toast success: Unit Added"_s));
    EXPECT_FALSE(controller->invoiceChanges().selectedUnit.has_value());
    EXPECT_FALSE(global->isProcessing.value());
}

} // namespace
} // namespace new_sale_test
