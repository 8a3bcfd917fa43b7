#pragma once

#include <functional>
#include <optional>

#include <QDateTime>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include "dataModels/member_info.h"
#include "dataModels/single_type.h"
#include "dataModels/stock_product.h"
#include "modules/allSale/controllers/sale_calculation.h"
#include "toolkit/widgets/form_field.h"
#include "toolkit/widgets/form_scope.h"

class ApiEnvironment;
class MemberLookup;
class QCheckBox;
class QWidget;

namespace toolkit {
class TypeAheadField;
}

// A date picked on a calendar, shown as "EEE, dd-MM-yyyy" and given to the form's values as "y-MM-dd". The time of
// day it started with is kept, so a date picked today still sorts after the sales made earlier today.
class SaleDateField : public toolkit::FormField, public toolkit::FormValueProvider {
    Q_OBJECT
public:
    explicit SaleDateField(const QDateTime &start, QWidget *parent = nullptr);

    QDateTime dateTime() const { return m_dateTime; }
    void setDate(const QDate &date);
    QVariant formValue() const override;

private:
    void openCalendar();

    QDateTime m_dateTime;
};

// The forms of a stock sale: the item form shared by the cart page and the form that adds a unit to an invoice, and
// the billing panel of the cart page; with the requests they make. The builders only make widgets: what a change
// or a press does is the caller's.
namespace sale_forms {

// A text the user left empty: nothing but spaces, or the stand-in "null" some stored records carry.
bool isBlank(const QString &text);

// ---- the item form

struct ItemFormActions {
    // A change of the "Search SKU" text by the user, or a chosen suggestion.
    std::function<void(const QString &text)> skuChanged;
    // "Add To Cart"; the button is left out when empty.
    std::function<void()> addToCart;
};

// The card of the item form: "Search SKU" (suggestions from 6 characters), read-only "Brand", "Model", "Color",
// "SKU", then "Price", "Discount" and the "Hide SKU" check box, and "Add To Cart" when asked for; Enter in the SKU,
// price or discount field or on the check box then presses it too. The SKU field is written to `skuField`.
// Suggestion requests are dropped with the field.
QList<QWidget *> itemFormCells(ApiEnvironment *environment, const ItemFormActions &actions,
                               toolkit::TypeAheadField **skuField = nullptr);

// The filter of the SKU suggestions: units in stock whose SKU holds the typed text, escaped to match literally.
nlohmann::ordered_json skuSuggestionWhere(const QString &typed);
// The body of the unit look-up ("common/getOne"): the unit in stock whose SKU is exactly `sku`, ignoring case.
nlohmann::ordered_json unitLookupBody(const QString &sku);
// Whether a unit the look-up returned is the one typed: the same SKU, ignoring case.
bool isTypedUnit(const StockProduct &unit, const QString &typed);

// Writes the unit into the item form: brand, "model - number", colour, SKU and the model's selling price. The
// discount and "Hide SKU" keep what they hold.
void showUnit(QWidget *form, const StockProduct &unit);
// Empties the fields that describe a looked-up unit (brand, model, colour, SKU).
void clearUnit(QWidget *form);
// Back to the starting values: every text empty, the discount "0", "Hide SKU" unticked.
void resetItemForm(QWidget *form);

// What the item form holds for a line.
struct ItemValues {
    double price = 0;
    double discount = 0;
    bool hideSku = false;
};
// Nothing when the price or the discount is not a number.
std::optional<ItemValues> itemValues(QWidget *form);

// The body of "custom/addSaleLater": the unit sold on the invoice at `price` less `discount`, its amounts those of a
// cart line (sale_calculation::splitLine(): GST out of the undiscounted price, rounded once; basic = price − GST),
// every amount at 2 decimals. Callers check sale_calculation::priceDiscountFault() first.
nlohmann::ordered_json addSaleLaterBody(const StockProduct &unit, const ItemValues &values, const QString &saleContact,
                                        const QString &invoiceId);

// ---- the billing panel

// What the billing panel starts from.
struct PanelSetup {
    QString memberType; // "Customer" or "Barter": the labels and the members suggested
    bool showWhatsApp = false;
    QDateTime now;
    QList<SingleValue> finance;
    QString countryCode; // "91" offers the list of states, anything else a free text
    QString businessState;
    QString defaultCity;
    qint64 whatsAppBalance = 0;
    bool whatsAppOnSale = false;
};

struct PanelActions {
    // Another state chosen.
    std::function<void()> stateChanged;
    // The WhatsApp check box ticked or unticked.
    std::function<void(bool ticked)> whatsAppToggled;
};

// The billing panel's fields, in order: "Sale Date", "Finance", "Gst Billing", the member fields (MemberPanel, told
// of the contact's changes and showing what `member` finds), and, for a sale bill, "Share Invoice on WhatsApp".
QList<QWidget *> billingPanelCells(ApiEnvironment *environment, const PanelSetup &setup, const PanelActions &actions,
                                   MemberLookup *member);

// The WhatsApp check box: usable only with a balance above 0, ticked at the start only with a balance of at least 1
// and the remembered choice set; a negative balance also says "Low WhatsApp Balance".
struct WhatsAppBox {
    bool enabled = false;
    bool ticked = false;
    bool lowBalance = false;
};
WhatsAppBox whatsAppBox(qint64 balance, bool rememberedChoice);

// The panel's values as a sale saves them; `rememberedWhatsApp` when the panel has no WhatsApp check box.
sale_calculation::SalePanel panelValues(QWidget *panel, bool rememberedWhatsApp);
// Whether "Gst Billing" is ticked.
bool gstBillingTicked(QWidget *panel);
// Why the panel cannot be saved (the first failed check), or an empty text.
QString saveRefusal(const sale_calculation::SalePanel &panel);

} // namespace sale_forms
