#pragma once

#include "dataModels/product_model.h"

#include <QList>
#include <QString>

#include <optional>

#include <nlohmann/json.hpp>

// The arithmetic and the save requests of a purchase, apart from any widget or request: splitting a unit's price
// into basic amount and GST to the paisa, totalling the cart with charges and discount, each line's true value
// (its cost with its share of both), and the bodies of "custom/savePurchase" and "custom/saveTempPurchase".
namespace purchase_calculation {

// How the typed price is meant: GST included ("IN") or to be added ("EX").
enum class PriceFormat { Including, Excluding };
QString priceFormatText(PriceFormat format); // "IN", "EX"
std::optional<PriceFormat> priceFormatOf(const QString &text);

// Who the units come from: a vendor's bill, an exchange in from a barter party, or temporary stock.
enum class PurchaseKind { Vendor, Barter, Temp };
QString purchaseSourceText(PurchaseKind kind); // "Vendor", "Barter", "Temp"

// A price split, each amount in whole paise; basic + GST is the cost exactly.
struct PriceParts {
    double basicPrice = 0;
    double gstAmount = 0;
    double costPrice = 0;
    friend bool operator==(const PriceParts &, const PriceParts &) = default;
};

// The price taken to the paisa and split once in paise, halves away from zero, by the rule the server applies too
// (both read the cases of tests/fixtures/gst_split.json): "IN" takes the GST out (GST = price × g / (100 + g),
// basic = price − GST), "EX" puts it on top (GST = price × g / 100, cost = price + GST). Nothing for a
// price that is negative, not a number or too large to count.
std::optional<PriceParts> splitPrice(double price, qint64 gstPercent, PriceFormat format);

// One unit of the purchase cart.
struct PurchaseCart {
    ProductModel model;
    QString pcolor; // _id of the colour
    QString sku;
    qint64 gstPercent = 0;
    PriceParts amounts; // in whole paise
};

// Whether the SKU is already a line of the cart (exact comparison: case and spaces count).
bool hasSku(const QList<PurchaseCart> &cart, const QString &sku);

// The cart as sent and its totals.
struct PurchaseTotals {
    nlohmann::ordered_json finalCart = nlohmann::ordered_json::array();
    qint64 finalQty = 0;
    double finalBasicPrice = 0; // exact sums of the lines' amounts
    double finalGstAmount = 0;
    double finalSubTotal = 0;
    double invDiscount = 0;
    double invAddCharges = 0;
    double finalNetAmount = 0; // subtotal + charges − discount, to whole rupees
    QString finalRoundOff;     // "+0.5", "-0.4", "0.0"
};

// Why a discount and charges cannot be applied to a subtotal, or "" when they can: both must be numbers of at least
// 0, and the discount no more than the subtotal.
QString panelAmountFault(double discount, double charges, double subTotal);
inline const QString chargesFault = QStringLiteral("Charges must be 0 or more");
inline const QString discountFault = QStringLiteral("Discount must be between 0 and the subtotal");

// Builds the sent lines (amounts at 2 decimals, "purchaseSource" of `kind`, and each line's "trueValue": its cost
// plus its share of the charges less its share of the discount, shared by cost against the subtotal, rounded once)
// and the totals. With a subtotal of 0 there is nothing to share by: every line's true value is its cost.
PurchaseTotals finalCalculation(const QList<PurchaseCart> &cart, PurchaseKind kind, double discount, double charges);

// The billing panel's title and save-button label: "Total : ₹1,575.00", "Save 2 Items".
QString sideBarTitle(const PurchaseTotals &totals);
QString sideBarSaveBtn(const PurchaseTotals &totals);

// The billing panel's values as they are saved (date already "y-MM-dd").
struct PurchasePanel {
    QString invDate;
    QString invNumber;
    // As typed: the totals take their numbers, the body their texts.
    QString invDiscount = QStringLiteral("0");
    QString invAddCharges = QStringLiteral("0");
    QString memberContact;
    QString memberName;
    QString memberEmail; // left out when empty
    QString memberGst;   // left out when empty
    QString memberAddress;
    QString memberCity;
    QString memberState;
};

// The body of "custom/savePurchase" for a vendor bill or an exchange in; `businessState` decides the GST type.
nlohmann::ordered_json savePurchaseBody(PurchaseKind kind, const PurchaseTotals &totals, const PurchasePanel &panel,
                                        const QString &businessState);
// The body of "custom/saveTempPurchase": the lines alone (totals made with kind Temp).
nlohmann::ordered_json saveTempBody(const PurchaseTotals &totals);

} // namespace purchase_calculation
