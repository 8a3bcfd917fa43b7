/*
 * Checks and splits one priced line in paise, so its rounding follows money's exact rules. fault
 * returns the first check that fails as a message, and an empty string when all pass.
 */
#include "lockedFiles/line_price.h"

#include <cmath>
#include <optional>

#include "lockedFiles/money.h"

namespace line_price {

QString fault(double price, double discount)
{
    // The price must round to more than 0.00. For example, 0.004 becomes 0.00 and is refused, and
    // NaN fails the comparison.
    if (!std::isfinite(price) || !(money::dec2(price) > 0))
        return priceFault;
    const std::optional<money::Paise> pricePaise = money::toPaise(price);
    if (!pricePaise)
        return priceRangeFault;
    const std::optional<money::Paise> discountPaise = money::toPaise(discount);
    if (!discountPaise || *discountPaise < 0 || *discountPaise > *pricePaise)
        return discountFault;
    return {};
}

LineSplit split(double price, double discount, qint64 gstPercent)
{
    // An amount that cannot become paise counts as zero here.
    const money::Paise pricePaise = money::toPaise(price).value_or(0);
    const money::Paise discountPaise = money::toPaise(discount).value_or(0);
    const money::PriceSplit parts = money::splitPrice(pricePaise, gstPercent);
    return {money::fromPaise(parts.basic), money::fromPaise(parts.gst), money::fromPaise(discountPaise),
            money::fromPaise(pricePaise - discountPaise)};
}

} // namespace line_price
