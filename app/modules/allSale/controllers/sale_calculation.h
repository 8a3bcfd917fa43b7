#pragma once

#include "dataModels/stock_product.h"
#include "lockedFiles/rules/bill_labels.h"
#include "lockedFiles/rules/line_price.h"

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

// The arithmetic and the save request of a stock sale, apart from any widget or request: splitting a unit's price
// into basic amount and GST, totalling the cart with the net rounded to whole rupees, and the body of
// "custom/saveSale" for the three kinds of bill.
namespace sale_calculation {

// One cart line, every amount in whole paise (2 decimals), exactly as it is sent: basic + GST is the price, and the
// price less the discount is the selling price. The price includes GST, so GST is taken out of the undiscounted
// price.
struct SaleCart {
    StockProduct product;
    qint64 gstPercent = 0; // of the unit's product type
    double saleBasicPrice = 0;
    double saleGstAmount = 0;
    double saleDiscount = 0;
    double sellingPrice = 0; // price after discount
    bool hideSku = false;
};

// The kind of bill a save makes; it decides the member type asked for and every line's "currentStatus".
enum class BillKind { SaleBill, Hold, ExchangeOut };

QString billTypeText(BillKind kind);   // "soldOut", "onHold", "exchangedOut"
QString memberTypeText(BillKind kind); // "Customer", or "Barter" for an exchange out

// Why a price and discount cannot make a cart line, or an empty text when they can: the rule of every line priced by
// hand (line_price::fault).
inline QString priceDiscountFault(double price, double discount)
{
    return line_price::fault(price, discount);
}
using line_price::discountFault;
using line_price::priceFault;
using line_price::priceRangeFault;

// The cart line for `unit` sold at `price` (GST included) less `discount`: the split of line_price::split at the
// unit's product type's gstPercent. Callers check priceDiscountFault() first.
SaleCart splitLine(const StockProduct &unit, double price, double discount, bool hideSku);

// The cart as sent and its totals (line_price::BillTotals).
struct SaleTotals : line_price::BillTotals {
    nlohmann::ordered_json finalCart = nlohmann::ordered_json::array();
};

// Builds the sent lines (amounts at 2 decimals, "currentStatus" `billType`) and their totals (line_price::BillSum).
SaleTotals finalCalculation(const QList<SaleCart> &lines, const QString &billType);

// The billing panel's title and save-button label for these totals: "Total : ₹20,200.00", "Save 2 Items".
using bill_labels::sideBarSaveBtn;
using bill_labels::sideBarTitle;

// The billing panel's values as they are saved (dates already "y-MM-dd").
struct SalePanel {
    QString invDate;
    QString financeCompany; // the finance company's _id; left out when empty
    bool isGstBilling = false;
    QString memberContactHelp;
    QString memberNameHelp;
    QString memberEmail; // left out when empty
    QString memberGst;   // left out when empty
    QString memberAddress;
    QString memberCityHelp;
    QString memberState;
    QString memberContact; // texts of the contact, name and city fields
    QString memberName;
    QString memberCity;
    // The WhatsApp check box when the panel shows it (sale bills), else the application's remembered choice.
    bool whatsAppOnSale = false;
};

// What the business profile lends to a save.
struct SaleBusiness {
    QString regPrefix;
    QString countryCode; // put before the contact, as "91"
    QString state;       // decides the GST type with the panel's state
};

// The body of "custom/saveSale", keys in the order the server's save reads them.
nlohmann::ordered_json saveSaleBody(BillKind kind, const SaleTotals &totals, const SalePanel &panel,
                                    const SaleBusiness &business);

} // namespace sale_calculation
