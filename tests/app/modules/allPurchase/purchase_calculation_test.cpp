#include "modules/allPurchase/controllers/purchase_calculation.h"

#include <gtest/gtest.h>

#include "lockedFiles/rules/money.h"
#include "testlib/fixtures.h"
#include "testlib/qt_printers.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace purchase_calculation;

namespace {

PurchaseCart line(const char *sku, qint64 gstPercent, double price, PriceFormat format)
{
    PurchaseCart cart;
    cart.model.id = QStringLiteral("model-") + QString::fromUtf8(sku);
    cart.pcolor = QStringLiteral("colour-1");
    cart.sku = QString::fromUtf8(sku);
    cart.gstPercent = gstPercent;
    cart.amounts = splitPrice(price, gstPercent, format).value();
    return cart;
}

std::vector<std::string> keysOf(const nlohmann::ordered_json &object)
{
    std::vector<std::string> keys;
    for (const auto &item : object.items())
        keys.push_back(item.key());
    return keys;
}

// "IN" takes the GST out of the price, "EX" puts it on top; each amount is split once in paise, so basic + GST is
// the cost to the paisa.
TEST(PurchaseCalculation, SplitsThePriceToThePaisa)
{
    struct Case {
        double price;
        qint64 gst;
        PriceFormat format;
        PriceParts expected;
    };
    const Case cases[] = {
        {118, 18, PriceFormat::Including, {100, 18, 118}},
        {100, 18, PriceFormat::Excluding, {100, 18, 118}},
        {1180, 18, PriceFormat::Including, {1000, 180, 1180}},
        {1000, 18, PriceFormat::Excluding, {1000, 180, 1180}},
        {999, 12, PriceFormat::Including, {891.96, 107.04, 999}},
        {99.99, 28, PriceFormat::Excluding, {99.99, 28, 127.99}},
        {1000, 28, PriceFormat::Including, {781.25, 218.75, 1000}},
        {1000, 18, PriceFormat::Including, {847.46, 152.54, 1000}},
        {1001, 18, PriceFormat::Including, {848.31, 152.69, 1001}},
        {2.5, 5, PriceFormat::Excluding, {2.5, 0.13, 2.63}},
        {450, 0, PriceFormat::Including, {450, 0, 450}},
        {450, 0, PriceFormat::Excluding, {450, 0, 450}},
    };
    for (const Case &c : cases) {
        const std::optional<PriceParts> parts = splitPrice(c.price, c.gst, c.format);
        ASSERT_TRUE(parts.has_value()) << c.price;
        EXPECT_EQ(*parts, c.expected) << c.price << " at " << c.gst << " " << priceFormatText(c.format).toStdString();
    }
    EXPECT_FALSE(splitPrice(-1, 18, PriceFormat::Including));
    EXPECT_FALSE(splitPrice(std::numeric_limits<double>::quiet_NaN(), 18, PriceFormat::Including));
    EXPECT_FALSE(splitPrice(std::numeric_limits<double>::infinity(), 18, PriceFormat::Excluding));
    EXPECT_FALSE(splitPrice(1e300, 18, PriceFormat::Excluding));
}

// The split follows the table the server's tests read too, so the two cannot drift apart: each case's basic, GST
// and cost in paise, and the GST's CGST and SGST halves (half rounded away from zero, the rest) adding up to it.
TEST(PurchaseCalculation, SplitFollowsTheSharedTable)
{
    const nlohmann::json table =
        nlohmann::json::parse(testlib::readFixture(QStringLiteral("gst_split.json")).toStdString());
    ASSERT_FALSE(table["cases"].empty());
    for (const auto &row : table["cases"]) {
        SCOPED_TRACE(row.dump());
        const double price = std::stod(row["price"].get<std::string>());
        const PriceFormat format = row["mode"] == "IN" ? PriceFormat::Including : PriceFormat::Excluding;
        const std::optional<PriceParts> parts = splitPrice(price, row["rate"].get<qint64>(), format);
        ASSERT_TRUE(parts.has_value());
        EXPECT_EQ(money::toPaise(parts->basicPrice), row["basic"].get<qint64>());
        EXPECT_EQ(money::toPaise(parts->gstAmount), row["gst"].get<qint64>());
        EXPECT_EQ(money::toPaise(parts->costPrice), row["cost"].get<qint64>());
        const qint64 gst = row["gst"].get<qint64>();
        const qint64 cgst = money::scaled(gst, 1, 2).value();
        EXPECT_EQ(cgst, row["cgst"].get<qint64>());
        EXPECT_EQ(gst - cgst, row["sgst"].get<qint64>());
    }
}

// Given 1000 GST included and 500 GST excluded at 18 %, a discount of 40.5 and charges of 25, when the vendor bill is
// totalled, then the net is 1575 with "+0.5" round-off and the lines are worth 990.25 and 584.25, and the body is
// what the server reads, key for key.
TEST(PurchaseCalculation, VendorBillOfTheWorkedExample)
{
    const QList<PurchaseCart> cart = {line("SKU1000", 18, 1000, PriceFormat::Including),
                                      line("SKU500", 18, 500, PriceFormat::Excluding)};
    const PurchaseTotals totals = finalCalculation(cart, PurchaseKind::Vendor, 40.5, 25);
    EXPECT_EQ(totals.finalQty, 2);
    EXPECT_EQ(totals.finalBasicPrice, 1347.46);
    EXPECT_EQ(totals.finalGstAmount, 242.54);
    EXPECT_EQ(totals.finalSubTotal, 1590.0);
    EXPECT_EQ(totals.finalNetAmount, 1575.0);
    EXPECT_EQ(totals.finalRoundOff, QStringLiteral("+0.5"));
    EXPECT_EQ(sideBarSaveBtn(totals), QStringLiteral("Save 2 Items"));

    PurchasePanel panel;
    panel.invDate = QStringLiteral("2026-12-14");
    panel.invNumber = QStringLiteral("INV/0042");
    panel.invDiscount = QStringLiteral("40.50");
    panel.invAddCharges = QStringLiteral("25");
    panel.memberContact = QStringLiteral("9812345678");
    panel.memberName = QStringLiteral("Metro Distributors");
    panel.memberAddress = QStringLiteral("12 Mall Road");
    panel.memberCity = QStringLiteral("Ludhiana");
    panel.memberState = QStringLiteral("Punjab");
    const nlohmann::ordered_json body = savePurchaseBody(PurchaseKind::Vendor, totals, panel, QStringLiteral("Punjab"));
    const nlohmann::ordered_json expectedCart = nlohmann::ordered_json::parse(R"([
        {"product": "model-SKU1000", "pcolor": "colour-1", "sku": "SKU1000", "gstPercent": 18, "basicPrice": 847.46,
         "gstAmount": 152.54, "costPrice": 1000.0, "purchaseSource": "Vendor", "trueValue": 990.25},
        {"product": "model-SKU500", "pcolor": "colour-1", "sku": "SKU500", "gstPercent": 18, "basicPrice": 500.0,
         "gstAmount": 90.0, "costPrice": 590.0, "purchaseSource": "Vendor", "trueValue": 584.25}])");
    EXPECT_EQ(body["finalCart"], expectedCart);
    EXPECT_EQ(keysOf(body),
              (std::vector<std::string>{"skipMiddleWare", "finalCart",      "finalQty",          "finalBasicPrice",
                                        "finalGstAmount", "finalSubTotal",  "finalNetAmount",    "finalRoundOff",
                                        "gstType",        "memberType",     "invDate",           "invNumber",
                                        "invDiscount",    "invAddCharges",  "memberContactHelp", "memberNameHelp",
                                        "memberAddress",  "memberCityHelp", "memberState",       "memberContact",
                                        "memberName",     "memberCity",     "transDate",         "barterDate"}));
    EXPECT_EQ(body["gstType"], "SGST");
    EXPECT_EQ(body["memberType"], "Vendor");
    // The discount and charges go out as typed; the totals were worked from their numbers.
    EXPECT_EQ(body["invDiscount"], "40.50");
    EXPECT_EQ(body["invAddCharges"], "25");
    EXPECT_EQ(body["finalNetAmount"], 1575.0);
}

