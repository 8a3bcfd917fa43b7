// Given the item form of an other sale, when a price or a discount is typed, then anything that is no plain number is
// "Value must be numeric.", and an amount below 0 or above the ₹10 crore a line may carry on the server is refused
// by name, whichever of the two money fields it is typed in.
#include <gtest/gtest.h>

#include "dynamicFiles/global_controller.h"
#include "modules/otherAllSale/controllers/other_all_sale_controller.h"
#include "modules/otherAllSale/views/other_sale_pages.h"
#include "testlib/line_amount_cases.h"
#include "testlib/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

TEST(OtherSaleItemFormAmounts, RefuseWhatTheServerWouldRefuse)
{
    OtherSaleItemForm form(nullptr);
    for (const QString &key : {u"otherSellingPrice"_s, u"otherDiscount"_s})
        testlib::expectLineAmountField(form, key);
}

} // namespace
