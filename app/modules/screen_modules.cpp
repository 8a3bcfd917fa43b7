#include "lockedFiles/module_registry.h"

#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/views/all_sale_view.h"
#include "modules/currentStock/controllers/current_stock_controller.h"
#include "modules/currentStock/views/current_stock_view.h"
#include "modules/financePayment/controllers/finance_payment_controller.h"
#include "modules/financePayment/views/finance_payment_view.h"
#include "modules/modelBrand/controllers/model_brand_controller.h"
#include "modules/modelBrand/views/model_brand_view.h"
#include "modules/productTypeColor/controllers/product_type_color_controller.h"
#include "modules/productTypeColor/views/product_type_color_view.h"
#include "modules/searchSku/controllers/search_sku_controller.h"
#include "modules/searchSku/views/search_sku_view.h"

namespace module_registry {

const QList<ScreenModule> &screens()
{
    static const QList<ScreenModule> modules = {
        screenModule<AllSaleController, AllSaleView>(QStringLiteral("saleStock")),
        screenModule<ModelBrandController, ModelBrandView>(QStringLiteral("modelBrand")),
        screenModule<ProductTypeColorController, ProductTypeColorView>(QStringLiteral("productTypeColor")),
        screenModule<FinancePaymentController, FinancePaymentView>(QStringLiteral("financePayment")),
        screenModule<CurrentStockController, CurrentStockView>(QStringLiteral("currentStock")),
        screenModule<SearchSkuController, SearchSkuView>(QStringLiteral("searchSku")),
    };
    return modules;
}

} // namespace module_registry
