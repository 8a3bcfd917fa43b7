// The purchase entry's cart and temporary save against a scripted loopback server.
#include "modules/allPurchase/controllers/all_purchase_controller.h"
#include "modules/allPurchase/controllers/purchase_entry.h"

#include "testlib/frame_support.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

class PurchaseEntryTest : public ScreenTest {
protected:
    std::unique_ptr<AllPurchaseController> controller;

    void SetUp() override
    {
        ScreenTest::SetUp();
        controller = made<AllPurchaseController>();
        ProductModel model;
        model.id = u"model-1"_s;
        model.modelName = u"Kestrel A12"_s;
        model.productType.gstPercent = 18;
        model.pcolors = {u"colour-1"_s};
        controller->entry().typeModels.reset({model});
    }

    static purchase_entry::ItemValues item(const QString &sku, const QString &price, const QString &format = u"IN"_s)
    {
        return {u"colour-1"_s, sku, format, price};
    }
};

// A line goes in only for a chosen model, an SKU not yet in the cart and a price that reads as a number; each refusal
// says why and leaves the cart as it was.
TEST_F(PurchaseEntryTest, AddToCartRefusesWithAReason)
{
    PurchaseEntry &entry = controller->entry();
    EXPECT_FALSE(entry.addLine(item(u"SKU0001"_s, u"1180"_s)));
    entry.pickModel(u"model-1"_s);
    ASSERT_TRUE(entry.addLine(item(u"SKU0001"_s, u"1180"_s)));
    struct Case {
        purchase_entry::ItemValues values;
        QString toast;
    };
    const Case cases[] = {
        {item(u"SKU0001"_s, u"500"_s), u"Same SKU Already In Cart"_s},
        {item(u"SKU0002"_s, u"12a"_s), u"Value must be numeric."_s},
        {item(u"SKU0003"_s, u""_s), u"Value must be numeric."_s},
        {item(u"SKU0004"_s, u"-5"_s), u"Value must be numeric."_s},
    };
    for (const Case &c : cases) {
        ui.shown.clear();
        EXPECT_FALSE(entry.addLine(c.values)) << c.values.sku.toStdString();
        EXPECT_EQ(ui.shown, QStringList{u"toast error: "_s + c.toast}) << c.values.sku.toStdString();
    }
    ASSERT_EQ(entry.purchaseCart.size(), 1);
    EXPECT_EQ(entry.purchaseCart.at(0).amounts, (purchase_calculation::PriceParts{1000, 180, 1180}));
    ASSERT_TRUE(entry.addLine(item(u"sku0001"_s, u"1000"_s, u"EX"_s)));
    EXPECT_EQ(entry.cartLine(1)->price, u"1000.0 + 180.0[18%] = 1180.0"_s);

    entry.pickModel(QString());
    ui.shown.clear();
    EXPECT_FALSE(entry.addLine(item(u"SKU0009"_s, u"100"_s)));
    EXPECT_EQ(ui.shown, QStringList{u"toast error: No Product Selected"_s});
}

