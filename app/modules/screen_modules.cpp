#include "lockedFiles/module_registry.h"

#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/views/all_sale_view.h"
#include "modules/financePayment/controllers/finance_payment_controller.h"
#include "modules/financePayment/views/finance_payment_view.h"
#include "modules/loginControls/controllers/login_controls_controller.h"
#include "modules/loginControls/views/login_controls_view.h"
#include "modules/modelBrand/controllers/model_brand_controller.h"
#include "modules/modelBrand/views/model_brand_view.h"
#include "modules/otherAllSale/controllers/other_all_sale_controller.h"
#include "modules/otherAllSale/views/other_all_sale_view.h"
#include "modules/otherSearch/controllers/other_search_controller.h"
#include "modules/otherSearch/views/other_search_view.h"
#include "modules/productTypeColor/controllers/product_type_color_controller.h"
#include "modules/productTypeColor/views/product_type_color_view.h"

namespace module_registry {

const QList<ScreenModule> &screens()
{
    static const QList<ScreenModule> modules = {
        screenModule<AllSaleController, AllSaleView>(QStringLiteral("saleStock")),
        screenModule<ModelBrandController, ModelBrandView>(QStringLiteral("modelBrand")),
        screenModule<ProductTypeColorController, ProductTypeColorView>(QStringLiteral("productTypeColor")),
        screenModule<FinancePaymentController, FinancePaymentView>(QStringLiteral("financePayment")),
        screenModule<LoginControlsController, LoginControlsView>(QStringLiteral("loginControls")),
        screenModule<OtherAllSaleController, OtherAllSaleView>(QStringLiteral("otherAllSale")),
        screenModule<OtherSearchController, OtherSearchView>(QStringLiteral("otherSearch")),
    };
    return modules;
}

} // namespace module_registry
