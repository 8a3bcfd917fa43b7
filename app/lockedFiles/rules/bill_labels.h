#pragma once

#include <QString>

// What every billing panel of the cart page shows of its bill: the title with the net and the save button's label.
namespace bill_labels {

// "Total : " and the net in the Indian grouping, "Total : ₹1,575.00".
QString totalTitle(double netAmount);
// "Save 1 Item", "Save 3 Items".
QString saveLabel(int quantity);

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

// The split of a sold unit's price as its row shows it, every amount in the money format:
// "₹847.46 + ₹152.54[18%] - ₹0.00 = ₹1,000.00" (basic + GST[percent] - discount = price).
QString salePriceSplit(double basic, double gstAmount, qint64 gstPercent, double discount, double price);
// The totals line of a sale bill, every amount in the money format: basic + GST - discount = subtotal, so the
// line adds up on screen whenever the bill's discount is taken off the lines.
QString saleTotalsLine(double basic, double gstAmount, double discount, double subTotal);

} // namespace bill_labels