// The net is the subtotal with charges less discount, to whole rupees; the round-off says by how much.
TEST(PurchaseCalculation, RoundOffTable)
{
    struct Case {
        double subTotal, discount, charges, net;
        const char *roundOff;
    };
    const Case cases[] = {
        {1000.40, 0, 0, 1000, "-0.4"},  {999.60, 0, 0, 1000, "+0.4"}, {1000, 0, 0, 1000, "0.0"},
        {100.50, 0, 0, 101, "+0.5"},    {100.49, 0, 0, 100, "-0.49"}, {1000, 0.5, 0, 1000, "+0.5"},
        {1000, 0, 0.25, 1000, "-0.25"},
    };
    for (const Case &c : cases) {
        const PurchaseTotals totals = finalCalculation({line("A00001", 0, c.subTotal, PriceFormat::Including)},
                                                       PurchaseKind::Vendor, c.discount, c.charges);
        EXPECT_EQ(totals.finalNetAmount, c.net) << c.subTotal;
        EXPECT_EQ(totals.finalRoundOff, QString::fromUtf8(c.roundOff)) << c.subTotal;
    }
}

// A 3-decimal half (2.5 at 5 % excluded: GST 0.125) is rounded to 2 decimals once, on the way out, never twice.
TEST(PurchaseCalculation, TieRoundsOnceToThePaisa)
{
    const PurchaseTotals totals =
        finalCalculation({line("TIE001", 5, 2.5, PriceFormat::Excluding)}, PurchaseKind::Vendor, 0, 0);
    EXPECT_EQ(totals.finalCart[0]["gstAmount"], 0.13);
    EXPECT_EQ(totals.finalCart[0]["costPrice"], 2.63);
    EXPECT_EQ(totals.finalGstAmount, 0.13);
    EXPECT_EQ(totals.finalSubTotal, 2.63);
    EXPECT_EQ(totals.finalNetAmount, 3.0);
    EXPECT_EQ(totals.finalRoundOff, QStringLiteral("+0.37"));
    EXPECT_EQ(totals.finalCart[0]["trueValue"], 2.63);
}

