#pragma once

#include <QString>

#include "dataModels/stock_product.h"
#include "modules/shopping/controllers/cart_host.h"

namespace common_utils {
struct MediaSource;
}

// One line of a stock sale's cart as its row shows it.
struct SaleStockLine {
    StockProduct stockProduct;
    qint64 gstPercent = 0;
    double basicPrice = 0;
    double gstAmount = 0;
    double discount = 0;
    double finalPrice = 0; // price less discount
    bool hideSku = false;
};

// How a stock sale's line reads on the cart page (no widgets: the rows draw these texts).
namespace sale_stock_display {
// A double as plain decimal text: the shortest text that reads back as the same number, whole numbers with ".0"
// (1000 is "1000.0"), no grouping, no exponent.
QString plainDecimal(double value);
// The price split line: basic + " + " + GST amount + "[" + GST percent + "%] - " + discount + " = " + final price,
// the amounts in plain decimals as on every cart line (bill_labels::cartPriceSplit): "847.46 + 152.54[18%] - 0.0 =
// 1000.0".
QString priceSplit(const SaleStockLine &line);
// The SKU, between "***" when it is hidden on the bill.
QString shownSku(const SaleStockLine &line);
// The line as the cart page shows it: model name, shown SKU, brand | colour, price split, picture (from `media`); a
// tap copies the real SKU.
CartLine cartLine(const common_utils::MediaSource &media, const SaleStockLine &line);
} // namespace sale_stock_display
