/*
 * Runs a new stock sale from opening the cart page to saving the bill. The item form's values come
 * into addLine(), which checks the looked-up unit against the cart and the price rules, then
 * appends a line with its price split to cartItems. sideBarDisplay() records billKind and emits
 * panelWanted() for the billing panel. savePanel() recomputes totals from the current cart, builds
 * the request body and posts it. The reply removes the units it sent from the cart, tells the
 * clerk, decides whether the cart page closes or stays, and decides whether the print page opens.
 */
#include "modules/allSale/controllers/new_sale.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/form_opening.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_utils_paging.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/shopping/controllers/shopping_controller.h"

namespace {

// The toast addLine() shows when the SKU look-up holds no unit.
const QString noProductSelected = QStringLiteral("No Product Selected");

// The text at `key` of a JSON object; empty when it is missing or not a text.
QString textAt(const nlohmann::ordered_json &object, const char *key)
{
    // A null or array value, such as a reply whose "data" is missing, gives an empty text rather
    // than a lookup error.
    if (!object.is_object())
        return {};
    const auto found = object.find(key);
    // A number or object at `key` also gives an empty text, so callers treat it as absent.
    return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

} // namespace

// selectedUnit binds to m_units' own member, so it depends on m_units being declared before it in
// the class; declared after it, the reference would bind to an object not yet constructed.
NewSale::NewSale(AllSaleController *list)
    : ListCartHost(list)
    , m_units(unitLookupSetup(list), this)
    , selectedUnit(m_units.selectedUnit)
{
    setObjectName(QStringLiteral("NewSale"));
}

NewSale::~NewSale() = default;

// ---- opening a new sale

void NewSale::myFormTab1()
{
    GlobalController *g = global();
    // Without the New right, or without the list this sale belongs to, nothing opens and no
    // message is shown.
    if (!form_opening::rightGranted(g, FormMode::New) || !m_list)
        return;
    // A unit looked up on an earlier form is never sold from this one.
    m_units.forget();

    // The page title comes from the list's fetched "useMessage"; when it is missing or not a text,
    // the title falls back to "Sale Info".
    QString title = textAt(m_list->fetchTab1, "useMessage");
    if (title.isEmpty())
        title = QStringLiteral("Sale Info");
    openCartPage(title);
}

QList<SpeedDialEntry> NewSale::speedDialEntries()
{
    using sale_calculation::BillKind;
    // Each entry captures its own `kind` by value, so each button opens the panel for its own kind
    // of bill.
    auto entry = [this](const QString &label, char32_t symbol, quint32 colour, BillKind kind) {
        return dialEntry(label, symbol, colour, [this, kind] { sideBarDisplay(kind); });
    };
    return {
        entry(QStringLiteral("Sale Bill"), 0xf15c, 0xF44336, BillKind::SaleBill),
        entry(QStringLiteral("Hold"), 0xf04c, 0xFF5722, BillKind::Hold),
        entry(QStringLiteral("Exchange Out"), 0xf0ec, 0x3F51B5, BillKind::ExchangeOut),
    };
}

// ---- the cart

void NewSale::addToCart()
{
    // Nothing is added here; the form that answers the signal validates itself and calls addLine()
    // with its values.
    emit addToCartAsked();
}

bool NewSale::addLine(const std::optional<sale_forms::ItemValues> &values)
{
    // The checks run in this order: a unit, then no duplicate, then values, then a sound price and
    // discount, so a missing unit is reported before anything about price.
    if (!selectedUnit) {
        showToast(noProductSelected, toolkit::MessageKind::Error);
        return false;
    }
    // A copy, so the appended line keeps this unit whatever the look-up holds afterwards.
    const StockProduct unit = *selectedUnit;
    for (const sale_calculation::SaleCart &line : cartItems.items()) {
        // The same unit, or a unit of the same SKU as the server holds SKUs (letter case counts).
        if (line.product.id == unit.id || line.product.sku == unit.sku) {
            showToast(QStringLiteral("Same SKU Already In Cart"), toolkit::MessageKind::Error);
            return false;
        }
    }
    // Absent values refuse the line without a toast.
    if (!values)
        return false;
    // An empty text means the price and discount are acceptable; anything else is shown as given.
    const QString fault = sale_calculation::priceDiscountFault(values->price, values->discount);
    if (!fault.isEmpty()) {
        showToast(fault, toolkit::MessageKind::Error);
        return false;
    }
    // The line is appended before the look-up is forgotten, so it is built from the unit that was
    // checked.
    cartItems.append(sale_calculation::splitLine(unit, values->price, values->discount, values->hideSku));
    m_units.forget();
    return true;
}

QStringList NewSale::notInCart(const QStringList &skus) const
{
    return sale_forms::withoutCartSkus(skus, cartItems.items());
}

std::optional<CartLine> NewSale::cartLine(int index) const
{
    const std::optional<SaleStockLine> line = saleStockLine(index);
    return line ? std::optional<CartLine>(sale_stock_display::cartLine({appContext(), apiEnvironment()}, *line))
                : std::nullopt;
}

std::optional<SaleStockLine> NewSale::saleStockLine(int index) const
{
    // An index outside the cart gives nothing; for example, index 3 of a three-line cart.
    if (index < 0 || index >= cartItems.size())
        return std::nullopt;
    const sale_calculation::SaleCart &line = cartItems.at(index);
    return SaleStockLine{line.product,      line.gstPercent,   line.saleBasicPrice, line.saleGstAmount,
                         line.saleDiscount, line.sellingPrice, line.hideSku};
}

void NewSale::removeSaleStockLine(int index)
{
    cartItems.removeAt(index);
}

void NewSale::removeSoldLines(const QSet<QString> &unitIds)
{
    // Only lines whose unit id is absent from `unitIds` are kept; an empty set keeps every line.
    QList<sale_calculation::SaleCart> kept;
    for (const sale_calculation::SaleCart &line : cartItems.items()) {
        if (!unitIds.contains(line.product.id))
            kept << line;
    }
    // The cart is reset only when at least one line went, so a reply that sold nothing leaves the
    // cart as it was.
    if (kept.size() != cartItems.size())
        cartItems.reset(std::move(kept));
}

void NewSale::copySku(const QString &sku)
{
    // With no list, the SKU is not copied and nothing is said.
    if (m_list)
        m_list->copySku(sku);
}

// ---- the billing panel

void NewSale::sideBarDisplay(sale_calculation::BillKind kind)
{
    // billKind and defaultCity are set only when the panel's start arrives in this callback, not
    // when the button is pressed.
    showPanel(int(kind), sale_calculation::memberTypeText(kind), [this, kind](const BillPanelStart &start) {
        billKind = kind;
        defaultCity = start.defaultCity;
        GlobalController *g = global();
        sale_forms::PanelSetup setup;
        // Copies only the BillPanelStart part into setup; the WhatsApp fields are filled after it.
        static_cast<BillPanelStart &>(setup) = start;
        // Only a sale bill shows the WhatsApp choice.
        setup.showWhatsApp = kind == sale_calculation::BillKind::SaleBill;
        setup.whatsAppBalance = g->whatsAppBalance.value();
        setup.whatsAppOnSale = g->whatsAppOnSale.value();
        emit panelWanted(setup);
    });
}

void NewSale::searchMemberData(const QString &text)
{
    m_member.lookUp(text);
}

void NewSale::rememberWhatsApp(bool ticked)
{
    if (GlobalController *g = global())
        g->whatsAppOnSale.set(ticked);
}

void NewSale::finalCalculation()
{
    // Every line is sent with the current bill kind's status text, so changing billKind needs a
    // fresh run before a save.
    totals = sale_calculation::finalCalculation(cartItems.items(), billType());
    sideBarTitleText.set(sale_calculation::sideBarTitle(totals));
    sideBarSaveBtnText.set(sale_calculation::sideBarSaveBtn(totals));
}

// ---- the save

void NewSale::savePanel(const sale_calculation::SalePanel &values)
{
    // When the save cannot begin, nothing is checked or sent.
    if (!cartSave().begin())
        return;
    const SaveRefusal refusal = sale_forms::saveRefusal(values);
    // A refused panel is reported with its message and the field it concerns, and nothing is
    // posted.
    if (refusal.refuses()) {
        cartSave().refuse(refusal.message, refusal.field);
        return;
    }
    // The totals of the cart as it is now: a line may have been removed since the panel was built.
    finalCalculation();
    GlobalController *g = global();
    sale_calculation::SaleBusiness business;
    // Without a business profile, the prefix, country code and state stay empty, so the contact
    // goes out without a country code.
    if (g->businessInfo) {
        business.regPrefix = g->businessInfo->regPrefix;
        business.countryCode = g->businessInfo->countryCode;
        business.state = g->businessInfo->state;
    }
    // Copies taken now: the reply callback uses these even if another panel changes billKind or
    // the fields before the reply comes.
    const sale_calculation::BillKind kind = billKind;
    const nlohmann::ordered_json body = sale_calculation::saveSaleBody(kind, totals, values, business);
    const QString countryCode = business.countryCode;
    const QString contact = values.memberContact;
    const QString email = values.memberEmail;

    cartSave().post(
        apiEnvironment(), QStringLiteral("custom/saveSale"), body, sentLines(),
        [this, kind, countryCode, contact, email](const ApiReply &reply, ShoppingController *page,
                                                  const QList<CartSave::SentLine> &savedLines) {
            // Taken before the sold lines are removed, so changesSince() compares the bill against
            // the whole cart as it stood when the reply came.
            const QList<CartSave::SentLine> cartNow = sentLines();
            // The keys are the unit ids sentLines() put in, matching line.product.id in
            // removeSoldLines().
            QSet<QString> sold;
            for (const CartSave::SentLine &line : savedLines)
                sold.insert(line.key);
            // The units of the bill saved are sold whichever page is open now; lines added since stay in the cart.
            removeSoldLines(sold);
            const nlohmann::ordered_json &envelope = reply.envelope();
            // The invoice number shown comes from the reply's "data.invNumberDisplay", and is
            // empty when there is none.
            const QString savedNumber = envelope.is_object() && envelope.contains("data")
                                            ? textAt(envelope["data"], "invNumberDisplay")
                                            : QString();
            if (reply.savedEarlier()) {
                // Saved by an earlier send with other values: that bill stands, and the clerk is told what of the
                // cart it does not hold.
                QString said =
                    savedNumber.isEmpty()
                        ? reply.message()
                        : QStringLiteral("Already saved as %1, without the changes made since").arg(savedNumber);
                const QString changes = cart_save::changesSince(savedLines, cartNow);
                if (!changes.isEmpty())
                    said += QStringLiteral(". ") + changes;
                showToast(said, toolkit::MessageKind::Success);
            } else {
                showToast(reply.message(), toolkit::MessageKind::Success);
            }
            // The page is only touched when the callback receives one; removing the sold lines and
            // reloading the list happen either way.
            if (page) {
                // Lines added since are the next bill's: the cart page stays for them.
                if (cartItems.isEmpty())
                    page->closeAfterSave();
                else
                    page->keepForNextBill();
                // The bill saved opens: the one of this send, or the earlier one the server kept.
                const bool printable = reply.savedEarlier() || reply.answeredEarlier()
                                           ? !savedNumber.isEmpty()
                                           : kind == sale_calculation::BillKind::SaleBill;
                if (printable)
                    openPrintPage(reply, countryCode, contact, email);
            }
            // The list the sale was made from.
            reloadList();
        });
}

QList<CartSave::SentLine> NewSale::sentLines() const
{
    QList<CartSave::SentLine> lines;
    for (const sale_calculation::SaleCart &line : cartItems.items())
        lines.append({line.product.id, QStringLiteral("SKU ") + line.product.sku});
    return lines;
}

void NewSale::openPrintPage(const ApiReply &reply, const QString &countryCode, const QString &contact,
                            const QString &email)
{
    // The id given is the saved invoice's; an empty email is left out of the print arguments.
    openPrintOfSaved(reply, [countryCode, email, contact](const QString &id) {
        return invoice_links::saleInvoicePrintArguments(countryCode, id, email, contact,
                                                        invoice_links::EmptyEmail::LeftOut);
    });
}
