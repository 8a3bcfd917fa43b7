/*
 * Works out the money of a purchase entry and the bodies that save it. A typed price becomes whole
 * paise units through the money helpers, then splits into basic and GST parts according to the
 * price format. finalCalculation turns the cart into the lines sent and sums the three columns
 * exactly. It derives a whole-rupee net from the paise payable, and shares the payable over the
 * lines by cost as each line's trueValue. savePurchaseBody wraps those totals with the panel's
 * party and invoice fields; saveTempBody sends the cart alone.
 */
#include "modules/allPurchase/controllers/purchase_calculation.h"

#include "lockedFiles/common_utils.h"
#include "lockedFiles/rules/bill_labels.h"
#include "lockedFiles/rules/gst_rule.h"
#include "lockedFiles/rules/money.h"

#include <cmath>

namespace purchase_calculation {

namespace {

// Every amount of a purchase is whole paise: a line's basic amount and GST add up to its cost exactly, and the
// server, which splits by the same rule, stores them as they are sent.
constexpr int paise = 2;

// An amount that money::toPaise cannot convert counts as 0.
qint64 paiseOf(double value)
{
    return money::toPaise(value).value_or(0);
}

} // namespace

QString priceFormatText(PriceFormat format)
{
    // Anything other than Excluding gives "IN".
    return format == PriceFormat::Excluding ? QStringLiteral("EX") : QStringLiteral("IN");
}

std::optional<PriceFormat> priceFormatOf(const QString &text)
{
    if (text == QLatin1String("IN"))
        return PriceFormat::Including;
    if (text == QLatin1String("EX"))
        return PriceFormat::Excluding;
    // Only the exact texts "IN" and "EX" are known; any other text, lowercase included, yields
    // nullopt.
    return std::nullopt;
}

QString purchaseSourceText(PurchaseKind kind)
{
    switch (kind) {
    case PurchaseKind::Barter:
        return QStringLiteral("Barter");
    case PurchaseKind::Temp:
        return QStringLiteral("Temp");
    case PurchaseKind::Vendor:
        break;
    }
    return QStringLiteral("Vendor");
}

std::optional<PriceParts> splitPrice(double price, qint64 gstPercent, PriceFormat format)
{
    // Negative, NaN and infinite prices are refused, and so are prices money::toUnits cannot hold.
    if (!std::isfinite(price) || price < 0)
        return std::nullopt;
    const std::optional<qint64> units = money::toUnits(price, paise);
    if (!units)
        return std::nullopt;
    PriceParts parts;
    // "EX": the typed price is the basic one and GST is added on top, so the cost grows and may
    // pass money::maxUnits, which is refused.
    if (format == PriceFormat::Excluding) {
        const money::PriceSplit split = money::addGst(*units, gstPercent);
        if (split.basic + split.gst > money::maxUnits)
            return std::nullopt;
        parts.basicPrice = money::fromUnits(split.basic, paise);
        parts.gstAmount = money::fromUnits(split.gst, paise);
        parts.costPrice = money::fromUnits(split.basic + split.gst, paise);
    } else {
        // "IN": the typed price is the cost and is split into basic and GST, so the cost stays as
        // typed and no limit check is needed.
        const money::PriceSplit split = money::splitPrice(*units, gstPercent);
        parts.basicPrice = money::fromUnits(split.basic, paise);
        parts.gstAmount = money::fromUnits(split.gst, paise);
        parts.costPrice = money::fromUnits(*units, paise);
    }
    return parts;
}

bool hasSku(const QList<PurchaseCart> &cart, const QString &sku)
{
    // Linear scan with an exact, case-sensitive match on the SKU.
    for (const PurchaseCart &line : cart) {
        if (line.sku == sku)
            return true;
    }
    return false;
}

QString panelAmountFault(double discount, double charges, double subTotal)
{
    // Charges are checked first, so when both amounts are wrong only chargesFault is returned. The
    // discount may equal the sub-total in paise but not exceed it. An empty string means both are
    // accepted.
    if (!std::isfinite(charges) || charges < 0)
        return chargesFault;
    if (!std::isfinite(discount) || discount < 0 || paiseOf(discount) > paiseOf(subTotal))
        return discountFault;
    return {};
}

PurchaseTotals finalCalculation(const QList<PurchaseCart> &cart, PurchaseKind kind, double discount, double charges)
{
    PurchaseTotals totals;
    const std::string source = purchaseSourceText(kind).toStdString();
    // The three column sums are kept by money::ExactSum at two decimals instead of by adding
    // doubles.
    money::ExactSum basic(paise);
    money::ExactSum gst(paise);
    money::ExactSum cost(paise);
    for (const PurchaseCart &line : cart) {
        nlohmann::ordered_json sent = nlohmann::ordered_json::object();
        sent["product"] = line.model.id.toStdString();
        sent["pcolor"] = line.pcolor.toStdString();
        sent["sku"] = line.sku.toStdString();
        sent["gstPercent"] = line.gstPercent;
        sent["basicPrice"] = money::dec2(line.amounts.basicPrice);
        sent["gstAmount"] = money::dec2(line.amounts.gstAmount);
        sent["costPrice"] = money::dec2(line.amounts.costPrice);
        sent["purchaseSource"] = source;
        totals.finalCart.push_back(std::move(sent));
        basic.add(line.amounts.basicPrice);
        gst.add(line.amounts.gstAmount);
        cost.add(line.amounts.costPrice);
        // finalQty is the number of cart lines; an empty cart gives 0 and zero totals.
        ++totals.finalQty;
    }
    totals.finalBasicPrice = money::dec2(basic.value());
    totals.finalGstAmount = money::dec2(gst.value());
    totals.finalSubTotal = money::dec2(cost.value());
    totals.invDiscount = money::dec2(discount);
    totals.invAddCharges = money::dec2(charges);

    // The net and the shares are worked in whole paise, each rounded once.
    const qint64 subTotal = paiseOf(totals.finalSubTotal);
    const qint64 payable = subTotal + paiseOf(totals.invAddCharges) - paiseOf(totals.invDiscount);
    const double payableRupees = money::fromPaise(payable);
    // The net is payable divided by 100 as a whole count of rupees; finalRoundOff records the gap
    // between it and payableRupees.
    totals.finalNetAmount = money::fromUnits(money::scaled(payable, 1, 100).value_or(0), 0);
    totals.finalRoundOff = money::roundOffText(totals.finalNetAmount, payableRupees);
    for (auto &line : totals.finalCart) {
        const qint64 lineCost = paiseOf(line["costPrice"].get<double>());
        // Shared in proportion to cost; with nothing to share by, a line is worth its cost.
        const qint64 trueValue =
            subTotal == 0 ? lineCost : money::scaled(lineCost, payable, subTotal).value_or(lineCost);
        line["trueValue"] = money::fromPaise(trueValue);
    }
    return totals;
}

QString sideBarTitle(const PurchaseTotals &totals)
{
    return bill_labels::totalTitle(totals.finalNetAmount);
}

QString sideBarSaveBtn(const PurchaseTotals &totals)
{
    return bill_labels::saveLabel(totals.finalQty);
}

nlohmann::ordered_json savePurchaseBody(PurchaseKind kind, const PurchaseTotals &totals, const PurchasePanel &panel,
                                        const QString &businessState)
{
    const auto text = [](const QString &value) { return value.toStdString(); };
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["skipMiddleWare"] = true;
    body["finalCart"] = totals.finalCart;
    body["finalQty"] = totals.finalQty;
    body["finalBasicPrice"] = totals.finalBasicPrice;
    body["finalGstAmount"] = totals.finalGstAmount;
    body["finalSubTotal"] = totals.finalSubTotal;
    body["finalNetAmount"] = totals.finalNetAmount;
    body["finalRoundOff"] = text(totals.finalRoundOff);
    body["gstType"] = text(gst_rule::gstType(panel.memberState, businessState));
    // memberType is "Barter" for a barter and "Vendor" for any other kind, Temp included.
    body["memberType"] = text(purchaseSourceText(kind == PurchaseKind::Barter ? kind : PurchaseKind::Vendor));
    body["invDate"] = text(panel.invDate);
    body["invNumber"] = text(panel.invNumber);
    // The texts as typed; the server reads them by the amount rule the fields checked them with.
    body["invDiscount"] = text(panel.invDiscount);
    body["invAddCharges"] = text(panel.invAddCharges);
    body["memberContactHelp"] = text(panel.memberContact);
    body["memberNameHelp"] = text(panel.memberName);
    // Email and GST are left out when empty or the literal text "null"; every other field is sent
    // even when empty.
    if (!panel.memberEmail.isEmpty() && panel.memberEmail != QLatin1String("null"))
        body["memberEmail"] = text(panel.memberEmail);
    if (!panel.memberGst.isEmpty() && panel.memberGst != QLatin1String("null"))
        body["memberGst"] = text(panel.memberGst);
    body["memberAddress"] = text(panel.memberAddress);
    body["memberCityHelp"] = text(panel.memberCity);
    body["memberState"] = text(panel.memberState);
    body["memberContact"] = text(panel.memberContact);
    body["memberName"] = text(panel.memberName);
    body["memberCity"] = text(panel.memberCity);
    // The invoice date is sent three times: as invDate, transDate and barterDate.
    body["transDate"] = text(panel.invDate);
    body["barterDate"] = text(panel.invDate);
    return body;
}

nlohmann::ordered_json saveTempBody(const PurchaseTotals &totals)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["skipMiddleWare"] = true;
    body["finalCart"] = totals.finalCart;
    // Only the cart is sent; totals, quantity and party are not, and memberType is "Temp" whatever
    // source the lines carry.
    body["memberType"] = "Temp";
    return body;
}

} // namespace purchase_calculation
