#include "modules/allSale/controllers/sale_calculation.h"

#include "lockedFiles/common_utils.h"
#include "lockedFiles/gst_rule.h"
#include "lockedFiles/money.h"

#include <cmath>

namespace sale_calculation {

namespace {

std::string utf8(const QString &text)
{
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
    return QStringLiteral("soldOut");
}

QString memberTypeText(BillKind kind)
{
    return kind == BillKind::ExchangeOut ? QStringLiteral("Barter") : QStringLiteral("Customer");
}

QString priceDiscountFault(double price, double discount)
{
    if (!std::isfinite(price) || !(price > 0))
        return priceFault;
    // The line keeps the discount at 3 decimals; judge the value it will hold.
    const double held = money::dec3(discount);
    if (!std::isfinite(discount) || held < 0 || held > price)
        return discountFault;
    return {};
}

SaleCart splitLine(const StockProduct &unit, double price, double discount, bool hideSku)
{
    SaleCart line;
    line.product = unit;
    line.gstPercent = unit.product.productType.gstPercent;
    const double g = static_cast<double>(line.gstPercent);
    const double b = money::dec3(discount);
    const double c = price * g / (g + 100);
    line.saleBasicPrice = money::dec3(price - c);
    line.saleGstAmount = money::dec3(c);
    line.sellingPrice = money::dec3(price - b);
    line.saleDiscount = b;
    line.hideSku = hideSku;
    return line;
}

SaleTotals finalCalculation(const QList<SaleCart> &lines, const QString &billType)
{
    SaleTotals t;
    for (const SaleCart &line : lines) {
        nlohmann::ordered_json sent = nlohmann::ordered_json::object();
        sent["productId"] = utf8(line.product.id);
        sent["saleBasicPrice"] = money::dec2(line.saleBasicPrice);
        sent["saleGstAmount"] = money::dec2(line.saleGstAmount);
        sent["saleDiscount"] = money::dec2(line.saleDiscount);
        sent["sellingPrice"] = money::dec2(line.sellingPrice);
        sent["currentStatus"] = utf8(billType);
        sent["hideSku"] = line.hideSku;
        t.finalCart.push_back(std::move(sent));
        ++t.finalQty;
        t.finalBasicPrice += line.saleBasicPrice;
        t.finalGstAmount += line.saleGstAmount;
        t.invDiscount += line.saleDiscount;
        t.finalSubTotal += line.sellingPrice;
    }
    t.finalBasicPrice = money::dec2(t.finalBasicPrice);
    t.finalGstAmount = money::dec2(t.finalGstAmount);
    t.invDiscount = money::dec2(t.invDiscount);
    t.finalSubTotal = money::dec2(t.finalSubTotal);
    t.finalNetAmount = money::dec0(t.finalSubTotal);
    t.finalRoundOff = money::roundOffText(t.finalNetAmount, t.finalSubTotal);
    return t;
}

QString sideBarTitle(const SaleTotals &totals)
{
    return QStringLiteral("Total : ") + common_utils::indianPriceFormat(totals.finalNetAmount);
}

QString sideBarSaveBtn(const SaleTotals &totals)
{
    return QStringLiteral("Save %1 %2")
        .arg(totals.finalQty)
        .arg(totals.finalQty < 2 ? QStringLiteral("Item") : QStringLiteral("Items"));
}

nlohmann::ordered_json saveSaleBody(BillKind kind, const SaleTotals &totals, const SalePanel &panel,
                                    const SaleBusiness &business)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["skipMiddleWare"] = true;
    body["finalCart"] = totals.finalCart;
    body["finalQty"] = totals.finalQty;
    body["finalBasicPrice"] = totals.finalBasicPrice;
    body["finalGstAmount"] = totals.finalGstAmount;
    body["finalSubTotal"] = totals.finalSubTotal;
    body["invDiscount"] = totals.invDiscount;
    body["finalNetAmount"] = totals.finalNetAmount;
    body["finalRoundOff"] = utf8(totals.finalRoundOff);
    body["gstType"] = utf8(gst_rule::gstType(panel.memberState, business.state));
    body["memberType"] = utf8(memberTypeText(kind));
    body["billType"] = utf8(billTypeText(kind));
    body["regPrefix"] = utf8(business.regPrefix);
    body["whatsAppOnSale"] = panel.whatsAppOnSale;
    body["customerContact"] = utf8(business.countryCode + panel.memberContact);

    // The panel's values follow in the form's order; empty optional ones are not sent.
    body["invDate"] = utf8(panel.invDate);
    if (!panel.financeCompany.isEmpty())
        body["financeCompany"] = utf8(panel.financeCompany);
    body["isGstBilling"] = panel.isGstBilling;
    body["memberContactHelp"] = utf8(panel.memberContactHelp);
    body["memberNameHelp"] = utf8(panel.memberNameHelp);
    if (!panel.memberEmail.isEmpty())
        body["memberEmail"] = utf8(panel.memberEmail);
    if (!panel.memberGst.isEmpty())
        body["memberGst"] = utf8(panel.memberGst);
    body["memberAddress"] = utf8(panel.memberAddress);
    body["memberCityHelp"] = utf8(panel.memberCityHelp);
    body["memberState"] = utf8(panel.memberState);
    body["memberContact"] = utf8(panel.memberContact);
    body["memberName"] = utf8(panel.memberName);
    body["memberCity"] = utf8(panel.memberCity);
    // The server dates a sale, a hold and a barter entry from one of these, by the kind of bill.
    body["transDate"] = utf8(panel.invDate);
    body["barterDate"] = utf8(panel.invDate);
    body["holdDate"] = utf8(panel.invDate);
    return body;
}

} // namespace sale_calculation
