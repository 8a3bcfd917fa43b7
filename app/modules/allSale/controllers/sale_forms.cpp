/*
 * Builds the values and request bodies behind the stock-sale forms: blank-text checks, the SKU
 * suggestion filter and its trimming against the cart, the unit look-up body, the addSaleLater
 * body split like a cart line, and the billing panel's WhatsApp box and first save refusal. None
 * of the functions keeps state; callers pass in the typed text, cart, unit or panel, then send or
 * show what comes back.
 */
#include "modules/allSale/controllers/sale_forms.h"

#include <algorithm>

#include "lockedFiles/common_utils.h"
#include "lockedFiles/requests/member_lookup.h"
#include "lockedFiles/values/member_values.h"
#include "toolkit/text_direction.h"

namespace sale_forms {

bool isBlank(const QString &text)
{
    // Trimming first makes "  null  " blank as well as "null"; the compare with "null" is
    // case-sensitive, so "NULL" counts as text.
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() || trimmed == u"null";
}

QString unlessBlank(const QString &text)
{
    return isBlank(text) ? QString() : text;
}

// ---- the item form

nlohmann::ordered_json skuSuggestionWhere(const QString &typed)
{
    nlohmann::ordered_json where = nlohmann::ordered_json::object();
    where["$and"] = nlohmann::ordered_json::array(
        {common_utils::regexFilter(QStringLiteral("sku"), typed), {{"currentStatus", "inStock"}}, {{"status", 1}}});
    return where;
}

QStringList withoutCartSkus(const QStringList &suggestions, const QList<sale_calculation::SaleCart> &cart)
{
    QStringList offered;
    for (const QString &sku : suggestions) {
        // Each suggestion is trimmed before the case-insensitive compare, but the untrimmed
        // suggestion is the one kept. For example, " ab12" is dropped when "AB12" is in the cart.
        // The work grows as cart size times suggestion count.
        const bool inCart = std::any_of(cart.begin(), cart.end(), [&sku](const sale_calculation::SaleCart &line) {
            return line.product.sku.compare(sku.trimmed(), Qt::CaseInsensitive) == 0;
        });
        if (!inCart)
            offered.append(sku);
    }
    return offered;
}

nlohmann::ordered_json unitLookupBody(const QString &sku)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["useModel"] = "PurchaseStock";
    body["useMessage"] = "Stock Data";
    body["useWhere"]["$and"] = nlohmann::ordered_json::array(
        {member_lookup::exactMatch("sku", sku), {{"currentStatus", "inStock"}}, {{"status", 1}}});
    return body;
}

nlohmann::ordered_json addSaleLaterBody(const StockProduct &unit, const ItemValues &values, const QString &saleContact,
                                        const QString &invoiceId)
{
    // The same split as a cart line: the caller has checked the price and discount with priceDiscountFault().
    const sale_calculation::SaleCart line =
        sale_calculation::splitLine(unit, values.price, values.discount, values.hideSku);
    // The amounts come from the split line, not from `values`, so the body carries the same
    // rounded figures a cart line would.
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["productId"] = unit.id.toStdString();
    body["saleBasicPrice"] = line.saleBasicPrice;
    body["saleGstAmount"] = line.saleGstAmount;
    body["saleDiscount"] = line.saleDiscount;
    body["sellingPrice"] = line.sellingPrice;
    body["hideSku"] = values.hideSku;
    // The unit is marked soldOut, and useUpdateWhere names the invoice it joins.
    body["currentStatus"] = "soldOut";
    body["saleContact"] = saleContact.toStdString();
    body["useUpdateWhere"] = invoiceId.toStdString();
    body["skipMiddleWare"] = true;
    return body;
}

// ---- the billing panel

WhatsAppBox whatsAppBox(qint64 balance, bool rememberedChoice)
{
    // These are three separate tests on one balance. A balance of 0 gives disabled, unticked and
    // not low. A balance of 5 with the remembered choice gives enabled and ticked. A balance of -3
    // gives disabled and low.
    return {balance > 0, balance >= 1 && rememberedChoice, balance < 0};
}

SaveRefusal saveRefusal(const sale_calculation::SalePanel &panel)
{
    // The checks run in this order and the first failure wins, so a panel with a 9-digit contact
    // and no name reports only the contact. size() counts characters, so ten spaces pass this
    // test.
    if (panel.memberContact.size() < 10)
        return {QStringLiteral("Invalid Contact Number : ") + toolkit::isolated(panel.memberContact),
                member_panel::contactKey};
    if (isBlank(panel.memberName))
        return {QStringLiteral("Name is Missing"), member_panel::nameKey};
    if (isBlank(panel.memberCity))
        return {QStringLiteral("City is Missing"), member_panel::cityKey};
    // A GST number is demanded only when GST billing is ticked.
    if (panel.isGstBilling && isBlank(panel.memberGst))
        return {QStringLiteral("GST is Made Compulsory"), member_panel::gstKey};
    return {};
}

} // namespace sale_forms
