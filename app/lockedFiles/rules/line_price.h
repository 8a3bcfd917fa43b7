#pragma once

#include <QString>
#include <QtGlobal>

// One line of a bill priced by hand (a unit sold, goods typed in): the checks of its price and discount and the
// split of its price into basic amount and GST, the same for every kind of bill. Amounts are taken at 2 decimals,
// as the line keeps them; the GST comes out of the undiscounted price by money::splitPrice (rounded once, basic =
// price − GST), and the selling price is the price less the discount.
namespace line_price {

struct LineSplit {
    double basic = 0;
    double gst = 0;
    double discount = 0;
    double selling = 0;
};

// Why `price` and `discount` cannot make a line, or an empty text when they can: the price must be above 0 (and
// within what paise can count) and the discount between 0 and the price, both judged at 2 decimals. NaN and
// infinities are refused.
QString fault(double price, double discount);
inline const QString priceFault = QStringLiteral("Price must be above 0");
inline const QString priceRangeFault = QStringLiteral("Price is too large");
inline const QString discountFault = QStringLiteral("Discount must be between 0 and the price");

// The split of `price` (GST included) at `gstPercent` less `discount`. Callers check fault() first.
LineSplit split(double price, double discount, qint64 gstPercent);

// The totals of a bill of such lines, as its save sends them.
struct BillTotals {
    qint64 finalQty = 0;
    double finalBasicPrice = 0;
    double finalGstAmount = 0;
    double finalSubTotal = 0;
    double invDiscount = 0;
    double finalNetAmount = 0; // whole rupees
    QString finalRoundOff;     // "+0.5", "-0.49", "0.0"
};

// Adds a bill's lines up: each total is the exact sum, in paise, of the lines' amounts as sent, so the header always
// equals the sum of its lines; the net is the subtotal rounded to whole rupees, the round-off the difference as
// signed text. An amount paise cannot count is taken as 0, as split() takes it.
class BillSum {
public:
    // Counts one line and gives its amounts at 2 decimals, as they are sent.
    LineSplit add(const LineSplit &line);
    BillTotals totals() const;

private:
    qint64 m_quantity = 0;
    qint64 m_basic = 0; // paise
    qint64 m_gst = 0;
    qint64 m_discount = 0;
    qint64 m_selling = 0;
};

} // namespace line_price