// Given a line that passes the cart's own checks, when "Add To Cart" asks the server about its SKU, then a SKU a live
// unit holds (in stock, on hold, returned) is refused with what the save's refusal would say, without its "nothing
// was saved", and any other SKU goes in; the look-up names the whole SKU as the server compares it.
TEST_F(PurchaseEntryTest, AddToCartRefusesASkuALiveUnitHoldsAsTheSaveWould)
{
    struct Holder {
        std::string sku; // "": no live unit holds the SKU ("data" null)
        std::string status;
    };
    const struct {
        const char *name;
        QString typed;
        Holder holder;
        QString toast; // empty: the line goes in
    } cases[] = {
        {"in stock", u"3567890123"_s, {"3567890123", "inStock"}, u"SKU 3567890123 is already in stock"_s},
        {"on hold", u" 3567890124 "_s, {"3567890124", "onHold"}, u"SKU 3567890124 is already on hold"_s},
        {"returned",
         u"3567890125"_s,
         {"3567890125", "returned"},
         u"SKU 3567890125 is already a live unit (returned)"_s},
        {"held by no live unit, typed with spaces", u"3567890126 "_s, {}, {}},
        {"a unit of another SKU answered", u"3567890127"_s, {"3567890127X", "inStock"}, {}},
    };
    Holder holder;
    server.respond("common/getOne", [&holder](const LoopbackServer::Request &) {
        json unit = nullptr;
        if (!holder.sku.empty()) {
            unit = fixtureJson("dataModels/stock_product.json").front();
            unit["sku"] = holder.sku;
            unit["currentStatus"] = holder.status;
        }
        return LoopbackServer::Reply::with(200, json{{"message", "Stock Data"}, {"data", unit}}.dump());
    });
    PurchaseEntry &entry = controller->entry();
    entry.pickModel(u"model-1"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        holder = c.holder;
        ui.shown.clear();
        const qsizetype lines = entry.purchaseCart.size();
        const std::size_t asked = bodies("common/getOne").size();
        std::optional<bool> added;
        entry.addToCart(item(c.typed, u"1180"_s), [&added](bool in) { added = in; });
        ASSERT_TRUE(waitForRequests("common/getOne", asked + 1));
        QCoreApplication::processEvents();
        const json where = bodies("common/getOne").back()["useWhere"];
        EXPECT_EQ(bodies("common/getOne").back()["useModel"], "PurchaseStock");
        EXPECT_EQ(where["$and"][0], (json{{"sku", c.typed.trimmed().toStdString()}}));
        EXPECT_EQ(where["$and"].back(), (json{{"status", 1}}));
        if (c.toast.isEmpty()) {
            EXPECT_EQ(added, true);
            EXPECT_EQ(entry.purchaseCart.size(), lines + 1);
            EXPECT_EQ(entry.purchaseCart.items().constLast().sku, c.typed.trimmed());
            EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'\n').toStdString();
        } else {
            EXPECT_EQ(added, false) << "the form is told, so it offers the SKU again";
            EXPECT_EQ(entry.purchaseCart.size(), lines);
            EXPECT_EQ(ui.shown, QStringList{u"toast error: "_s + c.toast});
        }
    }

    // What the cart refuses by itself costs no request; the SKU in the cart is the same unit with or without the
    // spaces a scan leaves.
    const std::size_t asked = bodies("common/getOne").size();
    for (const QString &again : {u"3567890126"_s, u"3567890126\t"_s}) {
        ui.shown.clear();
        std::optional<bool> added;
        entry.addToCart(item(again, u"1180"_s), [&added](bool in) { added = in; });
        EXPECT_EQ(ui.shown, QStringList{u"toast error: Same SKU Already In Cart"_s});
        EXPECT_EQ(added, false);
    }
    QTest::qWait(50);
    EXPECT_EQ(bodies("common/getOne").size(), asked);
}

// Discount and charges typed in a billing panel never reach temporary stock, and the save needs the add right.
TEST_F(PurchaseEntryTest, TemporarySaveCarriesNoPanelAmountsAndNeedsTheAddRight)
{
    server.script("/varnell/_api/custom/saveTempPurchase",
                  LoopbackServer::Reply::with(200, R"({"message":"Temporary Stock Saved Successfully","data":{}})"));
    PurchaseEntry &entry = controller->entry();
    entry.pickModel(u"model-1"_s);
    ASSERT_TRUE(entry.addLine(item(u"TMP0001"_s, u"1000"_s)));
    entry.setPanelAmounts(40.5, 25);

    signInWith({{"add_data", false}});
    entry.saveTempData();
    QCoreApplication::processEvents();
    EXPECT_TRUE(bodies("custom/saveTempPurchase").empty());

    signInWith(json::object());
    entry.saveTempData();
    ASSERT_TRUE(waitFor([&] { return entry.purchaseCart.isEmpty(); }));
    const std::vector<json> sent = bodies("custom/saveTempPurchase");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["memberType"], "Temp");
    EXPECT_EQ(sent[0]["finalCart"][0]["purchaseSource"], "Temp");
    EXPECT_EQ(sent[0]["finalCart"][0]["trueValue"], 1000.0);
}

} // namespace
