#pragma once

#include <QString>

// What every billing panel of the cart page shows of its bill: the title with the net and the save button's label.
namespace bill_labels {

// "Total : " and the net in the Indian grouping, "Total : ₹1,575.00".
QString totalTitle(double netAmount);
// "Save 1 Item", "Save 3 Items".
QString saveLabel(int quantity);

} // namespace bill_labels
