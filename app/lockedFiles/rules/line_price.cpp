/*
 * Checks, splits and totals one hand-priced bill line, working in paise. fault() must pass before
 * split() is called, because split() reads any amount paise cannot count as 0. split() takes the
 * GST out of the undiscounted price. BillSum holds every total as a paise integer, so the lines
 * that add() returns sum exactly to totals().
 */
#include "lockedFiles/rules/line_price.h"

#include <cmath>
#include <optional>

#include "lockedFiles/rules/money.h"

namespace line_price {

QString fault(double price, double discount)
{
    // The test !(… > 0) also refuses a price that rounds to 0.00, such as 0.004.
    if (!std::isfinite(price) || !(money::dec2(price) > 0))
        return priceFault;
    const std::optional<money::Paise> pricePaise = money::toPaise(price);
    // A finite price beyond maxUnits paise gets its own message.
    if (!pricePaise)
        return priceRangeFault;
    const std::optional<money::Paise> discountPaise = money::toPaise(discount);
    // The comparison is done in paise, so a discount of 10.004 against a price of 10.00 counts as
    // equal and passes.
    if (!discountPaise || *discountPaise < 0 || *discountPaise > *pricePaise)
        return discountFault;
    return {};
}

LineSplit split(double price, double discount, qint64 gstPercent)
{
    const money::Paise pricePaise = money::toPaise(price).value_or(0);
    const money::Paise discountPaise = money::toPaise(discount).value_or(0);
    const money::PriceSplit parts = money::splitPrice(pricePaise, gstPercent);
    // The discount leaves GST untouched: 15999.00 with 500 off at 18% gives basic 13558.47, GST
    // 2440.53 and selling 15499.00.
    return {money::fromPaise(parts.basic), money::fromPaise(parts.gst), money::fromPaise(discountPaise),
            money::fromPaise(pricePaise - discountPaise)};
}

LineSplit BillSum::add(const LineSplit &line)
{
    // Lines from split() already hold whole paise; the rounding here only reads them.
    const money::Paise basic = money::toPaise(line.basic).value_or(0);
    const money::Paise gst = money::toPaise(line.gst).value_or(0);
    const money::Paise discount = money::toPaise(line.discount).value_or(0);
    const money::Paise selling = money::toPaise(line.selling).value_or(0);
    // Each call counts one line.
    ++m_quantity;
    m_basic += basic;
    m_gst += gst;
    m_discount += discount;
    m_selling += selling;
    return {money::fromPaise(basic), money::fromPaise(gst), money::fromPaise(discount), money::fromPaise(selling)};
}

BillTotals BillSum::totals() const
{
    BillTotals t;
    t.finalQty = m_quantity;
    t.finalBasicPrice = money::fromPaise(m_basic);
    t.finalGstAmount = money::fromPaise(m_gst);
    t.invDiscount = money::fromPaise(m_discount);
    t.finalSubTotal = money::fromPaise(m_selling);
    // 15499.50 nets to 15500, so the round-off is "+0.5".
    t.finalNetAmount = money::dec0(t.finalSubTotal);
    t.finalRoundOff = money::roundOffText(t.finalNetAmount, t.finalSubTotal);
    return t;
}

} // namespace line_price