// Charges and discount are spread over the lines by cost; with a subtotal of 0 every line is worth its cost, and
// nothing sent is ever NaN.
TEST(PurchaseCalculation, TrueValuesShareChargesAndDiscountByCost)
{
    struct Case {
        std::vector<double> costs;
        double discount, charges;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {{600, 400}, 50, 100, {630, 420}},
        {{100, 100, 100}, 0, 10, {103.33, 103.33, 103.33}},
        {{100, 200, 700}, 10, 0, {99, 198, 693}},
        {{0, 0}, 0, 0, {0, 0}},
        {{0}, 0, 25, {0}},
    };
    for (const Case &c : cases) {
        QList<PurchaseCart> cart;
        for (std::size_t i = 0; i < c.costs.size(); ++i)
            cart.append(line(("L" + std::to_string(i) + "00000").c_str(), 0, c.costs[i], PriceFormat::Including));
        const PurchaseTotals totals = finalCalculation(cart, PurchaseKind::Barter, c.discount, c.charges);
        ASSERT_EQ(totals.finalCart.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const auto &value = totals.finalCart[i]["trueValue"];
            ASSERT_TRUE(value.is_number());
            EXPECT_FALSE(std::isnan(value.get<double>()));
            EXPECT_EQ(value.get<double>(), c.expected[i]) << "line " << i;
            EXPECT_EQ(totals.finalCart[i]["purchaseSource"], "Barter");
        }
    }
}

// Discount and charges are numbers of at least 0, the discount no more than the subtotal.
TEST(PurchaseCalculation, PanelAmountFaults)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(panelAmountFault(0, 0, 100), QString());
    EXPECT_EQ(panelAmountFault(100, 5, 100), QString());
    EXPECT_EQ(panelAmountFault(100.01, 0, 100), discountFault);
    EXPECT_EQ(panelAmountFault(-1, 0, 100), discountFault);
    EXPECT_EQ(panelAmountFault(nan, 0, 100), discountFault);
    EXPECT_EQ(panelAmountFault(0, -0.5, 100), chargesFault);
    EXPECT_EQ(panelAmountFault(0, nan, 100), chargesFault);
}

// The GST type follows the supplier's state: a union territory is UGST even at home, the shop's own state SGST,
// any other IGST; an exchange in is sent as Barter.
TEST(PurchaseCalculation, GstTypeAndMemberTypeOfTheBody)
{
    const PurchaseTotals totals =
        finalCalculation({line("GST001", 18, 118, PriceFormat::Including)}, PurchaseKind::Barter, 0, 0);
    struct Case {
        const char *state, *business, *gstType;
    };
    const Case cases[] = {{"Delhi", "Delhi", "UGST"}, {"Punjab", "Punjab", "SGST"}, {"Haryana", "Punjab", "IGST"}};
    for (const Case &c : cases) {
        PurchasePanel panel;
        panel.memberState = QString::fromUtf8(c.state);
        const auto body = savePurchaseBody(PurchaseKind::Barter, totals, panel, QString::fromUtf8(c.business));
        EXPECT_EQ(body["gstType"], c.gstType) << c.state;
        EXPECT_EQ(body["memberType"], "Barter");
        EXPECT_FALSE(body.contains("memberEmail"));
    }
}

// A temporary save sends its lines alone, every one "Temp", with no share of any discount or charges.
TEST(PurchaseCalculation, TemporaryBodyCarriesOnlyTheLines)
{
    const PurchaseTotals totals =
        finalCalculation({line("TMP001", 18, 1180, PriceFormat::Including)}, PurchaseKind::Temp, 0, 0);
    const nlohmann::ordered_json body = saveTempBody(totals);
    EXPECT_EQ(keysOf(body), (std::vector<std::string>{"skipMiddleWare", "finalCart", "memberType"}));
    EXPECT_EQ(body["memberType"], "Temp");
    EXPECT_EQ(body["finalCart"][0]["purchaseSource"], "Temp");
    EXPECT_EQ(body["finalCart"][0]["trueValue"], 1180.0);
}

TEST(PurchaseCalculation, SkuInCartIsExact)
{
    const QList<PurchaseCart> cart = {line("ABC123", 18, 100, PriceFormat::Including)};
    EXPECT_TRUE(hasSku(cart, QStringLiteral("ABC123")));
    EXPECT_FALSE(hasSku(cart, QStringLiteral("abc123")));
    EXPECT_FALSE(hasSku(cart, QStringLiteral("ABC123 ")));
}

} // namespace
