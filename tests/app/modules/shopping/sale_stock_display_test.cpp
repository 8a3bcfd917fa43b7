/*
 * Checks how stock-sale lines are written as text and how one cart row behaves. The first test
 * covers the text helpers: `plainDecimal` for single numbers, `priceSplit` for a line's price
 * breakdown, and `cartLine`, which reuses that breakdown. `FakeSaleCart` stands in for the cart
 * host. It serves lines from its own list, removes them when asked and records the texts it is
 * asked to copy. Each `CartLineRow` test builds a row on one index of that fake and drives it by
 * mouse or button.
 */
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/common_widgets.h"
#include "modules/shopping/views/sale_stock_display.h"
#include "toolkit/rx.h"
#include "toolkit/widgets/auto_fit_label.h"

using namespace Qt::StringLiterals;

namespace {

// Each value in the table keeps at least one decimal place and is never written in exponent form,
// so 1e21 comes out with all its digits.
TEST(SaleStockDisplayText, AmountsAndPriceSplit)
{
    const struct {
        double value;
        const char16_t *text;
    } amounts[] = {
        {1000, u"1000.0"},   {152.542, u"152.542"}, {847.458, u"847.458"}, {0, u"0.0"},
        {8499.5, u"8499.5"}, {0.1, u"0.1"},         {15999, u"15999.0"},   {1e21, u"1000000000000000000000.0"}};
    for (const auto &a : amounts)
        EXPECT_EQ(sale_stock_display::plainDecimal(a.value), QString::fromUtf16(a.text)) << a.value;

    SaleStockLine line;
    line.gstPercent = 18;
    line.basicPrice = 847.46;
    line.gstAmount = 152.54;
    line.finalPrice = 1000;
    // Plain decimals, as the purchase cart writes its lines: no currency sign, no grouping, a zero discount as 0.0.
    EXPECT_EQ(sale_stock_display::priceSplit(line), u"847.46 + 152.54[18%] - 0.0 = 1000.0");
    // The first case left `discount` unset, and it showed as "0.0". Here a discount of 1000 shows
    // as "- 1000.0".
    line.basicPrice = 35592.37;
    line.gstAmount = 6406.63;
    line.discount = 1000;
    line.finalPrice = 40999;
    EXPECT_EQ(sale_stock_display::priceSplit(line), u"35592.37 + 6406.63[18%] - 1000.0 = 40999.0");
    // The cart line's price text is the same string that `priceSplit` builds.
    EXPECT_EQ(sale_stock_display::cartLine({}, line).price, sale_stock_display::priceSplit(line));
}

// A stock sale's cart of lines the tests set directly, shown as the cart page shows a sale's lines.
class FakeSaleCart : public QObject, public CartHost {
public:
    // `cartLine` reads from this list and `removeCartLine` removes from it, so a test sees a row's
    // effect here.
    toolkit::RxList<SaleStockLine> lines;
    // Each text the row asks to copy is appended in order.
    QStringList copied;
    toolkit::Rx<QString> title;

    // An index outside the list gives no line.
    std::optional<CartLine> cartLine(int index) const override
    {
        if (index < 0 || index >= lines.size())
            return std::nullopt;
        return sale_stock_display::cartLine({}, lines.at(index));
    }
    void removeCartLine(int index) override { lines.removeAt(index); }
    void copyCartText(const QString &text) override { copied << text; }
    const toolkit::Rx<QString> &sideBarTitle() const override { return title; }
    const toolkit::Rx<QString> &sideBarSaveBtn() const override { return title; }
    void saveFormData1() override {}

    // Model, brand and colour are fixed; only the SKU and whether it is hidden vary.
    static SaleStockLine line(const QString &sku, bool hideSku)
    {
        SaleStockLine line;
        line.stockProduct.sku = sku;
        line.stockProduct.product.modelName = u"Nova Seven"_s;
        line.stockProduct.product.brand.valueName = u"Kestrel"_s;
        line.stockProduct.pcolor.valueName = u"Blue"_s;
        line.hideSku = hideSku;
        return line;
    }
};

// Runs pending events, then the deferred deletes, then the events those deletes posted.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

TEST(CartLineRow, HiddenSkuShowsStarsAndCopiesThePlainSku)
{
    FakeSaleCart cart;
    cart.lines.append(FakeSaleCart::line(u"SKU-1"_s, true));
    CartLineRow row(0, CartHostRef::of(&cart));
    row.resize(400, 80);
    row.show();
    EXPECT_EQ(row.skuLabel()->text(), u"***SKU-1***");
    auto *avatar = row.findChild<MyTextAvatar *>();
    ASSERT_NE(avatar, nullptr) << "no picture: the model's initials";
    // The square of 40 shows whole, centred on the row's height.
    settle();
    const QRect shown(avatar->mapTo(&row, QPoint(0, 0)), avatar->size());
    EXPECT_EQ(shown.size(), QSize(40, 40));
    EXPECT_TRUE(row.rect().contains(shown)) << "not cut off by the row's edge";
    // The row is 80 tall, so its centre is y 39. An avatar of 40 at top 20 also centres at 39; the
    // 1 px allows for rounding.
    EXPECT_LE(std::abs(shown.center().y() - row.rect().center().y()), 1);
    // The click lands in the middle of the 400×80 row.
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(200, 40));
    EXPECT_EQ(cart.copied, QStringList{u"SKU-1"_s});
}

TEST(CartLineRow, DeleteRemovesTheLineOnlyWhenConfirmed)
{
    FakeSaleCart cart;
    cart.lines.append(FakeSaleCart::line(u"SKU-1"_s, false));
    cart.lines.append(FakeSaleCart::line(u"SKU-2"_s, false));
    // The row shows index 1, so only "SKU-2" can be removed.
    CartLineRow row(1, CartHostRef::of(&cart));
    row.show();

    // "Cancel" runs first and must leave both lines. "Delete Item" then removes the row's line.
    for (const QString &button : {u"Cancel"_s, u"Delete Item"_s}) {
        row.deleteButton()->click();
        QMessageBox *box = row.confirmation();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), u"Are you sure?");
        EXPECT_EQ(box->text(), u"Are you sure?");
        EXPECT_EQ(box->informativeText(), u"You won't be able to revert this!");
        // Enter and Escape answer "Cancel".
        EXPECT_EQ(box->defaultButton(), box->findChild<QPushButton *>(u"Cancel"_s));
        EXPECT_EQ(box->escapeButton(), box->findChild<QPushButton *>(u"Cancel"_s));
        box->findChild<QPushButton *>(button)->click();
        // Lets the dialog close and any removal apply before the next round.
        settle();
    }
    ASSERT_EQ(cart.lines.size(), 1);
    EXPECT_EQ(cart.lines.at(0).stockProduct.sku, u"SKU-1") << "only the confirmed delete removed its line";
}

} // namespace
