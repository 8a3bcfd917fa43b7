// Given the item form of an other sale, when a price or a discount is typed, then anything that is no plain number is
// "Value must be numeric.", and an amount below 0 or above the ₹10 crore a line may carry on the server is refused
// by name, whichever of the two money fields it is typed in.
#include <gtest/gtest.h>

#include "dynamicFiles/global_controller.h"
#include "modules/otherAllSale/controllers/other_all_sale_controller.h"
#include "modules/otherAllSale/views/other_sale_pages.h"
#include "testlib/qt_printers.h"
#include "toolkit/widgets/form_field.h"

using namespace Qt::StringLiterals;

namespace {

TEST(OtherSaleItemFormAmounts, RefuseWhatTheServerWouldRefuse)
{
    const QString numeric = u"Value must be numeric."_s;
    const QString negative = u"Value must be 0 or more."_s;
    const QString ceiling = u"Value must be at most ₹10,00,00,000.00."_s;
    const struct {
        QString typed;
        QString error; // empty: taken
    } cases[] = {
        {u""_s, numeric},
        {u"."_s, numeric},
        {u"12a"_s, numeric},
        {u"1e3"_s, numeric},
        {u"1,180"_s, numeric},
        {u"Infinity"_s, numeric},
        {u"-5"_s, negative},
        {u"-0.01"_s, negative},
        {u"100000000.01"_s, ceiling},
        {u"99999999999999999999"_s, ceiling},
        {u"0"_s, {}},
        {u" 499.99 "_s, {}},
        {u"100000000"_s, {}},
    };
    OtherSaleItemForm form(nullptr);
    for (const QString &key : {u"otherSellingPrice"_s, u"otherDiscount"_s}) {
        auto *amount = qobject_cast<toolkit::FormField *>(form.field(key));
        ASSERT_NE(amount, nullptr) << key.toStdString();
        for (const auto &c : cases) {
            SCOPED_TRACE(key.toStdString() + " " + c.typed.toStdString());
            form.setText(key, c.typed);
            form.validate();
            EXPECT_EQ(amount->errorText(), c.error);
        }
    }
}

} // namespace
