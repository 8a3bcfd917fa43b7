/*
 * Turns cart lines and panel values into the amounts and JSON body that the sale save sends.
 * splitLine() prices one unit at its product type's GST rate. finalCalculation() feeds each line
 * through line_price::BillSum and records the amounts it returns as the sent "finalCart", so the
 * sent lines and the totals agree. saveSaleBody() wraps those totals with the bill kind, the
 * business profile and the panel's fields.
 */
#include "modules/allSale/controllers/sale_calculation.h"

#include "lockedFiles/common_utils.h"
#include "lockedFiles/requests/bill_body.h"
#include "lockedFiles/rules/bill_labels.h"
#include "lockedFiles/rules/gst_rule.h"

namespace sale_calculation {

namespace {

std::string utf8(const QString &text)
{
    // toStdString() encodes as UTF-8, the encoding the JSON values are held in.
    return text.toStdString();
}

} // namespace

QString billTypeText(BillKind kind)
{
    switch (kind) {
    case BillKind::SaleBill:
        return QStringLiteral("soldOut");
    case BillKind::Hold:
        return QStringLiteral("onHold");
    case BillKind::ExchangeOut:
        return QStringLiteral("exchangedOut");
    }
    // Reached only for a value outside the three kinds; it is treated as a sale bill.
    return QStringLiteral("soldOut");
}

QString memberTypeText(BillKind kind)
{
    // Only an exchange out bills a barter member; sale bills and holds bill a customer.
    return kind == BillKind::ExchangeOut ? QStringLiteral("Barter") : QStringLiteral("Customer");
}

SaleCart splitLine(const StockProduct &unit, double price, double discount, bool hideSku)
{
    const qint64 gstPercent = unit.product.productType.gstPercent;
    // The GST rate comes from the unit's product type, not from the form.
    const line_price::LineSplit parts = line_price::split(price, discount, gstPercent);
    return {unit, gstPercent, parts.basic, parts.gst, parts.discount, parts.selling, hideSku};
}

SaleTotals finalCalculation(const QList<SaleCart> &lines, const QString &billType)
{
    line_price::BillSum sum;
    nlohmann::ordered_json cart = nlohmann::ordered_json::array();
    for (const SaleCart &line : lines) {
        const line_price::LineSplit amounts =
            sum.add({line.saleBasicPrice, line.saleGstAmount, line.saleDiscount, line.sellingPrice});
        nlohmann::ordered_json sent = nlohmann::ordered_json::object();
        sent["productId"] = utf8(line.product.id);
        sent["saleBasicPrice"] = amounts.basic;
        sent["saleGstAmount"] = amounts.gst;
        sent["saleDiscount"] = amounts.discount;
        sent["sellingPrice"] = amounts.selling;
        // Every line of one bill carries the same status; for example, "onHold" for a hold.
        sent["currentStatus"] = utf8(billType);
        sent["hideSku"] = line.hideSku;
        cart.push_back(std::move(sent));
    }
    return {sum.totals(), std::move(cart)};
}

nlohmann::ordered_json saveSaleBody(BillKind kind, const SaleTotals &totals, const SalePanel &panel,
                                    const SaleBusiness &business)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    // ordered_json keeps insertion order, so the keys go out in the order they are set here.
    body["skipMiddleWare"] = true;
    body["finalCart"] = totals.finalCart;
    bill_body::putSaleTotals(body, totals);
    // The GST type is decided by the member's state against the business's state.
    body["gstType"] = utf8(gst_rule::gstType(panel.memberState, business.state));
    body["memberType"] = utf8(memberTypeText(kind));
    body["billType"] = utf8(billTypeText(kind));
    body["regPrefix"] = utf8(business.regPrefix);
    body["whatsAppOnSale"] = panel.whatsAppOnSale;
    // The country code is joined in front of the contact with no separator; for example, "91" and
    // "98765" give "9198765".
    body["customerContact"] = utf8(business.countryCode + panel.memberContact);

    // The panel's values follow in the form's order; empty optional ones are not sent.
    bill_body::putPanelMember(body, {panel.invDate, panel.financeCompany, panel.isGstBilling, panel.memberContactHelp,
                                     panel.memberNameHelp, panel.memberEmail, panel.memberGst, panel.memberAddress,
                                     panel.memberCityHelp, panel.memberState, panel.memberContact, panel.memberName,
                                     panel.memberCity});
    return body;
}

} // namespace sale_calculation
