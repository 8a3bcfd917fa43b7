#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include "dataModels/single_type.h"
#include "dataModels/stock_product.h"
#include "lockedFiles/values/save_refusal.h"
#include "modules/allSale/controllers/sale_calculation.h"
#include "modules/shopping/controllers/cart_host.h"

class ApiEnvironment;

// What the forms of a stock sale hold and send: the item form shared by the cart page and the form that adds a unit
// to an invoice, and the billing panel of the cart page. The forms themselves are the views' (views/sale_item_form.h,
// views/sale_billing_form.h); these are their values and the requests made of them.
namespace sale_forms {

// A text the user left empty: nothing but spaces, or the stand-in "null" some stored records carry.
bool isBlank(const QString &text);
// The text, or "" when it is blank.
QString unlessBlank(const QString &text);

// ---- the item form

// The filter of the SKU suggestions: units in stock whose SKU holds the typed text, escaped to match literally.
nlohmann::ordered_json skuSuggestionWhere(const QString &typed);
// The SKU suggestions less those of units already in `cart` (letter case aside, as a unit's SKU is looked up).
QStringList withoutCartSkus(const QStringList &suggestions, const QList<sale_calculation::SaleCart> &cart);
// The body of the unit look-up ("common/getOne"): the unit in stock whose SKU is exactly `sku`, ignoring case.
nlohmann::ordered_json unitLookupBody(const QString &sku);

// What the item form holds for a line.
struct ItemValues {
    double price = 0;
    double discount = 0;
    bool hideSku = false;
};

// The body of "custom/addSaleLater": the unit sold on the invoice at `price` less `discount`, its amounts those of a
// cart line (sale_calculation::splitLine(): GST out of the undiscounted price, rounded once; basic = price − GST),
// every amount at 2 decimals. Callers check sale_calculation::priceDiscountFault() first.
nlohmann::ordered_json addSaleLaterBody(const StockProduct &unit, const ItemValues &values, const QString &saleContact,
                                        const QString &invoiceId);

// A value shown read-only on a form page.
struct Shown {
    QString key; // the field's object name
    QString label;
    QString value;
};

// ---- the billing panel

// What the billing panel starts from.
struct PanelSetup : BillPanelStart {
    bool showWhatsApp = false;
    qint64 whatsAppBalance = 0;
    bool whatsAppOnSale = false;
};

// The WhatsApp check box: usable only with a balance above 0, ticked at the start only with a balance of at least 1
// and the remembered choice set; a negative balance also says "Low WhatsApp Balance".
struct WhatsAppBox {
    bool enabled = false;
    bool ticked = false;
    bool lowBalance = false;
};
WhatsAppBox whatsAppBox(qint64 balance, bool rememberedChoice);

// Why the panel cannot be saved (the first failed check) and its member field at fault; refuses nothing when all pass.
SaveRefusal saveRefusal(const sale_calculation::SalePanel &panel);

} // namespace sale_forms
