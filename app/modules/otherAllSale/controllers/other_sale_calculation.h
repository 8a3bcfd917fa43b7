#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include "dataModels/other_sale.h"
#include "lockedFiles/rules/bill_labels.h"
#include "lockedFiles/rules/line_price.h"
#include "lockedFiles/values/save_refusal.h"
#include "toolkit/xlsx_writer.h"

// The sale of goods that are not stock units, apart from any widget or request: the cart line made from the item
// form, the totals with the net rounded to whole rupees, the checks and the body of "custom/saveOtherSale", the list
// and search requests and the export rows.
namespace other_sale_calculation {

// The SKU of a line has at least this many characters.
inline constexpr int skuMinLength = 6;
// An invoice number is at most this long, of letters, digits, "-" and "/".
inline constexpr int invoiceNumberMaxLength = 16;
inline constexpr int listPageSize = 1000;
inline constexpr int searchPageSize = 200;

// What the item form hands over, typed.
struct ItemValues {
    QString product;
    QString description;
    QString hsnCode;
    QString sku;
    qint64 gstPercent = 18;
    double price = 0;
    double discount = 0;
};

// One line of the cart, every amount at 2 decimals exactly as it is sent (line_price::split).
struct OtherSaleCart {
    QString otherProduct;
    QString otherDescription;
    QString otherHsnCode;
    QString otherSku;
    qint64 gstPercent = 0;
    double saleBasicPrice = 0;
    double saleGstAmount = 0;
    double saleDiscount = 0;
    double sellingPrice = 0;
};

inline const QString sameSku = QStringLiteral("Same SKU Already In Cart");

// Why `item` cannot join `cart`, or an empty text: a SKU already in the cart (compared exactly, so a SKU differing
// only in letter case is another one), then the price and discount (line_price::fault).
QString itemFault(const QList<OtherSaleCart> &cart, const ItemValues &item);
// The line of `item`: the texts as typed, the price split at its GST percent.
OtherSaleCart makeLine(const ItemValues &item);

// The cart as sent and its totals (line_price::BillTotals).
struct Totals : line_price::BillTotals {
    nlohmann::ordered_json stock = nlohmann::ordered_json::array();
};
// The sent lines ("currentStatus" "soldOut") and their totals (line_price::BillSum).
Totals finalCalculation(const QList<OtherSaleCart> &lines);
// "Total : ₹1,235.00" and "Save 2 Items" ("Save 1 Item", "Save 0 Item").
using bill_labels::sideBarSaveBtn;
using bill_labels::sideBarTitle;

// The billing panel's values as they are saved (the date already "y-MM-dd").
struct Panel {
    QString invNumberDisplay;
    QString invDate;
    QString financeCompany; // _id, left out when empty
    bool isGstBilling = false;
    QString memberContact;
    QString memberName;
    QString memberEmail; // left out when empty
    QString memberGst;   // left out when empty
    QString memberAddress;
    QString memberCity;
    QString memberState;
};

// Why a typed invoice number cannot be saved, or an empty text: required, at most invoiceNumberMaxLength
// characters, only letters, digits, "-" and "/" (it is shown on the bill and matched by the search).
QString invoiceNumberFault(const QString &number);
// Why the panel cannot be saved and the field at fault, checked in this order: the invoice number, a contact shorter
// than 10 characters ("Invalid Contact Number : " + contact), "Name is Missing", "City is Missing", "GST is Made
// Compulsory" (a GST bill without a GST number); refuses nothing when all pass.
SaveRefusal saveRefusal(const Panel &panel);
// The body of "custom/saveOtherSale", keys in the order the server's save reads them; the GST type by the panel's
// state against the business's.
nlohmann::ordered_json saveBody(const Totals &totals, const Panel &panel, const QString &businessState);

// The list request: the tab's carried keys, then "useWhere" {"$and": [invDate from … to, the invoice number as a
// literal case-insensitive match, "status" 1]}, the page size and `page`.
nlohmann::ordered_json listBody(const nlohmann::ordered_json &previous, const QString &fromDate, const QString &toDate,
                                const QString &search, int page);
// The search request, or nothing for an empty text: "useModel" and "useMessage" of the tab, "useWhere" {"$and":
// [{"$or": the text, literal and case-insensitive, on the lines' product, description and SKU and on the invoice
// number}, {"status": 1}]}, "useLimit" 200 and `page`; no sort.
std::optional<nlohmann::ordered_json> searchBody(const nlohmann::ordered_json &previous, const QString &search,
                                                 int page);

// The export "otherSale": the title row, the header, per invoice its row and one row per line, an empty row and
// the TOTAL row; ten cells a row.
QList<toolkit::XlsxRow> excelRows(const QList<OtherSale> &invoices, const QString &fromDate, const QString &toDate);

// The print page of an invoice: "selectedId", "selectedType" "other_sale" and "useEmail" when there is one (no
// contact, so no WhatsApp).
QVariantMap printArguments(const QString &id, const QString &email);

// The plain texts of the cards and cart rows.
QString lineSplitText(double basic, double gst, qint64 gstPercent, double discount, double selling);
QString totalsText(const OtherSale &invoice);

} // namespace other_sale_calculation
