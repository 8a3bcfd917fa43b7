#pragma once

#include <optional>

#include <QString>

// What every billing panel of the cart page shows of its bill: the title with the net and the save button's label.
namespace bill_labels {

// "Total : " and the net in the Indian grouping, "Total : ₹1,575.00".
QString totalTitle(double netAmount);
// "Save 1 Item", "Save 3 Items".
QString saveLabel(int quantity);

// A bill's or a unit's count of pieces as the cards show it: "1 PC", "2 PC".
QString quantityText(qint64 quantity);

// The billing panel's title and save label for a bill's totals (any totals with finalNetAmount and finalQty).
template <class Totals>
QString sideBarTitle(const Totals &totals)
{
    return totalTitle(totals.finalNetAmount);
}
template <class Totals>
QString sideBarSaveBtn(const Totals &totals)
{
    return saveLabel(totals.finalQty);
}

// The price split of a cart line, the same on every cart (a sale's, a purchase's): basic + " + " + GST + "[" + GST
// percent + "%]", then " - " + discount for a line that has one (a sale's; a purchase line has none), then " = " +
// what the line comes to. Each amount is taken to the paisa once (the lines hold whole paise) and written as plain
// decimal text: the shortest text of it, whole rupees with ".0", no grouping and no currency sign:
// "847.46 + 152.54[18%] - 0.0 = 1000.0", "13558.47 + 2440.53[18%] = 15999.0".
QString cartPriceSplit(double basic, double gstAmount, qint64 gstPercent, std::optional<double> discount, double price);

// The price split of a unit on a stored bill, laid out as cartPriceSplit() but with each amount written as the bill
// stores it, in its shortest text (no rounding, no grouping, no currency sign): "1000.0 + 180.0[18%] = 1180.0",
// "1270.76 + 228.74[18%] - 0.5 = 1499.0".
QString storedPriceSplit(double basic, double gstAmount, qint64 gstPercent, std::optional<double> discount,
                         double price);

// The totals line of a stored purchase bill: basic + " + " + GST + " = " + subtotal, each amount written as stored, in
// its shortest text: "1000.0 + 180.0 = 1180.0". The discount, the charges and the net stay on the card's amount.
QString storedTotalsLine(double basic, double gstAmount, double subTotal);

// The split of a sold unit's price as its row shows it, every amount as its stored decimal:
// "847.46 + 152.54[18%] - 0.0 = 1000.0" (basic + GST[percent] - discount = price).
QString salePriceSplit(double basic, double gstAmount, qint64 gstPercent, double discount, double price);
// The totals line of a sale bill, every amount as its stored decimal: basic + GST - discount = subtotal, so the
// line adds up on screen whenever the bill's discount is taken off the lines.
QString saleTotalsLine(double basic, double gstAmount, double discount, double subTotal);

} // namespace bill_labels
