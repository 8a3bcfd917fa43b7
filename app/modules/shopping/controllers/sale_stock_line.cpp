/*
 * Turns a stock sale's cart line into the texts its row shows. Amounts go through plainDecimal and
 * bill_labels::cartPriceSplit, and the SKU is masked when hidden. cartLine packs model, shown SKU,
 * brand and colour, price split, picture and the unmasked SKU for copying.
 */
#include "modules/shopping/controllers/sale_stock_line.h"

#include <charconv>

#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/rules/bill_labels.h"
#include "lockedFiles/values/record_row_values.h"
#include "toolkit/text_direction.h"

namespace sale_stock_display {

QString plainDecimal(double value)
{
    // 400 characters hold any double in fixed format, whose largest values need over 300 digits;
    // if to_chars still fails, QString::number's text is used instead.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return QString::number(value);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // Adds ".0" only to whole numbers: 1000 gives "1000" and then "1000.0". "847.46" already has a
    // point, and "nan" or "inf" contain 'n' or 'i', so these are left as they are.
    if (!text.contains(u'.') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

QString priceSplit(const SaleStockLine &line)
{
    return bill_labels::cartPriceSplit(line.basicPrice, line.gstAmount, line.gstPercent, line.discount,
                                       line.finalPrice);
}

QString shownSku(const SaleStockLine &line)
{
    const QString &sku = line.stockProduct.sku;
    return line.hideSku ? QStringLiteral("***") + sku + QStringLiteral("***") : sku;
}

CartLine cartLine(const common_utils::MediaSource &media, const SaleStockLine &line)
{
    const ProductModel &product = line.stockProduct.product;
    // The last field is the real SKU, so a tap copies it even when the shown one is masked.
    return {product.modelName,
            shownSku(line),
            toolkit::isolated(product.brand.valueName) + QStringLiteral(" | ") +
                toolkit::isolated(line.stockProduct.pcolor.valueName),
            priceSplit(line),
            record_rows::modelPicture(media, product.profileImage),
            line.stockProduct.sku};
}

} // namespace sale_stock_display
